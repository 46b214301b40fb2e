#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehavior-
# Sanitizer and runs each for the given number of seconds (default 60).
# A second argument picks the targets (a pattern, default every one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
pattern="${2:-*}"
"$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") clang libclang-rt-dev
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_TESTS=OFF -DORVEL_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$build"

# The longest input of each target: room for its seeds past the limits
# (2,049 lines or tokens, 2,048 brackets, long lines).
max_len() {
  case "$1" in
    DataFileFuzz) echo 40000 ;;
    FormulaFuzz | SettingsFuzz) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

for target in "$build"/$pattern; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="$(basename "$target")"
  case "$name" in *Fuzz) ;; *) continue ;; esac
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # The hand-made seeds and the committed corpus of earlier campaigns.
  for start in "$root/fuzz/seeds/$name" "$root/fuzz/corpus/$name"; do
    [ -d "$start" ] && cp -n "$start"/* "$corpus"/ 2>/dev/null || true
  done
  dict=()
  [ -f "$root/fuzz/dict/$name.dict" ] && dict=(-dict="$root/fuzz/dict/$name.dict")
  echo "== $name for ${seconds}s"
  # Every target runs even when one finds something; its input lands in the
  # build folder and the script ends with a failure.
  if ! (cd "$root" && "$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" -max_len="$(max_len "$name")" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/$name-" \
        >"$build/$name.log" 2>&1); then
    failed=1
    echo "!! $name found a fault; see $build/$name.log"
  fi
  tail -n 6 "$build/$name.log"
done
exit "${failed:-0}"
