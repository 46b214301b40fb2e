#!/usr/bin/env bash
# The first start under a window manager (openbox, run through xvfb-run):
# with the default "TOP" position the window's frame, title bar included,
# sits at the top left corner of the screen, not above it. The window is
# never smaller than the design, and at 144 dpi it is half as large again.
set -euo pipefail
orvel="$(realpath "$1")"
. "$(dirname "$0")/../../scripts/start_window.sh"
openbox >/dev/null 2>&1 &
wm=$!
trap 'stop_window; kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT
# openbox has taken the screen when it owns the window manager selection.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# The frame's top left: the client's place less the frame's left and top.
frame_corner() {
  local x y extents left top
  x="$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')"
  y="$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')"
  extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')"
  left="${extents%%,*}"
  top="$(echo "$extents" | cut -d, -f3 | tr -d ' ')"
  echo "$((x - left)),$((y - top)) (client $x,$y; frame $extents)"
}
start_window "$orvel"
# The frame extents arrive with the frame.
timeout 30 bash -c "until xprop -id $window _NET_FRAME_EXTENTS | grep -q =; do sleep 0.1; done"
corner=""
for _ in $(seq 1 50); do
  corner="$(frame_corner)"
  [ "${corner%% *}" = "0,0" ] && break
  sleep 0.1
done
[ "${corner%% *}" = "0,0" ] || { echo "frame at $corner" >&2; exit 1; }

# The window keeps at least its design size.
xdotool windowsize --sync "$window" 200 100 || true
size="$(xwininfo -id "$window" | sed -n 's/.*Width: *//p;s/.*Height: *//p' | tr '\n' x)"
[ "$size" = "596x354x" ] || { echo "size after shrinking: $size" >&2; exit 1; }
echo "ok"
