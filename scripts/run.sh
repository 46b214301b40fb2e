#!/usr/bin/env bash
# Builds ORVEL when something changed and starts it. Arguments are passed to
# the program (for example: scripts/run.sh --deg -e "SIN(30)*2"). Everything
# the build says goes to standard error, so standard output carries only the
# program's own output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"
# The package check and CMake's configuration run only on the first build and
# when the list of packages changed; after that ninja decides (and runs CMake
# again itself when a CMakeLists.txt changed). Ninja's own check re-reads the
# source folders through CMake, which costs a good part of a second, so it
# runs only when a source or build file is newer than the program: an
# up-to-date build is found in milliseconds.
if [ ! -f "$build/build.ninja" ] || [ "$root/scripts/build-packages.txt" -nt "$build/packages.stamp" ]; then
  "$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF >&2
  touch "$build/packages.stamp"
fi
newer=""
if [ -x "$build/orvel" ]; then
  newer="$(find "$root" -path "$root/build*" -prune -o -path "$root/.git" -prune -o \
    \( -name '*.cpp' -o -name '*.h' -o -name 'CMakeLists.txt' -o -name '*.cmake' -o -name '*.in' \) \
    -newer "$build/orvel" -print -quit)"
fi
if [ ! -x "$build/orvel" ] || [ -n "$newer" ]; then
  ninja -C "$build" orvel >&2
fi
exec "$build/orvel" "$@"
