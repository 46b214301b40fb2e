#!/usr/bin/env bash
# Where no platform can start (a Wayland display that is not there and no
# DISPLAY; or X11 asked for without one), the program says so in one line
# and starts the terminal calculator instead of ending on Qt's abort.
set -euo pipefail
orvel="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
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
echo "ok"
