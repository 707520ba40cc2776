#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Exports from the running window under a virtual X server with a window
# manager (openbox), as a user does, and checks the files against
# mosalith-render pixel for pixel:
#   1. with the keyboard alone: Ctrl+Shift+S, "p6m", Tab, "2", Alt+B
#      ("Breite") "640", Alt+H ("Höhe") "480", Enter, a file name, Enter;
#      the dialog stays open, Escape closes it;
#   2. with the dialog open beside the window, a real drag of the frame
#      changes the preview to what a dialog opened afresh at the new cut-out
#      shows;
#   3. Ctrl+arrow keys move the frame exactly: the original view on the
#      screen equals mosalith-render --view original at the new cut-out;
#   4. "Befehl kopieren": the command from the clipboard, run by a shell,
#      writes the file of the export made next, as a PNG, as an A4 PDF page
#      at 300 dpi, and as a frieze on that page's length with its symmetry
#      elements drawn in (byte for byte);
#   5. a 16384 x 16384 export: its progress dialog must appear, Escape must
#      stop it, and nothing may be left in the folder;
#   6. the drag benchmark with the dialog open, under this server and manager.
#
#   tools/check_export_under_x.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
tools/deps.sh imagemagick x11-utils xdotool openbox xclip
for program in mosalith mosalith-render mosalith-drag-bench; do
  [ -x "$build/bin/$program" ] || { echo "Build $build/bin/$program first." >&2; exit 1; }
done
bin=$(cd "$build/bin" && pwd)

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
# Room beside the window for the export dialog, as on a desktop's screen.
start_virtual_display 2200x1200
openbox > /dev/null 2>&1 &
wm=$!
# As on a desktop, the window manager is up before the program starts: a
# window mapped while openbox is still starting may stay unmapped.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Types the name into the save dialog that has just been asked for, and
# waits until the export has written the file.
save_as() {
  sleep 1  # the save dialog
  xdotool type --delay 20 "$1"
  xdotool key Return
  for _ in $(seq 100); do
    [ -s "$1" ] && return
    sleep 0.1
  done
  echo "FAIL: the export $1 was not written." >&2
  exit 1
}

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
xdotool key alt+b ctrl+a type 640
xdotool key alt+h ctrl+a type 480
xdotool key Return
save_as "$work/out/p6m.png"
"$build/bin/mosalith-render" --sample "$sample" --cut 117,51 --group p6m --scale 2 --size 640x480 "$work/rendered.png"
differing=$(compare -metric AE "$work/out/p6m.png" "$work/rendered.png" null: 2>&1 || true)
[ "$differing" = "0" ] || { echo "FAIL: the export differs from mosalith-render in $differing pixels." >&2; exit 1; }
echo "OK: the keyboard export equals mosalith-render --sample $sample --cut 117,51 --group p6m --scale 2 --size 640x480."
rm "$work/out/p6m.png"
dialog=$(wait_for_window '^Muster exportieren')  # still open after the save
xdotool windowactivate --sync "$dialog" key Escape
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Muster exportieren' > /dev/null 2>&1 || break
  sleep 0.1
done
! xdotool search --onlyvisible --name '^Muster exportieren' > /dev/null 2>&1 ||
  { echo "FAIL: Escape did not close the export dialog." >&2; exit 1; }

# The dialog beside the window: a real drag with it open.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
shot() { xdotool windowactivate --sync "$1"; sleep 0.5; import -window "$1" "$2"; }
xdotool windowactivate --sync "$window" key ctrl+shift+s
dialog=$(wait_for_window '^Muster exportieren')
sleep 1
shot "$dialog" "$work/before.png"
xdotool mousemove "$((X + 529 + 117 + 40))" "$((Y + 89 + 51 + 40))" mousedown 1
xdotool mousemove "$((X + 529 + 137 + 40))" "$((Y + 89 + 71 + 40))" sleep 0.1
xdotool mousemove "$((X + 529 + 177 + 40))" "$((Y + 89 + 91 + 40))" sleep 0.2 mouseup 1
sleep 0.5
shot "$dialog" "$work/dragged.png"
! same "$work/before.png" "$work/dragged.png" || { echo "FAIL: the drag left the preview as it was." >&2; exit 1; }
xdotool key Escape
sleep 0.5
xdotool windowactivate --sync "$window" key ctrl+shift+s
dialog=$(wait_for_window '^Muster exportieren')
sleep 1
shot "$dialog" "$work/afresh.png"
same "$work/dragged.png" "$work/afresh.png" ||
  { echo "FAIL: after the drag the dialog differs from one opened afresh at the new cut-out." >&2; exit 1; }
echo "OK: a real drag with the dialog open changed it to what a dialog opened afresh at 177,91 shows."

# The frame's keys: three pixels right, twenty down, one up.
xdotool windowactivate --sync "$window"
xdotool key ctrl+Right ctrl+Right ctrl+Right ctrl+shift+Down ctrl+shift+Down ctrl+Up
sleep 0.5
import -window "$window" -crop 480x360+529+89 +repage "$work/view.png"
"$build/bin/mosalith-render" --sample "$sample" --view original --cut 180,110 "$work/original.png"
same "$work/view.png" "$work/original.png" ||
  { echo "FAIL: after the keys the original view is not the one with the frame at 180,110." >&2; exit 1; }
echo "OK: Ctrl+arrow keys put the frame exactly at 180,110."

# The copied command, then the export it must equal. "Befehl kopieren" is
# reached from the list (Alt+S, "Symmetrie") backwards past "Schließen" and
# "Speichern …", whatever controls stand between; Enter then saves.
copy_command() {
  printf '' | xclip -selection clipboard
  xdotool windowactivate --sync "$dialog"
  xdotool key alt+s shift+Tab shift+Tab shift+Tab space
  sleep 0.3
  command=$(xclip -o -selection clipboard)
  case $command in mosalith-render\ *) ;; *) echo "FAIL: no command was copied: $command" >&2; exit 1 ;; esac
  case $command in *"--cut 180,110 "*) ;; *) echo "FAIL: the copied command is not at 180,110: $command" >&2; exit 1 ;; esac
}
# Runs the copied command in an empty folder and saves the export as $1:
# both files must be the same, byte for byte.
command_writes_the_export() {
  rm -rf "$work/shell"
  mkdir "$work/shell"
  (cd "$work/shell" && PATH=$bin:$PATH sh -c "$command") || { echo "FAIL: the copied command failed: $command" >&2; exit 1; }
  made=$(ls "$work/shell")
  [ "$made" = "muster.${1##*.}" ] || { echo "FAIL: the copied command wrote \"$made\", not muster.${1##*.}." >&2; exit 1; }
  xdotool key Return
  save_as "$1"
  cmp -s "$1" "$work/shell/$made" || { echo "FAIL: the copied command's file differs from the export $1." >&2; exit 1; }
  echo "OK: the copied command ($command) writes the export's file."
  rm "$1"
}
copy_command
command_writes_the_export "$work/out/befehl.png"
# An A4 page as PDF at 300 dpi, chosen by the controls' own keys.
xdotool windowactivate --sync "$dialog"
xdotool key alt+a ctrl+a type 300
xdotool key alt+d End Up
xdotool key alt+g Home Down Down Down Down
sleep 0.3
copy_command
case $command in *" --paper a4 --dpi 300 muster.pdf") ;; *) echo "FAIL: not an A4 PDF at 300 dpi: $command" >&2; exit 1 ;; esac
command_writes_the_export "$work/out/befehl.pdf"
# A frieze on the page's length, its elements drawn in: the list found by
# typing, the check box reached from "Dateityp" (Alt+D) as the next control.
sleep 1.5  # the list's type-ahead starts a new name
xdotool windowactivate --sync "$dialog"
xdotool key alt+s type --delay 30 p2mg
xdotool key alt+d Tab space
sleep 0.3
copy_command
case $command in *" --frieze p2mg --scale 2"*" --size 210mm --dpi 300 --overlay elements muster.pdf") ;;
  *) echo "FAIL: not a frieze on an A4 length with its elements: $command" >&2; exit 1 ;;
esac
command_writes_the_export "$work/out/fries.pdf"
# Back to what the next export expects.
sleep 1.5
xdotool windowactivate --sync "$dialog"
xdotool key alt+d Tab space
xdotool key alt+s type --delay 30 p6m
xdotool key alt+a ctrl+a type 96
xdotool key alt+d Home alt+g Home
sleep 0.3
xdotool windowactivate --sync "$dialog" key Escape
sleep 0.5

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
xdotool key alt+b ctrl+a type 16384
xdotool key alt+h ctrl+a type 16384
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
  xdotool search --onlyvisible --name '^Muster exportieren' 2> /dev/null | grep -qx "$progress" || break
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

# The drag with the dialog open, timed under this server and window manager.
kill "$busy" 2> /dev/null || true
echo "The drag benchmark with the export dialog open (X server and openbox):"
QT_QPA_PLATFORM=xcb "$build/bin/mosalith-drag-bench" --benchmark_filter='DragWithDialog|DragBurst' \
  --benchmark_min_time=0.2 2> /dev/null | sed -n '/^The same drag with the export dialog open/,$p'
