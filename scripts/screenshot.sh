#!/usr/bin/env bash
# Starts the window on a private X server with a fresh settings file, types
# a calculation and saves a picture of the window: docs/window.png as
# designed, docs/window-dark.png under a dark desktop palette (qt6ct's
# "darker" scheme) and docs/window-2x.png at Qt's scale factor 2. Then, in
# the same three looks, the result while typing (docs/live-result*.png) and
# the plot window opened with Ctrl+G (docs/plot*.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
  "$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") xvfb xdotool xauth qt6ct
  cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF >/dev/null
  cmake --build "$root/build-release" --target orvel grab_window
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --inside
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
shoot -dark env QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config" "$orvel"
shoot -2x env QT_SCALE_FACTOR=2 "$orvel"
