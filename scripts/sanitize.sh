#!/usr/bin/env bash
# Builds ORVEL and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC, the normal compiler) in build-asan/ and
# runs the whole suite, headless, so that any finding fails its test.
#
#   scripts/sanitize.sh [CTEST ARGUMENTS...]
#
# Leak detection stays on. Only the system libraries' own memory kept until
# exit is suppressed, by scripts/lsan-suppressions.txt. The options reach
# every process: the test programs, the program the shell tests start, and
# the tools the build itself runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
"$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt" "$root/scripts/test-packages.txt") ccache

# Reports go to files, one a process, shown at the end (besides failing
# their process): some tests start the program with its error output thrown
# away, or expect it to end with a failure, and a report there must still
# fail the run.
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_odr_violation=2:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"

# GCC's -Wmaybe-uninitialized sees the sanitizers' checks as paths where a
# value is unset and warns inside libstdc++ (std::function, std::optional);
# the normal build keeps that warning.
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-maybe-uninitialized"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_TESTS=ON \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
nice -n 10 cmake --build "$build" --parallel 2 || { cat "$reports"/* >&2 2>/dev/null; exit 1; }
cd "$build"
# Two at a time: the sanitized programs take two to three times the memory
# and the time of the normal build.
status=0
nice -n 10 ctest --output-on-failure -j2 "$@" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  echo "Sanitizer reports (also in $reports):" >&2
  cat "$reports"/* >&2
  exit 1
fi
exit "$status"
