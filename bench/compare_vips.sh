#!/usr/bin/env bash
# A large PNG of a repeated unit: mosalith-render beside libvips, whole
# processes. Ours writes a p6m pattern at scale 4 (repeat unit 554 x 960)
# over 7680 x 4320 from INPUT; vips repeats the same unit, read from a PNG
# file, in two ways at its fastest usual setting (compression=2):
#   replicate  vips replicate unit.png out.png[compression=2] 14 5
#              (whole units: 7756 x 4800, 12% more pixels than ours)
#   embed      vips embed unit.png out.png[compression=2] 0 0 7680 4320 --extend repeat
#              (the same picture as ours, pixel for pixel)
# The pixels of ours must first equal vips' (embed at its default
# compression); then the file sizes, and the medians of RUNS alternating
# runs of each with their ratios.
#
#   bench/compare_vips.sh [RUNS] [INPUT]   (defaults: 15 runs, the sample Felsendom)
#
# Without the --group option in mosalith-render, build/bin/mosalith-repeated-png
# writes a stand-in unit of the same size instead. Installs libvips-tools
# when vips is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
input=${2:-}
render=${MOSALITH_RENDER:-build/bin/mosalith-render}
width=7680 height=4320

command -v vips > /dev/null 2>&1 || tools/deps.sh libvips-tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if "$render" --help 2> /dev/null | grep -q -- --group; then
  source_args=(--sample 62)
  [ -z "$input" ] || source_args=("$input")
  "$render" --group p6m --scale 4 --view tile "${source_args[@]}" "$work/unit.png"
  ours=("$render" --group p6m --scale 4 --size "${width}x$height" "${source_args[@]}" "$work/ours.png")
  echo "Ours: mosalith-render --group p6m --scale 4 --size ${width}x$height ${source_args[*]} out.png"
else
  standin=build/bin/mosalith-repeated-png
  [ -x "$standin" ] || { echo "$standin is missing: build first" >&2; exit 1; }
  "$standin" "$work/unit.png"
  ours=("$standin" "$work/ours.png" "${width}x$height")
  echo "Ours: mosalith-repeated-png out.png ${width}x$height (a stand-in unit: mosalith-render has no --group yet)"
fi
unit_width=$(vipsheader -f width "$work/unit.png")
unit_height=$(vipsheader -f height "$work/unit.png")
across=$(((width + unit_width - 1) / unit_width))
down=$(((height + unit_height - 1) / unit_height))
replicate=(vips replicate "$work/unit.png" "$work/replicate.png[compression=2]" "$across" "$down")
embed=(vips embed "$work/unit.png" "$work/embed.png[compression=2]" 0 0 "$width" "$height" --extend repeat)
echo "Unit ${unit_width} x ${unit_height}; vips replicate $across x $down units."

"${ours[@]}"
vips embed "$work/unit.png" "$work/default.png" 0 0 "$width" "$height" --extend repeat
vips rawsave "$work/ours.png" "$work/ours.raw"
vips rawsave "$work/default.png" "$work/default.raw"
if ! cmp -s "$work/ours.raw" "$work/default.raw"; then
  echo "The pictures differ from the unit repeated" >&2
  exit 1
fi
rm "$work/ours.raw" "$work/default.raw"
if command -v pngcheck > /dev/null 2>&1; then
  pngcheck -q "$work/ours.png" || { echo "pngcheck finds errors in ours" >&2; exit 1; }
  echo "pngcheck: no errors in ours."
fi
ours_bytes=$(stat -c %s "$work/ours.png")
default_bytes=$(stat -c %s "$work/default.png")
echo "Equal pixels: ${width} x $height."
printf 'File sizes: ours %s bytes, vips at its default compression %s bytes, ours / vips = %s\n' \
  "$ours_bytes" "$default_bytes" "$(awk -v a="$ours_bytes" -v b="$default_bytes" 'BEGIN { printf "%.2f", a / b }')"

# In turn, so that a change in the machine's load hits all alike; each
# starts once the other's file is on disk.
: > "$work/ours.us"; : > "$work/replicate.us"; : > "$work/embed.us"
time_into() {
  local file=$1 t0 t1
  shift
  sync
  t0=${EPOCHREALTIME/[.,]/}
  "$@" > /dev/null
  t1=${EPOCHREALTIME/[.,]/}
  echo $((t1 - t0)) >> "$file"
}
for ((i = 0; i < runs; i++)); do
  time_into "$work/ours.us" "${ours[@]}"
  time_into "$work/replicate.us" "${replicate[@]}"
  time_into "$work/embed.us" "${embed[@]}"
done
median_ms() { sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'; }
ours_ms=$(median_ms "$work/ours.us")
replicate_ms=$(median_ms "$work/replicate.us")
embed_ms=$(median_ms "$work/embed.us")
printf 'Runs: %d each, medians of the wall time, start-up included\n' "$runs"
printf '  ours                          %8s ms\n' "$ours_ms"
printf '  vips replicate, compression=2 %8s ms   vips / ours = %s\n' "$replicate_ms" \
  "$(awk -v a="$replicate_ms" -v b="$ours_ms" 'BEGIN { printf "%.2f", a / b }')"
printf '  vips embed, compression=2     %8s ms   vips / ours = %s\n' "$embed_ms" \
  "$(awk -v a="$embed_ms" -v b="$ours_ms" 'BEGIN { printf "%.2f", a / b }')"
