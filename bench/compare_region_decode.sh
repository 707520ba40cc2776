#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Camera photos at the floor: mosalith-render decodes only the part of a JPEG
# that the cut-out reads. For each photo and scale it writes a p6m pattern
# over 3840 x 2160 (cut-out 210,105, PNG) and times it, with its peak
# memory, beside its floors and peers in the same run:
#   crop     djpeg -crop of the same region (the rectangle the design reads),
#            the least any decoder of that region must do
#   whole    djpeg of the whole photo
#   old      (with OLD_RENDER) another renderer, such as one that decodes
#            every row down to the region and every column; its pattern
#            must equal ours byte for byte
# these processes in turn, run after run; and
#   write    writing the same pattern from its unit, the file made in
#            memory (build/bin/mosalith-png-floor, its median in one process)
# Then it prints ours / (crop + write), the target being at most 1.5, and
# our peak against the region's pixels plus djpeg -crop's peak (the
# decoder's working memory) plus 32 MiB, beside the unit's own size and the
# peaks of the same pattern written as a bitmap (no PNG writer's buffers)
# from the photo and from the sample Felsendom (no photo at all).
#
#   bench/compare_region_decode.sh [RUNS] [OLD_RENDER] [PHOTO.jpg ...]
#
# Without photos it makes four (bench/make_test_photo.sh): 8000 x 6000 and
# 6000 x 4000 (24 megapixels), baseline and progressive. Photos are taken as
# stored: the region of one that its Exif block turns lies elsewhere in it.
# Defaults: 9 runs, no old renderer. Needs build/bin/mosalith-render (or
# MOSALITH_RENDER=path) and build/bin/mosalith-png-floor; installs
# libjpeg-turbo-progs and GNU time when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-9}
old=${2:-}
shift $(($# < 2 ? $# : 2))
render=${MOSALITH_RENDER:-build/bin/mosalith-render}
floor=${MOSALITH_PNG_FLOOR:-build/bin/mosalith-png-floor}
cut_x=210 cut_y=105 size=3840x2160

for program in "$render" "$floor"; do
  [ -x "$program" ] || { echo "$program is missing: build first" >&2; exit 1; }
done
[ -z "$old" ] || [ -x "$old" ] || { echo "$old is not a program" >&2; exit 1; }
missing=()
command -v djpeg > /dev/null && command -v rdjpgcom > /dev/null || missing+=(libjpeg-turbo-progs)
[ -x /usr/bin/time ] || missing+=(time)
((${#missing[@]} == 0)) || tools/deps.sh "${missing[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

photos=("$@")
if ((${#photos[@]} == 0)); then
  for shape in "8000 6000" "6000 4000"; do
    for coding in baseline progressive; do
      read -r w h <<< "$shape"
      bench/make_test_photo.sh "$work/photo-${w}x$h-$coding.jpg" "$w" "$h" "$coding" > /dev/null
      photos+=("$work/photo-${w}x$h-$coding.jpg")
    done
  done
fi

# The median of microseconds, one a line, in milliseconds.
median() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
peak_mib() {
  /usr/bin/time -f '%M' -o "$work/peak.txt" "$@" > /dev/null 2>&1 || true
  awk '{ printf "%.1f", $1 / 1024 }' "$work/peak.txt"
}

for photo in "${photos[@]}"; do
  # "JPEG image is 8000w * 6000h, 3 color components, 8 bits per sample"
  read -r width height < <(rdjpgcom -verbose "$photo" | sed -n 's/^JPEG image is \([0-9]*\)w \* \([0-9]*\)h.*/\1 \2/p')
  # The rectangle a box-resampled group reads for the cut-out, at any scale:
  # the picture pixels under the cut-out's 80 x 80 of the 480 x 360 view.
  left=$((cut_x * width / 480)) right=$((((cut_x + 80) * width + 479) / 480))
  top=$((cut_y * height / 360)) bottom=$((((cut_y + 80) * height + 359) / 360))
  crop_w=$((right - left)) crop_h=$((bottom - top))
  region_mib=$(awk -v p=$((crop_w * crop_h * 3)) 'BEGIN { printf "%.1f", p / 1048576 }')
  echo
  echo "== $(basename "$photo"): $width x $height, $(stat -c %s "$photo") bytes;" \
    "region ${crop_w}x$crop_h+$left+$top ($region_mib MiB)"
  for scale in 4 16; do
    design=(--group p6m --scale "$scale" --cut "$cut_x,$cut_y" --size "$size")
    ours=("$render" "${design[@]}" "$photo" "$work/ours.png")
    crop=(djpeg -crop "${crop_w}x$crop_h+$left+$top" -outfile /dev/null "$photo")
    whole=(djpeg -outfile /dev/null "$photo")
    commands=(ours crop whole)
    if [ -n "$old" ]; then
      old_run=("$old" "${design[@]}" "$photo" "$work/old.png")
      "${ours[@]}"
      "${old_run[@]}"
      cmp -s "$work/ours.png" "$work/old.png" && same="the same bytes" || same="DIFFERENT BYTES"
      commands+=(old_run)
    fi
    for name in "${commands[@]}"; do : > "$work/$name.us"; done
    for ((i = 0; i <= runs; i++)); do  # the first round warms up and is not counted
      for name in "${commands[@]}"; do
        declare -n run=$name
        t0=${EPOCHREALTIME/[.,]/}
        "${run[@]}" > /dev/null 2>&1
        t1=${EPOCHREALTIME/[.,]/}
        ((i == 0)) || echo $((t1 - t0)) >> "$work/$name.us"
        unset -n run
      done
    done
    declare -A ms=()
    for name in "${commands[@]}"; do ms[$name]=$(median < "$work/$name.us"); done
    # "unit 2218 x 3840, ..." and "ours, the whole file in memory  285.0 ms CPU (285.0 ms wall), ..."
    "$floor" --runs "$runs" p6m "$scale" "$cut_x,$cut_y" "$size" "$photo" > "$work/floor.txt"
    ms[write]=$(sed -n 's/.*ours, the whole file in memory.*(\([0-9.]*\) ms wall).*/\1/p' "$work/floor.txt")
    unit_mib=$(sed -n 's/.*unit \([0-9]*\) x \([0-9]*\),.*/\1 \2/p' "$work/floor.txt" |
      awk '{ printf "%.1f", $1 * $2 * 3 / 1048576 }')
    floor_ms=$(awk -v a="${ms[crop]}" -v b="${ms[write]}" 'BEGIN { printf "%.1f", a + b }')
    ours_peak=$(peak_mib "${ours[@]}")
    crop_peak=$(peak_mib "${crop[@]}")
    bound=$(awk -v a="$region_mib" -v b="$crop_peak" 'BEGIN { printf "%.1f", a + b + 32 }')
    echo "--scale $scale (medians of $runs runs, in turn):"
    printf '  mosalith-render %8s ms, peak %7s MiB\n' "${ms[ours]}" "$ours_peak"
    printf '  djpeg -crop     %8s ms, peak %7s MiB\n' "${ms[crop]}" "$crop_peak"
    printf '  djpeg, whole    %8s ms, peak %7s MiB\n' "${ms[whole]}" "$(peak_mib "${whole[@]}")"
    printf '  write from unit %8s ms (the unit %s MiB)\n' "${ms[write]}" "$unit_mib"
    if [ -n "$old" ]; then
      printf '  old renderer    %8s ms, peak %7s MiB, %s\n' "${ms[old_run]}" "$(peak_mib "${old_run[@]}")" "$same"
    fi
    echo "  ours / (crop + write) = $(ratio "${ms[ours]}" "$floor_ms") (target at most 1.5)"
    echo "  peak $ours_peak MiB against region + djpeg -crop's peak + 32 = $bound MiB"
    bitmap_peak=$(peak_mib "$render" "${design[@]}" "$photo" "$work/ours.bmp")
    sample_peak=$(peak_mib "$render" "${design[@]}" --sample 62 "$work/sample.bmp")
    echo "  as a bitmap: peak $bitmap_peak MiB, from the sample $sample_peak MiB"
    unset ms
  done
done
