#!/usr/bin/env bash
# Renders the six methods at 36 fields from one sample into docs/gallery/,
# with the original view that shows the cut-out, a seamless tile and a
# pattern continued beyond the view, and the sheet of the 17 wallpaper
# groups with one group at scales 1 and 4, for the README.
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
"$render" --sample "$sample" --cut "$cut" --view sheet "$out/groups-sheet.png"
"$render" --sample "$sample" --cut "$cut" --group p6 "$out/group-p6-scale-1.png"
"$render" --sample "$sample" --cut "$cut" --group p6 --scale 4 "$out/group-p6-scale-4.jpg"
echo "Wrote $out/original.png, six patterns, a tile, a continued pattern and the groups from \"$sample\", cut-out at $cut."
