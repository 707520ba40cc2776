#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mosalith-render beside ImageMagick on one job: the method-3 pattern
# ("Quadrat - Spiegelung II") at 36 fields from one 480 x 360 bitmap or JPEG.
# ImageMagick crops the tile, mirrors and turns it, appends the 160 x 160
# block and tiles it. Both outputs must first agree pixel for pixel (an
# independent check of the mirror method); then both run the same number of
# times, start-up included, and the medians and their ratio are printed.
#
#   bench/compare_imagemagick.sh [RUNS] [bmp|png] [bmp|jpg]   (defaults: 100, output bmp, input bmp)
#
# Needs build/bin/mosalith-render (or MOSALITH_RENDER=path). Installs
# ImageMagick when it is missing; times with hyperfine when present,
# otherwise with a plain loop.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-100}
format=${2:-bmp}
input=${3:-bmp}
render=${MOSALITH_RENDER:-build/bin/mosalith-render}
cut_x=123 cut_y=77  # any cut-out; away from 0,0 so a wrong crop shows

[ -x "$render" ] || { echo "$render is missing: build it first" >&2; exit 1; }
case "$format" in bmp | png) ;; *) echo "format must be bmp or png" >&2; exit 2 ;; esac
case "$input" in bmp | jpg) ;; *) echo "input must be bmp or jpg" >&2; exit 2 ;; esac

# The package's own binaries, so that no wrapper earlier on PATH is timed too.
find_tool() {
  local name
  for name in "$@"; do
    if [ -x "$name" ] || command -v "$name" > /dev/null 2>&1; then command -v "$name"; return 0; fi
  done
  return 1
}
if ! convert=$(find_tool /usr/bin/convert-im6.q16 /usr/bin/convert magick convert) ||
   ! compare=$(find_tool /usr/bin/compare-im6.q16 /usr/bin/compare compare); then
  tools/deps.sh imagemagick
  convert=$(find_tool /usr/bin/convert-im6.q16 /usr/bin/convert magick convert)
  compare=$(find_tool /usr/bin/compare-im6.q16 /usr/bin/compare compare)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random noise: every pixel differs from its neighbours, so any wrong mapping shows.
"$convert" -size 480x360 xc: -seed 7 +noise Random -type TrueColor "BMP3:$work/source.bmp"
if [ "$input" = jpg ]; then
  # Both decode the JPEG with libjpeg at its default settings: equal pixels again.
  "$convert" "$work/source.bmp" -quality 90 "$work/source.jpg"
fi
source_file="$work/source.$input"

ours=("$render" --method 3 --fields 36 --cut "$cut_x,$cut_y" "$source_file" "$work/ours.$format")
# Block: the captured tile, mirrored left to right / mirrored top to bottom,
# turned 180 degrees; tiled with period 160 over 480 x 480 from (0, 0).
theirs=("$convert" "$source_file" -crop "80x80+$cut_x+$cut_y" +repage -write mpr:tile +delete
  \( mpr:tile \( mpr:tile -flop \) +append \)
  \( \( mpr:tile -flip \) \( mpr:tile -rotate 180 \) +append \)
  -append -write mpr:block +delete
  -size 480x480 tile:mpr:block -type TrueColor "$work/theirs.$format")

"${ours[@]}"
"${theirs[@]}"
differing=$("$compare" -metric AE "$work/ours.$format" "$work/theirs.$format" null: 2>&1) || true
if [ "$differing" != "0" ]; then
  echo "The outputs differ: $differing pixels (compare -metric AE)" >&2
  exit 1
fi
echo "Equal outputs: 480 x 480, 0 differing pixels."
# Each writes with its own settings (ImageMagick's PNG: zlib level 7 and
# adaptive filters; ours: libdeflate level 1 and the Sub filter), so the sizes go
# beside the times.
printf 'File sizes: mosalith-render %s bytes, ImageMagick %s bytes\n' \
  "$(stat -c %s "$work/ours.$format")" "$(stat -c %s "$work/theirs.$format")"

quote() { local out="" a; for a in "$@"; do out+=" $(printf '%q' "$a")"; done; echo "${out# }"; }

if command -v hyperfine > /dev/null 2>&1; then
  hyperfine -N --style basic --warmup 5 --runs "$runs" --export-json "$work/times.json" \
    -n mosalith-render "$(quote "${ours[@]}")" -n ImageMagick "$(quote "${theirs[@]}")" > /dev/null
  mapfile -t medians < <(sed -n 's/.*"median": *\([0-9.eE+-]*\).*/\1/p' "$work/times.json")
  ours_ms=$(awk -v s="${medians[0]}" 'BEGIN { printf "%.2f", s * 1000 }')
  theirs_ms=$(awk -v s="${medians[1]}" 'BEGIN { printf "%.2f", s * 1000 }')
  timer="hyperfine -N"
else
  # Alternate the two so that a change in machine load hits both alike. Each
  # starts once the other's file is on disk: the file system's writeback of
  # one would otherwise slow the start of the other.
  median_ms() { sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m / 1000 }'; }
  : > "$work/ours.us"; : > "$work/theirs.us"
  for ((i = 0; i < runs; i++)); do
    sync; t0=${EPOCHREALTIME/[.,]/}; "${ours[@]}"; t1=${EPOCHREALTIME/[.,]/}
    sync; t2=${EPOCHREALTIME/[.,]/}; "${theirs[@]}"; t3=${EPOCHREALTIME/[.,]/}
    echo $((t1 - t0)) >> "$work/ours.us"; echo $((t3 - t2)) >> "$work/theirs.us"
  done
  ours_ms=$(median_ms < "$work/ours.us")
  theirs_ms=$(median_ms < "$work/theirs.us")
  timer="a shell loop"
fi

printf 'Runs: %d each, input %s, output %s, timed with %s\n' "$runs" "$input" "$format" "$timer"
printf '  mosalith-render  median %8s ms\n' "$ours_ms"
printf '  ImageMagick      median %8s ms\n' "$theirs_ms"
awk -v a="$ours_ms" -v b="$theirs_ms" 'BEGIN { printf "  ImageMagick / mosalith-render = %.1f\n", b / a }'
