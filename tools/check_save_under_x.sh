#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves the pattern from the running window under a virtual X server as a
# user does (Ctrl+S, a file name, Enter), at 16 and at 36 fields, with the
# cut-out dragged to three places in the original view, and checks that each
# file holds the pattern on the screen, pixel for pixel.
#
#   tools/check_save_under_x.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
tools/deps.sh imagemagick x11-utils xdotool
[ -x "$build/bin/mosalith" ] || { echo "Build $build/bin/mosalith first." >&2; exit 1; }

work=$(mktemp -d)
app=
xvfb_pid=
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source tools/virtual_display.sh
start_virtual_display

# A home of its own, so the dialog starts in a known, empty folder.
HOME=$work "$build/bin/mosalith" &
app=$!
window=$(wait_for_window '^Mosalith$')
sleep 1  # the first paints
xdotool windowfocus --sync "$window"

# Where the window's client area lies on the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y

click() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; }
drag() {
  xdotool mousemove "$((X + $1))" "$((Y + $2))" mousedown 1
  xdotool mousemove "$((X + $3))" "$((Y + $4))" sleep 0.2 mouseup 1
}

# Saves through Ctrl+S under the typed name and checks the file written
# against the view on the screen: left, top and size of the pattern view in
# the window, and the rows at its top that the caption band hides.
save_and_check() {
  local typed=$1 name=$2 left=$3 top=$4 size=$5 hidden=$6
  local file=$work/$name
  xdotool key ctrl+s
  sleep 1
  xdotool type --delay 20 "$work/$typed"
  xdotool key Return
  for _ in $(seq 50); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || { echo "FAIL: $name was not written." >&2; exit 1; }
  sleep 0.3
  import -window root "$work/screen.png"
  local got
  got=$(identify -format '%wx%h' "$file")
  [ "$got" = "${size}x${size}" ] || { echo "FAIL: $name is $got, not ${size}x${size}." >&2; exit 1; }
  local rows=$((size - hidden))
  convert "$work/screen.png" -crop "${size}x${rows}+$((X + left))+$((Y + top + hidden))" +repage "$work/shown.png"
  convert "$file" -crop "${size}x${rows}+0+$hidden" +repage "$work/saved.png"
  local differing
  differing=$(compare -metric AE "$work/shown.png" "$work/saved.png" null: 2>&1 || true)
  [ "$differing" = "0" ] || { echo "FAIL: $name differs from the screen in $differing pixels." >&2; exit 1; }
  echo "OK: $name holds the ${size}x${size} pattern shown ($rows rows compared on the screen)."
}

# The original view's top-left corner in the window; the frame is grabbed
# 40 pixels inside its corner and let go where the next cut-out lies.
view_x=529 view_y=89
cut_x=0 cut_y=0
move_cut() {
  drag "$((view_x + cut_x + 40))" "$((view_y + cut_y + 40))" "$((view_x + $1 + 40))" "$((view_y + $2 + 40))"
  cut_x=$1 cut_y=$2
  sleep 0.3
  # The frame's left line must be red on the screen where it now is.
  import -window root "$work/screen.png"
  local colour
  colour=$(convert "$work/screen.png" -crop "1x80+$((X + view_x + cut_x))+$((Y + view_y + cut_y))" +repage \
    -format '%[fx:round(255*minima.r)],%[fx:round(255*maxima.g)],%[fx:round(255*maxima.b)]' info:)
  [ "$colour" = "255,0,0" ] || { echo "FAIL: the frame is not at ($cut_x, $cut_y) after the drag." >&2; exit 1; }
}

move_cut 117 51
save_and_check muster16.png muster16.png 94 109 320 0
click 885 581           # "36 Felder"
sleep 0.5
move_cut 400 280        # the far corner
save_and_check muster36 muster36.png 14 29 480 11   # no extension: the PNG type adds it
move_cut 230 140
save_and_check muster.v2 muster.v2.png 14 29 480 11  # an extension of another kind: PNG's is added
cmp -s "$work/muster36.png" "$work/muster.v2.png" && { echo "FAIL: the last two cut-outs gave the same pattern." >&2; exit 1; }
echo "All saves match the screen."
