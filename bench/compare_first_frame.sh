#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's first painted frame from two builds, whole processes in turn
# under one private X server, so that a change in the machine's load hits
# both alike: the median and the lower quartile of each (a shared machine's
# other work only ever adds time, in bursts) and the difference, new - old.
#
#   bench/compare_first_frame.sh OLD_FIRST_FRAME [RUNS] [NEW_FIRST_FRAME]
#       (defaults: 41 runs of each, build/bin/mosalith-first-frame as the new one)
#
# e.g. bench/compare_first_frame.sh /work/old-build/bin/mosalith-first-frame 61
set -euo pipefail
cd "$(dirname "$0")/.."

old=${1:?usage: $0 OLD_FIRST_FRAME [RUNS] [NEW_FIRST_FRAME]}
runs=${2:-41}
new=${3:-build/bin/mosalith-first-frame}
for program in "$old" "$new"; do
  [ -x "$program" ] || { echo "$program is missing: build first" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# As in bench/run_all.sh: a server that does not reset when its last client
# goes, so no reset overlaps the next program's start.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" > /dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 50; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")

# Appends to $work/LABEL.us the microseconds from the process's start to the
# end of its first paint.
first_frame_us() {
  local label=$1 program=$2 t0 painted
  t0=${EPOCHREALTIME/[.,]/}
  painted=$(QT_QPA_PLATFORM=xcb DISPLAY=$display "$program" 2> /dev/null) || return 0
  if [ -n "$painted" ]; then echo $((painted - t0)) >> "$work/$label.us"; fi
}
first_frame_us old "$old"  # warm-up: the files into the page cache
first_frame_us new "$new"
: > "$work/old.us"
: > "$work/new.us"
for ((i = 0; i < runs; i++)); do
  first_frame_us old "$old"
  first_frame_us new "$new"
done

ms() {  # STAT LABEL: the statistic of the label's runs, in ms
  sort -n "$work/$2.us" | awk -v stat="$1" '{ v[NR] = $1 } END {
    if (stat == "median") x = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    else x = v[int((NR + 3) / 4)]
    printf "%.1f", x / 1000 }'
}
echo "First painted frame, $(wc -l < "$work/old.us") and $(wc -l < "$work/new.us") runs in turn:"
for stat in median quartile; do
  o=$(ms $stat old) n=$(ms $stat new)
  printf '  %-14s old %6s ms, new %6s ms, new - old %+.1f ms\n' "${stat/quartile/lower quartile}" "$o" "$n" \
    "$(awk -v a="$n" -v b="$o" 'BEGIN { print a - b }')"
done
