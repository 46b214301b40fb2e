#!/usr/bin/env bash
# Starts the window on a private X server with a fresh settings file, types
# a calculation and saves a picture of the window as docs/window.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
  "$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") xvfb xdotool xauth
  cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF >/dev/null
  cmake --build "$root/build-release" --target orvel grab_window
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi
. "$root/scripts/start_window.sh"
start_window "$root/build-release/orvel"
for formula in "SIN(PI/6)*2" "1234567*89" "X=SQR(2)"; do
  xdotool key Escape
  xdotool type --delay 5 "$formula"
  xdotool key Return
done
timeout 30 xdotool search --sync --name '^（答 1\.414' >/dev/null
"$root/build-release/grab_window" "$window" "$root/docs/window.png"
echo "docs/window.png written"
