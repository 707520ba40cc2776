#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A large PNG of a repeated unit: mosalith-render beside libvips and
# optipng, whole processes, for two cut-outs of a picture: the sky corner
# (cut 0,0, few colours) and the README's detailed one (cut 210,105). Ours
# writes a p6m pattern at SCALE over 7680 x 4320; vips repeats the same
# unit, read from a PNG file, at its default compression:
#   replicate  vips replicate unit.png out.png ACROSS DOWN
#              (whole units, a few more pixels than ours)
#   embed      vips embed unit.png out.png 0 0 7680 4320 --extend repeat
#              (the same picture as ours, pixel for pixel)
# For each cut-out: the pixels of ours against vips' embed; the sizes of
# ours, of vips' and of `optipng -o2` of ours; the medians of RUNS
# alternating runs with their ratios; ours against the floor (libdeflate
# at level 6 over the file's distinct rows, build/bin/mosalith-png-floor);
# the unit alone (--view tile) against a 3840 x 2160 pattern of the same
# design; and the peak memory of ours.
#
#   bench/compare_vips.sh [RUNS] [INPUT] [SCALE]   (defaults: 15 runs, the sample Felsendom, scale 4)
#
# Installs libvips-tools, optipng and GNU time when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
input=${2:-}
scale=${3:-4}
render=${MOSALITH_RENDER:-build/bin/mosalith-render}
floor=${MOSALITH_PNG_FLOOR:-build/bin/mosalith-png-floor}
width=7680 height=4320

for program in "$render" "$floor"; do
  [ -x "$program" ] || { echo "$program is missing: build first" >&2; exit 1; }
done
missing=()
command -v vips > /dev/null 2>&1 || missing+=(libvips-tools)
command -v optipng > /dev/null 2>&1 || missing+=(optipng)
[ -x /usr/bin/time ] || missing+=(time)
((${#missing[@]} == 0)) || tools/deps.sh "${missing[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source_args=(--sample 62)
floor_source=62
[ -z "$input" ] || { source_args=("$input"); floor_source=$input; }
ratio() { awk -v a="$1" -v b="$2" -v digits="${3:-2}" 'BEGIN { printf "%.*f", digits, a / b }'; }
median_ms() { sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'; }

# Appends the microseconds of one run to file; each starts once the files
# before it are on disk.
time_into() {
  local file=$1 t0 t1
  shift
  sync
  t0=${EPOCHREALTIME/[.,]/}
  "$@" > /dev/null
  t1=${EPOCHREALTIME/[.,]/}
  echo $((t1 - t0)) >> "$file"
}

compare() {
  local name=$1 cut=$2
  local design=(--group p6m --scale "$scale" --cut "$cut")
  echo
  echo "== $name: mosalith-render ${design[*]} --size ${width}x$height ${source_args[*]} out.png"
  "$render" "${design[@]}" --view tile "${source_args[@]}" "$work/unit.png"
  local ours=("$render" "${design[@]}" --size "${width}x$height" "${source_args[@]}" "$work/ours.png")
  local tile=("$render" "${design[@]}" --view tile "${source_args[@]}" "$work/tile.png")
  local wide=("$render" "${design[@]}" --size 3840x2160 "${source_args[@]}" "$work/wide.png")
  local unit_width unit_height across down
  unit_width=$(vipsheader -f width "$work/unit.png")
  unit_height=$(vipsheader -f height "$work/unit.png")
  across=$(((width + unit_width - 1) / unit_width))
  down=$(((height + unit_height - 1) / unit_height))
  local replicate=(vips replicate "$work/unit.png" "$work/replicate.png" "$across" "$down")
  local embed=(vips embed "$work/unit.png" "$work/embed.png" 0 0 "$width" "$height" --extend repeat)
  echo "Unit ${unit_width} x ${unit_height}; vips replicate $across x $down units."

  "${ours[@]}"
  "${embed[@]}"
  vips rawsave "$work/ours.png" "$work/ours.raw"
  vips rawsave "$work/embed.png" "$work/embed.raw"
  cmp -s "$work/ours.raw" "$work/embed.raw" || { echo "The pictures differ from the unit repeated" >&2; exit 1; }
  rm "$work/ours.raw" "$work/embed.raw"
  echo "Equal pixels: ${width} x $height."
  rm -f "$work/optipng.png"
  optipng -quiet -o2 -out "$work/optipng.png" "$work/ours.png"
  local ours_bytes vips_bytes optipng_bytes
  ours_bytes=$(stat -c %s "$work/ours.png")
  vips_bytes=$(stat -c %s "$work/embed.png")
  optipng_bytes=$(stat -c %s "$work/optipng.png")
  printf 'File sizes: ours %s bytes, vips %s bytes, optipng -o2 of ours %s bytes; ours / optipng = %s, ours / vips = %s\n' \
    "$ours_bytes" "$vips_bytes" "$optipng_bytes" "$(ratio "$ours_bytes" "$optipng_bytes" 3)" \
    "$(ratio "$ours_bytes" "$vips_bytes" 3)"

  local kind
  for kind in ours replicate embed tile wide; do : > "$work/$kind.us"; done
  # In turn, so that a change in the machine's load hits all alike.
  for ((i = 0; i < runs; i++)); do
    time_into "$work/ours.us" "${ours[@]}"
    time_into "$work/replicate.us" "${replicate[@]}"
    time_into "$work/embed.us" "${embed[@]}"
    time_into "$work/tile.us" "${tile[@]}"
    time_into "$work/wide.us" "${wide[@]}"
  done
  local ours_ms replicate_ms embed_ms tile_ms wide_ms
  ours_ms=$(median_ms "$work/ours.us")
  replicate_ms=$(median_ms "$work/replicate.us")
  embed_ms=$(median_ms "$work/embed.us")
  tile_ms=$(median_ms "$work/tile.us")
  wide_ms=$(median_ms "$work/wide.us")
  printf 'Medians of %d alternating runs, wall time, start-up included:\n' "$runs"
  printf '  ours                      %8s ms\n' "$ours_ms"
  printf '  vips replicate            %8s ms   vips / ours = %s\n' "$replicate_ms" "$(ratio "$replicate_ms" "$ours_ms")"
  printf '  vips embed                %8s ms   vips / ours = %s\n' "$embed_ms" "$(ratio "$embed_ms" "$ours_ms")"
  printf '  ours, --view tile         %8s ms   tile / 3840 x 2160 = %s\n' "$tile_ms" "$(ratio "$tile_ms" "$wide_ms")"
  printf '  ours, --size 3840x2160    %8s ms\n' "$wide_ms"
  /usr/bin/time -f '%M' -o "$work/peak.txt" "${ours[@]}"
  printf 'Peak memory of ours: %s KiB\n' "$(tail -n 1 "$work/peak.txt")"
  echo "The writer alone against its floor, in one process:"
  "$floor" --runs "$runs" p6m "$scale" "$cut" "${width}x$height" "$floor_source" | sed 's/^/  /'
}

compare "The sky corner" 0,0
compare "The README's cut-out" 210,105
