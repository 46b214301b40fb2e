#!/usr/bin/env bash
# Starts the window on a private X server with a fresh settings file, types
# a calculation and saves a picture of the window: docs/window.png as
# designed, docs/window-dark.png under a dark desktop palette (qt6ct's
# "darker" scheme) and docs/window-2x.png at Qt's scale factor 2, and in
# the same three looks the result while typing (docs/live-result*.png) and
# the plot window opened with Ctrl+G (docs/plot*.png); then
# docs/save-and-exit-dark.png, the dialog the exit button opens, under the
# dark palette, and docs/window-wayland.png, the window on headless weston
# with the title bar Qt draws there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
  "$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") xvfb xdotool xauth qt6ct weston
  cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF >/dev/null
  cmake --build "$root/build-release" --target orvel grab_window
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" --inside
fi
. "$root/scripts/start_window.sh"
orvel="$root/build-release/orvel"

# A dark palette as a desktop user sets it.
mkdir -p "$work/config/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
  >"$work/config/qt6ct/qt6ct.conf"

grab() {
  "$root/build-release/grab_window" "$1" "$root/docs/$2"
  echo "docs/$2 written"
}

# `shoot SUFFIX COMMAND...`: the three pictures of one look.
shoot() {
  local suffix="$1"
  shift
  rm -f "$work"/ORVEL.DT*
  start_window "$@"
  for formula in "SIN(PI/6)*2" "1234567*89" "X=SQR(2)"; do
    xdotool key Escape
    xdotool type --delay 5 "$formula"
    xdotool key Return
  done
  timeout 30 xdotool search --sync --name '^（答 1\.414' >/dev/null
  grab "$window" "window$suffix.png"

  # The value shows under the formula while it is typed; the label follows
  # the next turn of the event loop, which a picture cannot wait on.
  xdotool key Escape
  xdotool type --delay 5 "X^2*PI+1"
  sleep 1
  grab "$window" "live-result$suffix.png"

  xdotool key Escape
  xdotool type --delay 5 "SIN(X)*X"
  xdotool key ctrl+g
  plot="$(timeout 30 xdotool search --sync --onlyvisible --name '^グラフ: ' | head -n1)"
  xdotool mousemove --sync --window "$plot" 470 150
  sleep 1
  grab "$plot" "plot$suffix.png"
  stop_window
}
shoot "" "$orvel"
dark=(env QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config" "$orvel")
shoot -dark "${dark[@]}"
shoot -2x env QT_SCALE_FACTOR=2 "$orvel"

# The exit button (Alt+Q) opens the save-and-exit dialog; Esc cancels it.
rm -f "$work"/ORVEL.DT*
start_window "${dark[@]}"
xdotool key alt+q
dialog="$(timeout 60 xdotool search --sync --onlyvisible --name '^ファイル記録と終了$' | head -n1)"
"$root/build-release/grab_window" "$dialog" "$root/docs/save-and-exit-dark.png"
xdotool key Escape
stop_window
echo "docs/save-and-exit-dark.png written"

# On Wayland: headless weston with its debugging protocols (for its
# screenshot client) and the pixman renderer (headless draws nothing
# otherwise), on a plain background that the picture is trimmed from.
wayland="$work/wayland"
mkdir -m 700 "$wayland"
printf '[shell]\nbackground-color=0xff707070\npanel-position=none\n' >"$work/weston.ini"
XDG_RUNTIME_DIR="$wayland" weston --debug --backend=headless-backend.so --use-pixman --width=900 --height=600 \
  --config="$work/weston.ini" --socket=wayland-shot --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
trap 'stop_window; kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 600); do [ -S "$wayland/wayland-shot" ] && break; sleep 0.1; done
rm -f "$work"/ORVEL.DT*
(cd "$work" && exec env -u DISPLAY XDG_RUNTIME_DIR="$wayland" WAYLAND_DISPLAY=wayland-shot WAYLAND_DEBUG=client \
  "$orvel" </dev/null 2>"$work/client.log") &
pid=$!
# Shown with its title bar (the frame Qt draws puts the client area below
# it) and presented twice since: the compositor has shown the window with
# its captions fitted.
presented() {
  awk '/set_opaque_region/ { region = last } /wl_region@[0-9]+\.add\(/ { last = $0 }
       region ~ /add\([0-9]+, [1-9]/ && /wl_callback@[0-9]+\.done/ { frames++ }
       END { exit !(frames >= 2) }' "$work/client.log"
}
for _ in $(seq 600); do presented && break; sleep 0.1; done
mkdir "$work/shots"
(cd "$work/shots" && XDG_RUNTIME_DIR="$wayland" WAYLAND_DISPLAY=wayland-shot timeout 60 weston-screenshooter)
"$root/build-release/grab_window" --trim "$work"/shots/*.png "$root/docs/window-wayland.png"
stop_window
echo "docs/window-wayland.png written"
