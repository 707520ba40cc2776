#!/usr/bin/env bash
# Exports from the running window under a virtual X server with a window
# manager (openbox), as a user does with the keyboard alone, and checks the
# file against mosalith-render pixel for pixel: Ctrl+Shift+S, "p6m", Tab,
# "2", Tab past "Rapport", Tab, "640", Tab, "480", Enter, a file name, Enter. Then a 16384 x
# 16384 export: its progress dialog must appear, Escape must stop it, and
# nothing may be left in the folder.
#
#   tools/check_export_under_x.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
tools/deps.sh imagemagick x11-utils xdotool openbox
for program in mosalith mosalith-render; do
  [ -x "$build/bin/$program" ] || { echo "Build $build/bin/$program first." >&2; exit 1; }
done

work=$(mktemp -d)
mkdir "$work/out"
app=
wm=
xvfb_pid=
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null || true
  [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source tools/virtual_display.sh
start_virtual_display
openbox > /dev/null 2>&1 &
wm=$!

HOME=$work "$build/bin/mosalith" &
app=$!
window=$(wait_for_window '^Mosalith$')
sleep 1  # the first paints
xdotool windowactivate --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y: the client area on the screen

# A known picture and cut-out: Home picks the list's first sample (the
# list has the focus), and the frame is dragged from (0, 0) to (117, 51).
xdotool key Home
sleep 0.5
sample=93  # Adam-Ries-Museum, first in the list's order
xdotool mousemove "$((X + 529 + 40))" "$((Y + 89 + 40))" mousedown 1
xdotool mousemove "$((X + 529 + 157))" "$((Y + 89 + 91))" sleep 0.2 mouseup 1
sleep 0.3

xdotool key ctrl+shift+s
wait_for_window '^Muster exportieren' > /dev/null
sleep 0.3
xdotool type --delay 30 p6m
xdotool key Tab type 2
xdotool key Tab Tab type 640
xdotool key Tab type 480
xdotool key Return
sleep 1  # the save dialog
xdotool type --delay 20 "$work/out/p6m.png"
xdotool key Return
for _ in $(seq 100); do
  [ -s "$work/out/p6m.png" ] && break
  sleep 0.1
done
[ -s "$work/out/p6m.png" ] || { echo "FAIL: the export was not written." >&2; exit 1; }
"$build/bin/mosalith-render" --sample "$sample" --cut 117,51 --group p6m --scale 2 --size 640x480 "$work/rendered.png"
differing=$(compare -metric AE "$work/out/p6m.png" "$work/rendered.png" null: 2>&1 || true)
[ "$differing" = "0" ] || { echo "FAIL: the export differs from mosalith-render in $differing pixels." >&2; exit 1; }
echo "OK: the keyboard export equals mosalith-render --sample $sample --cut 117,51 --group p6m --scale 2 --size 640x480."
rm "$work/out/p6m.png"

# The dialog remembers p6m at scale 2: only the size changes. The export
# ends too soon to cancel by hand; so the window runs on one processor
# beside a busy loop, and its writer thread, once it starts, at the lowest
# priority: the write slows to a crawl while the window itself stays quick.
taskset -apc 0 "$app" > /dev/null
taskset -c 0 sh -c 'while :; do :; done' &
busy=$!
trap 'kill $busy 2> /dev/null || true; cleanup' EXIT
xdotool key ctrl+shift+s
dialog=$(wait_for_window '^Muster exportieren')
sleep 0.3
xdotool key Tab Tab Tab type 16384
xdotool key Tab type 16384
xdotool key Return
sleep 1
xdotool type --delay 20 "$work/out/riesig.jpg"
threads=$(ls /proc/"$app"/task)
xdotool key Return
for _ in $(seq 500); do
  writer=$(ls /proc/"$app"/task | grep -vxF "$threads" | head -1) && [ -n "$writer" ] && break
  sleep 0.01
done
[ -n "$writer" ] || { echo "FAIL: the export started no thread." >&2; exit 1; }
renice -n 19 -p "$writer" > /dev/null
progress=$(wait_for_window '^Muster exportieren' "$dialog")  # the progress, titled as the dialog
sleep 0.5
[ -z "$(ls -A "$work/out")" ] || { echo "FAIL: the export finished before it could be cancelled." >&2; exit 1; }
xdotool key Escape
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Muster exportieren' > /dev/null 2>&1 || break
  sleep 0.1
done
for _ in $(seq 100); do
  [ -d "/proc/$app/task/$writer" ] || break
  sleep 0.1
done
[ ! -d "/proc/$app/task/$writer" ] || { echo "FAIL: the writer thread did not stop." >&2; exit 1; }
left=$(ls -A "$work/out")
[ -z "$left" ] || { echo "FAIL: a cancelled export left: $left" >&2; exit 1; }
kill -0 "$app" || { echo "FAIL: the window is gone." >&2; exit 1; }
echo "OK: the 16384 x 16384 export showed its progress, stopped on Escape and left nothing."
