#!/usr/bin/env bash
# The first start under a window manager (openbox, run through xvfb-run):
# with the default "TOP" position the window's frame, title bar included,
# sits at the top left corner of the screen, not above it. The window is
# never smaller than the design. Help opens above it, on the screen.
set -euo pipefail
orvel="$(realpath "$1")"
. "$(dirname "$0")/../../scripts/start_window.sh"
openbox >/dev/null 2>&1 &
wm=$!
trap 'stop_window; kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT
# Waits up to a minute for a condition, checked every tenth of a second;
# fails with the message (expanded then) when it does not come.
wait_until() {
  local message="$1"
  shift
  for _ in $(seq 1 600); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  eval "echo \"$message\"" >&2
  exit 1
}
# openbox has taken the screen when it owns the window manager selection.
wait_until "openbox did not start" bash -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"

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
wait_until "no frame" bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q ="
at_corner() {
  corner="$(frame_corner)"
  [ "${corner%% *}" = "0,0" ]
}
corner=""
wait_until 'frame at $corner' at_corner

# The window keeps at least its design size: grown first (xdotool waits for
# the new size), then asked for less than the design, it stops at the
# design size. (Waiting on the refused size itself would wait for nothing.)
client_size() { xwininfo -id "$window" | sed -n 's/.*Width: *//p;s/.*Height: *//p' | tr '\n' x; }
xdotool windowsize --sync "$window" 700 450
[ "$(client_size)" = "700x450x" ] || { echo "size after growing: $(client_size)" >&2; exit 1; }
xdotool windowsize "$window" 200 100
shrunk() { [ "$(client_size)" != "700x450x" ]; }
wait_until 'the window kept 700x450' shrunk
size="$(client_size)"
[ "$size" = "596x354x" ] || { echo "size after shrinking: $size" >&2; exit 1; }

# Help (Alt+H) opens above the calculator, which is kept on top, with its
# frame fully on the screen and the focus in it.
xdotool key alt+h
help="$(timeout 60 xdotool search --sync --onlyvisible --name '^ORVEL ヘルプ$' | head -n1)"
[ -n "$help" ] || { echo "no help window" >&2; exit 1; }
above() {
  local order
  order="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n')"
  [ "$(echo "$order" | grep -n -x "$(printf '0x%x' "$help")" | cut -d: -f1)" -gt \
    "$(echo "$order" | grep -n -x "$(printf '0x%x' "$window")" | cut -d: -f1)" ]
}
wait_until 'help is under the calculator: $(xprop -root _NET_CLIENT_LIST_STACKING)' above
on_screen() {
  local x y w h extents left right top bottom
  extents="$(xprop -id "$help" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')"
  [ -n "$extents" ] || return 1
  IFS=, read -r left right top bottom <<<"$extents"
  x="$(xwininfo -id "$help" | sed -n 's/.*Absolute upper-left X: *//p')"
  y="$(xwininfo -id "$help" | sed -n 's/.*Absolute upper-left Y: *//p')"
  w="$(xwininfo -id "$help" | sed -n 's/.*Width: *//p')"
  h="$(xwininfo -id "$help" | sed -n 's/.*Height: *//p')"
  place="frame $((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 1024 ] && [ $((y + h + bottom)) -le 768 ]
}
place=""
wait_until 'help is not fully on the 1024x768 screen: $place' on_screen
focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$help" ]; }
wait_until "help does not have the focus" focused
echo "ok"
