#!/usr/bin/env bash
# The window on a compositor that draws the title bars of its windows (headless
# sway, which offers xdg-decoration as KDE's does): the compositor decorates
# the window (server-side, mode 2), and the window keeps to shared-memory
# buffers with Qt's EGL integration and the graphics driver unloaded. sway
# will not run as root: there it runs as nobody. Every wait is for a
# condition, bounded at a minute.
set -euo pipefail
orvel="$(realpath "$1")"
work="$(mktemp -d)"
chmod 755 "$work"
sway_pid=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$sway_pid" ]; then kill "$sway_pid" 2>/dev/null || true; wait "$sway_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$1" >&2
  [ -f "$work/client.log" ] && tail -n 20 "$work/client.log" >&2
  [ -f "$work/sway.log" ] && tail -n 5 "$work/sway.log" >&2
  exit 1
}
wait_for() {
  for _ in $(seq 1 600); do
    if "$@"; then return 0; fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
runtime="$work/runtime"
mkdir -m 700 "$runtime"
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
printf 'xwayland disable\n' >"$work/sway.conf"
chmod 644 "$work/sway.conf"
HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
socket_ready() { compgen -G "$runtime/wayland-[0-9]" >/dev/null; }
wait_for socket_ready || fail "sway did not start"
display="$(basename "$(compgen -G "$runtime/wayland-[0-9]" | head -n1)")"

cd "$work"
export ORVEL_INI="$work/ORVEL.INI"
printf '[SOUND]\r\nSOUND_SW=OFF\r\n' >"$ORVEL_INI"
XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$display" WAYLAND_DEBUG=client "$orvel" </dev/null 2>"$work/client.log" &
pid=$!

wait_for grep -q 'xdg_toplevel@[0-9]*\.set_title("高級関数電卓' "$work/client.log" || fail "no window with the program's title"
wait_for grep -q 'zxdg_toplevel_decoration_v1@[0-9]*\.configure(2)' "$work/client.log" ||
  fail "the compositor did not decorate the window"
wait_for grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/client.log" || fail "the window drew nothing"
grep -q 'wl_shm@[0-9]*\.create_pool' "$work/client.log" || fail "no shared-memory buffers"
if grep -E -q 'wayland-egl|WaylandEglClientHwIntegration|libEGL_mesa|_dri\.so' "/proc/$pid/maps"; then
  fail "EGL was set up where the compositor draws the title bar"
fi
grep -q 'qt.qpa.wayland' "$work/client.log" && fail "Qt warned about the buffer integration"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "status $status after SIGTERM"
echo "ok"
