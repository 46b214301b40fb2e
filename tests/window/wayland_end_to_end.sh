#!/usr/bin/env bash
# The window on a Wayland-only desktop: headless weston and no DISPLAY. The
# program, started with toolkit options, must open its window there (the
# toplevel with its title, drawn into shared-memory buffers, no warning),
# with a title bar: weston draws none for its clients, so Qt draws its own
# above the window's client area. It must stay up and end cleanly on
# SIGTERM. Every wait is bounded.
set -euo pipefail
orvel="$(realpath "$1")"
work="$(mktemp -d)"
weston_pid=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$1" >&2
  [ -f "$work/client.log" ] && tail -n 20 "$work/client.log" >&2
  exit 1
}
# Waits up to 60 s for a command to succeed while the program runs.
wait_for() {
  for _ in $(seq 1 600); do
    if "$@"; then return 0; fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=wayland-orvel --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_for test -S "$XDG_RUNTIME_DIR/wayland-orvel" || { cat "$work/weston.log" >&2; fail "weston did not start"; }

cd "$work"
export ORVEL_INI="$work/ORVEL.INI"
printf '[SOUND]\r\nSOUND_SW=OFF\r\n' >"$ORVEL_INI"
WAYLAND_DISPLAY=wayland-orvel WAYLAND_DEBUG=client "$orvel" -style fusion -reverse </dev/null 2>"$work/client.log" &
pid=$!

title='xdg_toplevel@[0-9]*\.set_title("高級関数電卓 ＯＲＶＥＬ for Windows95 Ver 3\.00")'
wait_for grep -q "$title" "$work/client.log" || fail "no window with the program's title"
wait_for grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/client.log" || fail "the window drew nothing"
grep -q 'wl_shm@[0-9]*\.create_pool' "$work/client.log" || fail "no shared-memory buffers"

# Decorated: the window's geometry is taller than its client area (the
# opaque region Qt gives the compositor) by a title bar above it, or the
# compositor said it draws the title bar itself.
decorated() {
  grep -q 'zxdg_toplevel_decoration_v1@[0-9]*\.configure(2)' "$work/client.log" && return 0
  local area geometry
  area="$(awk '/wl_region@[0-9]+\.add\(/ { sub(/.*\.add\(/, ""); sub(/\).*/, ""); last = $0 }
               /set_opaque_region\(/ { opaque = last } END { print opaque }' "$work/client.log" | tr -d ' ')"
  geometry="$(sed -n 's/.*set_window_geometry(\([0-9, ]*\)).*/\1/p' "$work/client.log" | tail -n1 | tr -d ' ')"
  [ -n "$area" ] && [ -n "$geometry" ] || return 1
  IFS=, read -r _ top _ height <<<"$area"
  IFS=, read -r _ _ _ outer <<<"$geometry"
  [ "$top" -ge 20 ] && [ "$outer" -ge $((height + top)) ]
}
wait_for decorated || fail "the window has no title bar"
grep -q 'qt.qpa.wayland' "$work/client.log" && fail "Qt warned about the buffer integration"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "status $status after SIGTERM"
echo "ok"
