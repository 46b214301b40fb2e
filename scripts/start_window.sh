# Sourced by the scripts that drive the window on an X server (the
# end-to-end test, the screenshot): `start_window ORVEL` (or `start_window
# env VAR=VALUE ORVEL`) starts the program
# in a fresh folder with its own settings file (voice off, so nothing waits
# for a sound server), waits for its window and sets $window; the program
# is ended and the folder removed when the script exits.
work="$(mktemp -d)"
pid=""
stop_window() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  pid=""
}
trap 'stop_window; rm -rf "$work"' EXIT
start_window() {
  cd "$work"
  export ORVEL_INI="$work/ORVEL.INI" XDG_RUNTIME_DIR="$work"
  printf '[SOUND]\r\nSOUND_SW=OFF\r\n' >"$ORVEL_INI"
  "$@" </dev/null &
  pid=$!
  window="$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)"
  [ -n "$window" ] || { echo "the program showed no window" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
}
