#!/usr/bin/env bash
# Where no platform can start (a Wayland display that is not there and no
# DISPLAY; X11 asked for without one; an X server that refuses us, as under
# sudo or with a stale cookie), the program says so in one line and starts
# the terminal calculator instead of ending on Qt's abort. Where no display
# is named at all, it starts the terminal calculator without a word.
set -euo pipefail
orvel="$(realpath "$1")"
work="$(mktemp -d)"
xserver=""
trap 'if [ -n "$xserver" ]; then kill "$xserver" 2>/dev/null || true; wait "$xserver" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
cd "$work"
export ORVEL_INI="$work/ORVEL.INI" XDG_RUNTIME_DIR="$work"
unset DISPLAY QT_QPA_PLATFORM
check() {
  local status=0
  "$@" </dev/null >/dev/null 2>"$work/err" || status=$?
  lines="$(wc -l <"$work/err")"
  [ "$status" -eq 0 ] || { echo "status $status for: $*" >&2; cat "$work/err" >&2; exit 1; }
  [ "$lines" -eq 1 ] && grep -q '^orvel: ウィンドウを開けません' "$work/err" ||
    { echo "expected one message for: $*" >&2; cat "$work/err" >&2; exit 1; }
}
# Standard input is /dev/null, as a desktop launcher gives it.
WAYLAND_DISPLAY=wayland-nowhere check "$orvel"
WAYLAND_DISPLAY=wayland-nowhere check "$orvel" -platform wayland -style fusion
check "$orvel" -platform xcb

# No display named at all (a login over the network without X): the
# terminal calculator, without a word.
status=0
env -u WAYLAND_DISPLAY "$orvel" </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] ||
  { echo "a start with no display: status $status" >&2; cat "$work/err" >&2; exit 1; }

# An X server that wants a cookie the program does not have.
if command -v Xvfb >/dev/null && command -v xauth >/dev/null && command -v mcookie >/dev/null; then
  n=190
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  xauth -q -f "$work/cookie" add ":$n" . "$(mcookie)" 2>/dev/null  # "file does not exist": it makes it
  Xvfb ":$n" -auth "$work/cookie" -nolisten tcp -noreset >/dev/null 2>&1 &
  xserver=$!
  for _ in $(seq 600); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  [ -S "/tmp/.X11-unix/X$n" ] || { echo "the X server did not start" >&2; exit 1; }
  DISPLAY=":$n" XAUTHORITY="$work/no-cookie" check "$orvel"
fi
echo "ok"
