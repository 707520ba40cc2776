#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every speed and memory figure of the program in one run, each beside its
# floor or peer measured in the same run, with the ratio:
#   1. one drag move through the window (a sample, and an 8000 x 6000 photo), under Xvfb
#   2. the composer against the honest floor of mosalith-bench, 36 fields
#   3. peak memory and time of loads: crafted files, and an 8000 x 6000 JPEG against djpeg -bmp
#   4. mosalith-render against ImageMagick, from a JPEG and from a bitmap, to BMP and PNG
#   5. the window's first painted frame against a bare Qt window of the same style,
#      on an idle machine and with every core busy
#   6. a large repeated PNG (a group's pattern over 7680 x 4320) against libvips, optipng and its floor
#   7. the export dialog's preview: repeat unit and summing, against the summing's floor
#   8. bounded loads: padded files against the plain ones, refusals from the header,
#      PNG bombs and the worst PNG shapes against a square one, a tall picture at --scale 4
#   9. camera photos: a p6m pattern from 8000 x 6000 and 6000 x 4000 JPEGs, baseline and
#      progressive, against djpeg -crop of the region it reads
#
#   a. an A4 page at 300 dpi as PDF and SVG against building its unit, and as PNG against
#      the same picture by --size (and, given MOSALITH_BASE_RENDER, by an older renderer)
#
#   b. the symmetry elements: the SVG of the largest area, the overlay against copying the
#      unit, and writing with the elements drawn in against writing plain
#
#   bench/run_all.sh [RUNS] [SECTIONS]   (defaults: 15 runs of each timed process, sections 123456789ab)
#
# Needs a build in build/ (cmake --build build). Installs libjpeg-turbo-progs,
# ImageMagick, libvips-tools, optipng and GNU time when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
sections=${2:-123456789ab}
want() { [[ $sections == *$1* ]]; }
bin=build/bin
for program in mosalith-render mosalith-bench mosalith-drag-bench mosalith-bench-files mosalith-first-frame \
  mosalith-preview-bench mosalith-crafted-files mosalith-png-floor mosalith-elements-bench; do
  [ -x "$bin/$program" ] || { echo "$bin/$program is missing: build first" >&2; exit 1; }
done
missing=()
command -v cjpeg > /dev/null && command -v djpeg > /dev/null || missing+=(libjpeg-turbo-progs)
[ -x /usr/bin/time ] || missing+=(time)
! want 6 || command -v vips > /dev/null || missing+=(libvips-tools)
! want 6 || command -v optipng > /dev/null || missing+=(optipng)
((${#missing[@]} == 0)) || tools/deps.sh "${missing[@]}"

work=$(mktemp -d)
xvfb_pid=
busy=()  # programs that keep the cores busy, for a while in section 5
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
  ((${#busy[@]} == 0)) || kill "${busy[@]}" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

section() { printf '\n== %s\n' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
lower_quartile() { sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 3) / 4)] }'; }

# Median wall time in ms of a command over $runs runs (after one warm-up).
time_ms() {
  local i t0 t1
  "$@" > /dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    t0=${EPOCHREALTIME/[.,]/}
    "$@" > /dev/null 2>&1 || true
    t1=${EPOCHREALTIME/[.,]/}
    echo "$(((t1 - t0)))"
  done | median | awk '{ printf "%.2f", $1 / 1000 }'
}

# "ms-of-first ms-of-second": the medians of two commands' wall times over
# $runs runs each, taken in turn so that the machine's load hits both alike.
paired_ms() {
  local i t0 t1 split
  for ((split = 1; split <= $#; split++)); do [ "${!split}" = -- ] && break; done
  local first=("${@:1:split-1}") second=("${@:split+1}")
  : > "$work/first.us"; : > "$work/second.us"
  "${first[@]}" > /dev/null 2>&1 || true
  "${second[@]}" > /dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    t0=${EPOCHREALTIME/[.,]/}; "${first[@]}" > /dev/null 2>&1 || true; t1=${EPOCHREALTIME/[.,]/}
    echo $((t1 - t0)) >> "$work/first.us"
    t0=${EPOCHREALTIME/[.,]/}; "${second[@]}" > /dev/null 2>&1 || true; t1=${EPOCHREALTIME/[.,]/}
    echo $((t1 - t0)) >> "$work/second.us"
  done
  echo "$(median < "$work/first.us" | awk '{ printf "%.2f", $1 / 1000 }') $(median < "$work/second.us" | awk '{ printf "%.2f", $1 / 1000 }')"
}

# "peak-MiB seconds exit-status" of one run.
peak_and_time() {
  local status=0
  /usr/bin/time -f '%M %e' -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" || status=$?
  read -r kib seconds < <(tail -n 1 "$work/time.txt") || true
  awk -v k="${kib:-0}" -v s="${seconds:-0}" -v x="$status" 'BEGIN { printf "%.1f %.2f %d\n", k / 1024, s, x }'
}

if want 1 || want 3 || want 4 || want 6; then
  echo "Making the input files..."
  "$bin/mosalith-bench-files" "$work"
  cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
  rm "$work/photo.ppm"
fi

# A private X server for the window's figures, on a display number it picks
# free. Like a desktop's server it does not reset when its last client goes:
# a reset runs xkbcomp again, which would overlap the next program's start.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" > /dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 50; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")

if want 1; then
  section "1. Drag: one move through the window, 36 fields (target under 1 ms per move)"
  # The benchmark's median_us counter, from its CSV report.
  drag() {
    QT_QPA_PLATFORM=xcb DISPLAY=$display "$bin/mosalith-drag-bench" --benchmark_min_time=0.3 --benchmark_format=csv "$@" \
      2> /dev/null | awk -F, '
        /^name,/ { for (i = 1; i <= NF; i++) if ($i ~ /median_us/) column = i; next }
        column && /DragMove/ { gsub(/"/, "", $1); printf "  %-22s median %7.1f us per move, %.2f of the 1 ms target\n", $1, $column, $column / 1000 }'
  }
  echo "480 x 360 sample:"
  drag
  echo "8000 x 6000 JPEG (--picture):"
  if grep -qa -- --picture "$bin/mosalith-drag-bench"; then  # the option is in the program
    drag --picture "$work/photo.jpg"
  else
    echo "  mosalith-drag-bench has no --picture option yet (it comes with the composer work): not measured"
  fi
fi

if want 2; then
  section "2. Composer: CPU time per pattern at 36 fields against the honest floor (medians of $runs runs)"
  # The benchmark prints its own ratios after Google Benchmark's console lines.
  "$bin/mosalith-bench" --benchmark_filter='HonestFloor|ComposePattern/.*fields:36' --benchmark_min_time=0.2 \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true 2> /dev/null |
    sed -n '/^Against the honest floor/,$p'
fi

if want 3; then
  section "3. Loads: peak memory and time (crafted files: refused within 0.2 s and 64 MiB, or loaded within budget)"
  printf '  %-22s %10s %8s  %s\n' file "peak MiB" seconds result
  for file in progressive-cmyk.jpg progressive-444.jpg one-row.bmp header-only.bmp; do
    read -r peak seconds status < <(peak_and_time "$bin/mosalith-render" --view original "$work/$file" "$work/out.bmp")
    result=$([ "$status" = 0 ] && echo loaded || head -c 120 "$work/stderr.txt")
    printf '  %-22s %10s %8s  %s (%s bytes)\n' "$file" "$peak" "$seconds" "$result" "$(stat -c %s "$work/$file")"
  done
  echo "8000 x 6000 baseline JPEG ($(stat -c %s "$work/photo.jpg") bytes), whole process (target: no slower than djpeg):"
  ours=$(time_ms "$bin/mosalith-render" --view original "$work/photo.jpg" "$work/view.bmp")
  theirs=$(time_ms djpeg -bmp -outfile "$work/djpeg.bmp" "$work/photo.jpg")
  read -r ours_peak _ _ < <(peak_and_time "$bin/mosalith-render" --view original "$work/photo.jpg" "$work/view.bmp")
  read -r theirs_peak _ _ < <(peak_and_time djpeg -bmp -outfile "$work/djpeg.bmp" "$work/photo.jpg")
  printf '  mosalith-render --view original  median %8s ms, peak %s MiB\n' "$ours" "$ours_peak"
  printf '  djpeg -bmp                       median %8s ms, peak %s MiB\n' "$theirs" "$theirs_peak"
  printf '  djpeg / mosalith-render = %s\n' "$(ratio "$theirs" "$ours")"
fi

if want 4; then
  section "4. mosalith-render against ImageMagick, 480 x 360 to a 36-field pattern (target at least 3x)"
  for input in jpg bmp; do
    for output in bmp png; do
      printf '  from %s to %s: ' "$input" "$output"
      bench/compare_imagemagick.sh "$runs" "$output" "$input" | awk '/ImageMagick \/ mosalith-render/ { print $NF "x" } /median/ { printf "%s %s ms, ", $1, $3 }'
    done
  done
  echo "  Qt libraries opened by mosalith-render on a JPEG input (must be none):"
  LD_DEBUG=files "$bin/mosalith-render" --view original "$work/photo.jpg" "$work/view.bmp" > "$work/ld.txt" 2>&1 || true
  echo "    $(grep -c 'file=.*libQt' "$work/ld.txt" || true) (of $(grep -c 'file=.*needed by' "$work/ld.txt" || true) libraries loaded)"
fi

if want 5; then
  section "5. First painted frame, whole process from start (target within 1.25x the bare window)"
  # Appends to $work/first-frame-LABEL.us the microseconds from the start of
  # the process to the end of its first paint; the rest are its arguments.
  first_frame_us() {
    local label=$1 t0 painted
    shift
    t0=${EPOCHREALTIME/[.,]/}
    painted=$(QT_QPA_PLATFORM=xcb DISPLAY=$display "$bin/mosalith-first-frame" "$@" 2> /dev/null) || return 0
    if [ -n "$painted" ]; then echo $((painted - t0)) >> "$work/first-frame-$label.us"; fi
  }
  # warm-up: the files into the page cache
  first_frame_us window; first_frame_us bare --bare; first_frame_us plain --plain
  for label in window bare plain; do : > "$work/first-frame-$label.us"; done
  # In turn, so that a change in the machine's load hits all alike.
  for ((i = 0; i < runs; i++)); do
    first_frame_us window
    first_frame_us bare --bare
    first_frame_us plain --plain
  done
  # A shared machine's other work only ever adds time, in bursts: the lower
  # quartile shows each program's own cost where the median may not.
  ms() { "$1" < "$work/first-frame-$2.us" | awk '{ printf "%.1f", $1 / 1000 }'; }
  for stat in median lower_quartile; do
    window=$(ms $stat window) bare=$(ms $stat bare) plain=$(ms $stat plain)
    printf '  %s: window %s ms, bare %s ms, plain %s ms;\n' "${stat/_/ }" "$window" "$bare" "$plain"
    printf '    window / bare = %s, window / plain = %s\n' "$(ratio "$window" "$bare")" "$(ratio "$window" "$plain")"
  done
  echo "  (bare: a 1029 x 652 widget after the program's toolkit set-up, with its font and icon;"
  echo "   plain: the same widget in the Fusion style alone, Qt's least)"
  # Again with every core kept busy by another program, as on a desktop
  # that is compiling or encoding meanwhile.
  for ((core = 0; core < $(nproc); core++)); do
    bash -c 'while :; do :; done' &
    busy+=($!)
  done
  : > "$work/first-frame-window.us"; : > "$work/first-frame-bare.us"
  for ((i = 0; i < (runs + 2) / 3; i++)); do
    first_frame_us window
    first_frame_us bare --bare
  done
  kill "${busy[@]}"
  busy=()
  window=$(ms median window) bare=$(ms median bare)
  printf '  every core busy, median: window %s ms, bare %s ms; window / bare = %s\n' \
    "$window" "$bare" "$(ratio "$window" "$bare")"
fi

if want 6; then
  section "6. A large repeated PNG against libvips and optipng (targets: within 1.05x of optipng -o2's size and 1.5x of the floor's time, 2x faster than vips replicate)"
  echo "From a built-in sample, scale 4:"
  bench/compare_vips.sh "$runs" | sed 's/^/  /'
  for scale in 4 16; do
    echo "From the 8000 x 6000 JPEG, scale $scale:"
    bench/compare_vips.sh "$runs" "$work/photo.jpg" "$scale" | sed 's/^/  /'
  done
fi

if want 7; then
  section "7. Export preview after a change: unit and summing of a 16384 x 16384 export (target within 100 ms)"
  "$bin/mosalith-preview-bench" --benchmark_min_time=0.2 --benchmark_repetitions=$((runs < 5 ? runs : 5)) \
    --benchmark_report_aggregates_only=true 2> /dev/null | sed -n '/^The preview after a change/,$p'
fi

if want 8; then
  section "8. Bounded loads, by content as the renderer loads (medians of $runs runs, taken in turn)"
  echo "Making the crafted files (sparse where padded)..."
  crafted=$work/crafted
  mkdir -p "$crafted"
  "$bin/mosalith-crafted-files" "$crafted"
  load() { "$bin/mosalith-render" --view original "$crafted/$1" "$work/load.bmp"; }
  peak() { read -r mib _ status < <(peak_and_time "$bin/mosalith-render" --view original "$crafted/$1" "$work/load.bmp"); echo "$mib"; }
  outcome() {
    "$bin/mosalith-render" --view original "$crafted/$1" "$work/load.bmp" > /dev/null 2> "$work/why.txt" && echo loaded ||
      head -c 120 "$work/why.txt"
  }
  echo "A 640 x 480 picture padded to 1 GiB against the same file unpadded (target: 1.2x the time, +8 MB):"
  for format in jpg bmp png; do
    read -r plain padded < <(paired_ms load "photo.$format" -- load "padded-photo.$format")
    printf '  %s: %s ms padded, %s ms plain, ratio %s; peak %s MiB padded, %s MiB plain\n' "$format" "$padded" \
      "$plain" "$(ratio "$padded" "$plain")" "$(peak "padded-photo.$format")" "$(peak "photo.$format")"
  done
  echo "Headers claiming 16385 x 8192, padded to 1 GiB (target: within 200 ms and 16 MB):"
  for format in jpg bmp png; do
    read -r padded plain < <(paired_ms load "claims-padded.$format" -- load "claims.$format")
    printf '  %s: %s ms (unpadded %s ms), peak %s MiB: %s\n' "$format" "$padded" "$plain" \
      "$(peak "claims-padded.$format")" "$(outcome "claims-padded.$format")"
  done
  echo "PNG bombs (target: as quick as the 640 x 480 PNG they carry, or refused as quickly):"
  for file in text-bomb.png many-chunks.png; do
    read -r bomb plain < <(paired_ms load "$file" -- load photo.png)
    printf '  %-16s %s ms (the plain PNG %s ms), peak %s MiB, %s bytes: %s\n' "$file" "$bomb" "$plain" \
      "$(peak "$file")" "$(stat -c %s "$crafted/$file")" "$(outcome "$file")"
  done
  echo "PNG shapes of 2^27 pixels against a square one of the same kind (target: within 2x):"
  for pair in "tall.png square.png" "narrowest.png square.png" "tall-i.png square-i.png" "narrowest-i.png square-i.png"; do
    read -r shape square <<< "$pair"
    read -r shape_ms square_ms < <(paired_ms load "$shape" -- load "$square")
    printf '  %-16s %8s ms against %-13s %8s ms, ratio %s, peak %s MiB: %s\n' "$shape" "$shape_ms" "$square" \
      "$square_ms" "$(ratio "$shape_ms" "$square_ms")" "$(peak "$shape")" "$(outcome "$shape")"
  done
  echo "A 1 x 134217728 bitmap against a 16384 x 8192 one, --group p1 --scale 4 (target: within 2x):"
  scaled() { "$bin/mosalith-render" --group p1 --scale 4 "$crafted/$1" "$work/scaled.png"; }
  read -r tall wide < <(paired_ms scaled tall.bmp -- scaled wide.bmp)
  printf '  tall %s ms, wide %s ms, ratio %s\n' "$tall" "$wide" "$(ratio "$tall" "$wide")"
  rm -rf "$crafted"
fi

if want 9; then
  section "9. Camera photos: the pattern against djpeg -crop of the region it reads (target within 1.5x of it plus the writing)"
  bench/compare_region_decode.sh "$runs"
fi

if want a; then
  section "a. Printing: an A4 page at 300 dpi of p6m at scale 4 (medians of $runs runs, taken in turn)"
  page=(--sample 62 --cut 210,105 --group p6m --scale 4 --dpi 300 --no-sync)
  render() { "$bin/mosalith-render" "${page[@]}" "$@"; }
  # Peak memory in MiB of the renderer, the median of five runs.
  peak() { for _ in 1 2 3 4 5; do peak_and_time "$bin/mosalith-render" "${page[@]}" "$@" | cut -d' ' -f1; done | median; }
  # The floor: the unit built and written as it is, a bitmap of 554 x 960.
  echo "PDF and SVG against the unit alone (--view tile to a bitmap); target: at most +50 ms and +8 MB:"
  for type in pdf svg; do
    read -r unit ms < <(paired_ms render --view tile "$work/tile.bmp" -- render --paper a4 "$work/a4.$type")
    printf '  %s: %s ms against %s ms (%+.2f ms); peak %s MiB against %s MiB; %s bytes\n' "$type" "$ms" "$unit" \
      "$(awk -v a="$ms" -v b="$unit" 'BEGIN { print a - b }')" "$(peak --paper a4 "$work/a4.$type")" \
      "$(peak --view tile "$work/tile.bmp")" "$(stat -c %s "$work/a4.$type")"
  done
  echo "The PNG (2480 x 3508) by --paper against --size; target: as fast:"
  read -r sized papered < <(paired_ms render --size 2480x3508 "$work/sized.png" -- render --paper a4 "$work/a4.png")
  printf '  --paper %s ms, --size %s ms, ratio %s\n' "$papered" "$sized" "$(ratio "$papered" "$sized")"
  if [ -n "${MOSALITH_BASE_RENDER:-}" ]; then
    old() { "$MOSALITH_BASE_RENDER" --sample 62 --cut 210,105 --group p6m --scale 4 --no-sync "$@"; }
    read -r before now < <(paired_ms old --size 2480x3508 "$work/old.png" -- render --paper a4 "$work/a4.png")
    printf '  against %s: %s ms, now %s ms, ratio %s\n' "$MOSALITH_BASE_RENDER" "$before" "$now" "$(ratio "$now" "$before")"
  fi
fi

if want b; then
  section "b. Symmetry elements: the SVG, the overlay and writing with it, against their peers (medians)"
  "$bin/mosalith-elements-bench" --benchmark_repetitions=$((runs < 5 ? runs : 5)) \
    --benchmark_report_aggregates_only=true 2> /dev/null | sed -n '/BM_ElementsSvg.*median/p; /^The overlay against/,$p'
fi
