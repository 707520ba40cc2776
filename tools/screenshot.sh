#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the window under a virtual X server (Xvfb) and saves a picture of
# it to docs/screenshot.png, and one of the export dialog (p6m at scale 2,
# its symmetry elements drawn in) to docs/export-dialog.png.
#
#   tools/screenshot.sh [BUILD_DIR]      (default: build; builds mosalith there if missing)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=docs/screenshot.png
tools/deps.sh imagemagick x11-utils xdotool   # import takes the pictures, xdotool finds the windows
if [ ! -x "$build/bin/mosalith" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build.log" 2>&1 || { cat "$build.log"; exit 1; }
  cmake --build "$build" --target mosalith -j "$(nproc)"
fi

app=
xvfb_pid=
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
}
trap cleanup EXIT
source tools/virtual_display.sh
start_virtual_display

"$build/bin/mosalith" &
app=$!

window=$(wait_for_window '^Mosalith$')
sleep 1  # the first paints

mkdir -p docs
import -window "$window" "$out"
echo "Wrote $out ($(identify -format '%wx%h' "$out"))."

xdotool windowfocus --sync "$window" key ctrl+shift+s
dialog=$(wait_for_window '^Muster exportieren')
sleep 0.3
xdotool type --delay 30 p6m
xdotool key Tab type 2
xdotool key alt+d Tab space  # from "Dateityp" on to "Symmetrieelemente einzeichnen"
sleep 0.5  # the preview
import -window "$dialog" docs/export-dialog.png
echo "Wrote docs/export-dialog.png ($(identify -format '%wx%h' docs/export-dialog.png))."
