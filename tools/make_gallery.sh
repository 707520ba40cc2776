#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the six methods at 36 fields from one sample into docs/gallery/,
# with the original view that shows the cut-out, a seamless tile and a
# pattern continued beyond the view, the sheet of the 17 wallpaper groups
# and the 7 friezes with their symmetry elements drawn in, one group at
# scales 1 and 4, one large with its elements, and each frieze's band, for
# the README.
#
#   tools/make_gallery.sh [SAMPLE [X,Y]]     (defaults: Felsendom 210,105)
#
# Needs build/bin/mosalith-render (or MOSALITH_RENDER=path). MOSALITH_GALLERY_DIR=path
# writes the pictures there instead: the test that keeps docs/gallery true does.
set -euo pipefail
cd "$(dirname "$0")/.."

render=${MOSALITH_RENDER:-build/bin/mosalith-render}
sample=${1:-Felsendom}
cut=${2:-210,105}
[ -x "$render" ] || { echo "$render is missing: build it first" >&2; exit 1; }

out=${MOSALITH_GALLERY_DIR:-docs/gallery}
mkdir -p "$out"
# In the order of the window's method group, "Quadrat - Drehung" to "Dreieck - Drehung".
names=(quadrat-drehung quadrat-drehung-ii quadrat-spiegelung quadrat-spiegelung-ii dreieck-spiegelung dreieck-drehung)
"$render" --sample "$sample" --cut "$cut" --view original "$out/original.png"
for method in "${!names[@]}"; do
  "$render" --sample "$sample" --cut "$cut" --method "$method" --fields 36 "$out/$method-${names[method]}.png"
done
# A seamless tile, and a pattern continued beyond the view.
"$render" --sample "$sample" --cut "$cut" --method 5 --fields 36 --view tile "$out/tile-dreieck-drehung.png"
"$render" --sample "$sample" --cut "$cut" --method 2 --fields 36 --size 1280x720 "$out/continued-quadrat-spiegelung.jpg"
# The 17 wallpaper groups side by side, and one of them at --scale 4 beside
# the same cut-out at scale 1.
"$render" --sample "$sample" --cut "$cut" --group p6 "$out/group-p6-scale-1.png"
"$render" --sample "$sample" --cut "$cut" --group p6 --scale 4 "$out/group-p6-scale-4.jpg"
# The symmetry elements over the sheet and over p4g at scale 2, and the
# seven friezes, each band with its elements (JPEG, a third of the PNG's size).
"$render" --sample "$sample" --cut "$cut" --view sheet --overlay elements "$out/groups-sheet-elements.jpg"
"$render" --sample "$sample" --cut "$cut" --group p4g --scale 2 --size 560x360 --overlay elements "$out/p4g-elements.jpg"
for frieze in p1 p11g p1m1 p2 p2mg p11m p2mm; do
  "$render" --sample "$sample" --cut "$cut" --frieze "$frieze" --size 400 --overlay elements "$out/frieze-$frieze.jpg"
done
echo "Wrote $out/original.png, six patterns, a tile, a continued pattern, the groups, their elements and the friezes from \"$sample\", cut-out at $cut."
