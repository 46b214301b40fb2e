#!/usr/bin/env bash
# Builds ORVEL with its tests and runs every test, headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt" "$root/scripts/test-packages.txt")
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_TESTS=ON >/dev/null
cmake --build "$root/build-test"
cd "$root/build-test"
ctest --output-on-failure -j"$(nproc)"
