#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each in turn, one process at a time.
#
#   scripts/fuzz.sh [--ubsan] [--runs N] [--max-len N] [--merge] [SECONDS] [PATTERN]
#
# SECONDS (default 60) bounds each target's time, --runs N its number of
# runs (the first limit reached ends it); PATTERN picks the targets (default
# every one). The targets are built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/; with --ubsan with
# UndefinedBehaviorSanitizer alone in build-fuzz-ubsan/, several times faster
# and meant for long campaigns. --max-len N caps every target's input length
# (the seeds longer than that are cut, so it leaves the limits to a run
# without it). --merge folds each target's campaign corpus
# into fuzz/corpus/NAME afterwards, keeping only inputs that add coverage.
# FUZZ_KEEP_LEN (default 256) is the longest input kept there.
# FUZZ_NICE (default 10) is the niceness of the fuzzer, FUZZ_TIMEOUT
# (default 30) the seconds one input may take before it counts as a hang:
# wall time, so on a busy machine it has to leave room.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sanitizers="address,undefined"
build="$root/build-fuzz"
runs=""
cap=""
merge=0
while [ $# -gt 0 ]; do
  case "$1" in
    --ubsan) sanitizers="undefined"; build="$root/build-fuzz-ubsan"; shift ;;
    --runs) runs="$2"; shift 2 ;;
    --runs=*) runs="${1#--runs=}"; shift ;;
    --max-len) cap="$2"; shift 2 ;;
    --max-len=*) cap="${1#--max-len=}"; shift ;;
    --merge) merge=1; shift ;;
    --) shift; break ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
seconds="${1:-60}"
pattern="${2:-*}"
"$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") clang libclang-rt-dev

targets=()
for source in "$root"/fuzz/*.cpp; do
  name="$(basename "$source" .cpp)"
  # shellcheck disable=SC2053
  [[ "$name" == $pattern ]] && targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no target matches $pattern" >&2; exit 2; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_TESTS=OFF -DORVEL_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=$sanitizers,fuzzer-no-link -fno-sanitize-recover=undefined" >/dev/null
# Only the targets and the libraries under them: the window is not needed.
nice -n 5 cmake --build "$build" --parallel 2 --target "${targets[@]}"

# The longest input of each target: room for its seeds past the limits
# (2,049 lines or tokens, 2,048 brackets, long lines). The time an input
# takes lowers how often it is picked for mutation
# (-entropic_scale_per_exec_time), so the large seeds are mutated now and
# then rather than on most runs.
max_len() {
  [ -n "$cap" ] && { echo "$cap"; return; }
  case "$1" in
    DataFileFuzz) echo 40000 ;;
    FormulaFuzz | SettingsFuzz) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

limit=(-max_total_time="$seconds")
[ -n "$runs" ] && limit+=(-runs="$runs")
for name in "${targets[@]}"; do
  target="$build/$name"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # The hand-made seeds and the committed corpus of earlier campaigns.
  for start in "$root/fuzz/seeds/$name" "$root/fuzz/corpus/$name"; do
    [ -d "$start" ] && cp -n "$start"/* "$corpus"/ 2>/dev/null || true
  done
  dict=()
  [ -f "$root/fuzz/dict/$name.dict" ] && dict=(-dict="$root/fuzz/dict/$name.dict")
  echo "== $name ($sanitizers) for ${seconds}s${runs:+ or $runs runs}"
  # Every target runs even when one finds something; its input lands in the
  # build folder and the script ends with a failure.
  if ! (cd "$root" && nice -n "${FUZZ_NICE:-10}" "$target" "$corpus" "${dict[@]}" "${limit[@]}" \
        -max_len="$(max_len "$name")" -entropic_scale_per_exec_time=1 -timeout="${FUZZ_TIMEOUT:-30}" \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/$name-" \
        >"$build/$name.log" 2>&1); then
    failed=1
    echo "!! $name found a fault; see $build/$name.log"
  fi
  tail -n 8 "$build/$name.log"

  if [ "$merge" = 1 ]; then
    # A fresh minimal set from the committed corpus and the campaign's,
    # without the seeds (they stay in fuzz/seeds). Longer inputs are cut to
    # FUZZ_KEEP_LEN bytes (default 256) so that the committed corpora stay
    # small; the seeds keep the long ones.
    merged="$(mktemp -d)"
    mkdir -p "$root/fuzz/corpus/$name"
    nice -n "${FUZZ_NICE:-10}" "$target" -merge=1 -max_len="${FUZZ_KEEP_LEN:-256}" -timeout="${FUZZ_TIMEOUT:-30}" \
      "$merged" "$root/fuzz/corpus/$name" "$corpus" >"$build/$name.merge.log" 2>&1 || true
    if [ -d "$root/fuzz/seeds/$name" ]; then
      for seed in "$root/fuzz/seeds/$name"/*; do
        rm -f "$merged/$(sha1sum <"$seed" | cut -d' ' -f1)"
      done
    fi
    if [ -n "$(ls -A "$merged")" ]; then
      rm -f "$root/fuzz/corpus/$name"/*
      cp "$merged"/* "$root/fuzz/corpus/$name"/
    fi
    rm -rf "$merged"
    echo "   fuzz/corpus/$name: $(ls "$root/fuzz/corpus/$name" | wc -l) inputs, $(cat "$root/fuzz/corpus/$name"/* | wc -c) bytes"
  fi
done
exit "${failed:-0}"
