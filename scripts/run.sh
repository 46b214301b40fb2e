#!/usr/bin/env bash
# Builds ORVEL and starts it. Arguments are passed to the program
# (for example: scripts/run.sh --deg -e "SIN(30)*2").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt")
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target orvel
exec "$root/build-release/orvel" "$@"
