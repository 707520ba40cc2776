#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a large JPEG for the benchmarks: a noise picture of the given size
# (default 8000 x 6000, a camera photo's), made on the spot and encoded by
# cjpeg, baseline or progressive, so no photograph needs to be fetched.
#
#   bench/make_test_photo.sh OUT.jpg [WIDTH HEIGHT [baseline|progressive]]
#   build/bin/mosalith-drag-bench --picture OUT.jpg
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:?usage: bench/make_test_photo.sh OUT.jpg [WIDTH HEIGHT [baseline|progressive]]}
width=${2:-8000}
height=${3:-6000}
coding=()
case "${4:-baseline}" in
  baseline) ;;
  progressive) coding=(-progressive) ;;
  *) echo "the coding is baseline or progressive" >&2; exit 2 ;;
esac
command -v cjpeg > /dev/null 2>&1 || tools/deps.sh libjpeg-turbo-progs

# A binary PPM of random bytes folded into 64 levels (0x40..0x7F), so it
# compresses about as well as a detailed photograph.
{
  printf 'P6\n%d %d\n255\n' "$width" "$height"
  head -c $((width * height * 3)) /dev/urandom | tr '\000-\377' '\100-\177\100-\177\100-\177\100-\177'
} | cjpeg -quality 85 "${coding[@]}" > "$out"
echo "Wrote $out: $width x $height pixels, ${4:-baseline}, $(stat -c %s "$out") bytes."
