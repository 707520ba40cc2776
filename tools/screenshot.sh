#!/usr/bin/env bash
# Starts the window under a virtual X server (Xvfb) and saves a picture of
# it to docs/screenshot.png.
#
#   tools/screenshot.sh [BUILD_DIR]      (default: build; builds mosalith there if missing)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=docs/screenshot.png
tools/deps.sh imagemagick x11-utils   # import takes the picture, xwininfo finds the window
if [ ! -x "$build/bin/mosalith" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build.log" 2>&1 || { cat "$build.log"; exit 1; }
  cmake --build "$build" --target mosalith -j "$(nproc)"
fi

# A display number that no other X server holds.
n=99
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
display=:$n

app=
# -noreset: the server would otherwise restart, and refuse connections for a
# moment, each time its last client (the probe below) leaves.
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset > /dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null || true
  kill "$xvfb" 2> /dev/null || true
}
trap cleanup EXIT

for _ in $(seq 100); do
  xwininfo -display "$display" -root > /dev/null 2>&1 && break
  sleep 0.1
done

DISPLAY=$display "$build/bin/mosalith" &
app=$!

window=
for _ in $(seq 100); do
  if info=$(xwininfo -display "$display" -name Mosalith 2> /dev/null) && grep -q IsViewable <<< "$info"; then
    window=$(awk '/Window id:/ {print $4}' <<< "$info")
    break
  fi
  sleep 0.1
done
[ -n "$window" ] || { echo "The window did not show up on $display." >&2; exit 1; }
sleep 1  # the first paints

mkdir -p docs
import -display "$display" -window "$window" "$out"
echo "Wrote $out ($(identify -format '%wx%h' "$out"))."
