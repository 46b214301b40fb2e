#!/usr/bin/env bash
# Starts the window on a private X server with a fresh settings file, types
# a calculation and saves a picture of the window: docs/window.png as
# designed, docs/window-dark.png under a dark desktop palette (qt6ct's
# "darker" scheme) and docs/window-2x.png at Qt's scale factor 2.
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

shoot() {
  local picture="$1"
  shift
  rm -f "$work"/ORVEL.DT*
  start_window "$@"
  for formula in "SIN(PI/6)*2" "1234567*89" "X=SQR(2)"; do
    xdotool key Escape
    xdotool type --delay 5 "$formula"
    xdotool key Return
  done
  timeout 30 xdotool search --sync --name '^（答 1\.414' >/dev/null
  "$root/build-release/grab_window" "$window" "$root/docs/$picture"
  stop_window
  echo "docs/$picture written"
}
shoot window.png "$orvel"
shoot window-dark.png env QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config" "$orvel"
shoot window-2x.png env QT_SCALE_FACTOR=2 "$orvel"
