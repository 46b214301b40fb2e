#!/usr/bin/env bash
# Builds the benchmarks and runs them, then times the terminal calculator,
# calc -p (apcalc) and bc -l on the same 100,000 formulas.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") libbenchmark-dev apcalc bc
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BENCH=ON -DORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target orvel orvel_bench
"$build/orvel_bench" "$@"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The same ten formulas in each calculator's own notation.
orvel=('1+2*3' '(1+2)*(3-4)/5' '2^10-1' 'SIN(0.5)*2' 'SQR(2)' 'X=12.5' 'X*X+3.14159265358979' 'EXP(1)' 'LN(10)' 'ATAN(1)*4')
bc=('1+2*3' '(1+2)*(3-4)/5' '2^10-1' 's(0.5)*2' 'sqrt(2)' 'x=12.5' 'x*x+3.14159265358979' 'e(1)' 'l(10)' 'a(1)*4')
calc=('1+2*3' '(1+2)*(3-4)/5' '2^10-1' 'sin(0.5)*2' 'sqrt(2)' 'x=12.5' 'x*x+3.14159265358979' 'exp(1)' 'ln(10)' 'atan(1)*4')
for name in orvel bc calc; do
  declare -n list="$name"
  for ((i = 0; i < 10000; ++i)); do printf '%s\n' "${list[@]}"; done >"$work/$name.txt"
done
measure() {  # label, command reading the file on stdin
  local start end
  start=$(date +%s.%N)
  eval "$2" >/dev/null 2>&1
  end=$(date +%s.%N)
  printf '%-28s %8.3f s for 100,000 formulas\n' "$1" "$(echo "$end - $start" | bc -l)"
}
echo
measure "orvel --batch" "'$build/orvel' --batch <'$work/orvel.txt'"
measure "calc -p (apcalc)" "calc -p <'$work/calc.txt'"
measure "bc -l" "bc -l <'$work/bc.txt'"
