# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that drive the window under a virtual X server.

# Starts Xvfb on a display number that no other X server holds, exports
# DISPLAY, sets xvfb_pid, and returns once the server answers. The screen is
# 1280x800 unless another size is given (WxH).
start_virtual_display() {
  local n=99 size=${1:-1280x800}
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=:$n
  # -noreset: the server would otherwise restart, and refuse connections for a
  # moment, each time its last client (the probe below) leaves.
  Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp -noreset > /dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    xwininfo -root > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not answer on $DISPLAY." >&2
  return 1
}

# Waits up to ten seconds for a visible window whose title matches the
# pattern, other than the window given second; prints its id.
wait_for_window() {
  local id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | grep -vx "${2:-none}" | head -1) &&
      [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "No window \"$1\" showed up on $DISPLAY." >&2
  return 1
}
