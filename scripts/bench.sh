#!/usr/bin/env bash
# Measures ORVEL and compares it with calc -p (apcalc) and bc -l:
#   1. the Google Benchmarks of bench/ (formulas through RunCalculation, start-up
#      of the core, saves), five repetitions each;
#   2. the same formulas in each tool's own notation, first checked to give the
#      same values to 10 significant digits in every tool, then timed as
#      100,000 lines through each tool;
#   3. one evaluation from the start of the process (orvel -e 1+2 and its peers);
#   4. full stores against empty ones: a batch that uses variables and user
#      functions, and the start-up, with three data files of 2048 entries
#      against data files holding only what the formulas use.
# Every whole-process figure comes from repeated runs (hyperfine): the median
# wall time with the fastest and slowest run beside it, and the mean CPU time
# (user and system; hyperfine keeps no CPU time per run). Ratios are taken
# within one run of this script, as the machine's speed drifts between runs.
# The results go to standard output and to build-bench/performance.md.
# Usage: scripts/bench.sh [--quick]   (--quick: fewer runs and lines)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/packages.sh" $(cat "$root/scripts/build-packages.txt") libbenchmark-dev apcalc bc hyperfine python3 time
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BENCH=ON -DORVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target orvel orvel_bench
orvel="$build/orvel"

repeats=10000 runs=10 startRuns=100 gbReps=5
if [ "${1:-}" = "--quick" ]; then repeats=1000 runs=3 startRuns=20 gbReps=1; fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
report="$build/performance.md"

# --- The formulas, in each tool's notation (one per line, in the same order).
# Radians, arguments without exact values, and no line that a tool would
# answer with nothing: calc prints an assignment only when asked for the
# variable after it, bc only for an assignment in brackets.
cat >"$work/orvel.mix" <<'EOF'
1+2*3
(1+2)*(3-4)/5
2^10-1
SIN(0.7)*2
COS(1.3)+TAN(0.4)
SQR(2)
X=12.5
X*X+3.14159265358979
EXP(1.5)-LN(10)
ATAN(0.3)*4+1/3
EOF
cat >"$work/calc.mix" <<'EOF'
1+2*3
(1+2)*(3-4)/5
2^10-1
sin(0.7)*2
cos(1.3)+tan(0.4)
sqrt(2)
x=12.5;x
x*x+3.14159265358979
exp(1.5)-ln(10)
atan(0.3)*4+1/3
EOF
cat >"$work/bc.mix" <<'EOF'
1+2*3
(1+2)*(3-4)/5
2^10-1
s(0.7)*2
c(1.3)+s(0.4)/c(0.4)
sqrt(2)
(x=12.5)
x*x+3.14159265358979
e(1.5)-l(10)
a(0.3)*4+1/3
EOF
export BC_LINE_LENGTH=0
run_orvel() { "$orvel" --value --batch <"$1"; }
run_calc() { calc -p <"$1"; }
run_bc() { bc -l <"$1"; }

# Every value to 10 significant digits ("~" marks calc's rounded values, bc
# writes ".5" for 0.5).
normalise() { python3 -c '
import sys
for line in sys.stdin:
    print("%.10g" % float(line.strip().lstrip("~").replace(",", "")))'; }

for tool in orvel calc bc; do
  "run_$tool" "$work/$tool.mix" | normalise >"$work/$tool.values"
done
for tool in calc bc; do
  if ! cmp -s "$work/orvel.values" "$work/$tool.values"; then
    echo "The tools disagree; nothing is timed (orvel, then $tool):" >&2
    diff "$work/orvel.values" "$work/$tool.values" >&2 || true
    exit 1
  fi
done
echo "All three tools print the same $(wc -l <"$work/orvel.values") values to 10 significant digits."

for tool in orvel calc bc; do
  for ((i = 0; i < repeats; ++i)); do cat "$work/$tool.mix"; done >"$work/$tool.lines"
done
lines=$(wc -l <"$work/orvel.lines")

# --- Data folders: "full" has 2048 history lines, user functions and string
# variables and 2046 numeric variables; "empty" only the names the stored mix
# uses. Those come last in the full folder, where a search from the first slot
# meets them latest.
make_data() {  # folder, number of filler entries
  local dir="$1" filler="$2" i
  mkdir -p "$dir"
  { for ((i = 1; i <= filler + 4; ++i)); do printf 'SIN(0.3)*2+%d \x81\x81 1,234.%d\r\n' "$i" "$i"; done; } >"$dir/ORVEL.DT1"
  { for ((i = 1; i <= filler; ++i)); do printf 'UF%d(A;B)=A*B+%d\r\n' "$i" "$i"; done
    printf 'F(X;Y)=X*Y+X\r\nG(Z)=Z^2-1\r\n'; } >"$dir/ORVEL.DT2"
  { printf 'EN= 2.71828182845905\r\nPI= 3.14159265358979\r\n'
    for ((i = 1; i <= filler; ++i)); do printf 'V%d= %d.25\r\n' "$i" "$i"; done
    printf 'X= 1.5\r\nY= 2.5\r\n'
    for ((i = 1; i <= filler; ++i)); do printf '$S%d=%d\r\n' "$i" "$i"; done
    printf '$A=(1+2)\r\n$B=7\r\n'; } >"$dir/ORVEL.DT3"
}
make_data "$work/full" 2044
make_data "$work/empty" 0
cat >"$work/stored.mix" <<'EOF'
F(2;3)+1
Y=G(4)*2
Y+X*2
$A*3
F(Y;X)-G(1)
X=X+1
$B+SQR(Y)
SIN(X)+G(X)
EOF
for ((i = 0; i < repeats; ++i)); do cat "$work/stored.mix"; done >"$work/stored.lines"
storedLines=$(wc -l <"$work/stored.lines")
# Both folders must give the same results, or the comparison is not fair.
full=$(cp -r "$work/full" "$work/check" && "$orvel" --data "$work/check" --batch <"$work/stored.mix" 2>&1)
empty=$(cp -r "$work/empty" "$work/check2" && "$orvel" --data "$work/check2" --batch <"$work/stored.mix" 2>&1)
if [ "$full" != "$empty" ]; then
  echo "Full and empty stores give different results; nothing is timed." >&2
  exit 1
fi
printf '1+2\nquit\n' >"$work/one.bc"

# --- Google Benchmark.
"$build/orvel_bench" --benchmark_repetitions="$gbReps" --benchmark_report_aggregates_only=true \
  --benchmark_format=console | tee "$work/google.txt"

# --- Whole processes.
hf() {  # json file, hyperfine arguments...
  local json="$1"
  shift
  hyperfine --style none --export-json "$json" "$@" >/dev/null
}
hf "$work/peers.json" -w 1 -r "$runs" \
  -n "orvel --batch" "'$orvel' --batch <'$work/orvel.lines'" \
  -n "calc -p" "calc -p <'$work/calc.lines'" \
  -n "bc -l" "bc -l <'$work/bc.lines'"
hf "$work/start.json" -N -w 5 -r "$startRuns" \
  -n "orvel -e 1+2" "'$orvel' -e 1+2" \
  -n "calc -p 1+2" "calc -p 1+2" \
  -n "bc -l (1+2)" "bc -l '$work/one.bc'" \
  -n "orvel --version" "'$orvel' --version"
# The data files are written back at the end of each run, as a user's are.
hf "$work/stores.json" -w 1 -r "$runs" \
  -n "empty stores, --batch" "'$orvel' --data '$work/empty' --batch <'$work/stored.lines'" \
  -n "full stores, --batch" "'$orvel' --data '$work/full' --batch <'$work/stored.lines'"
hf "$work/storestart.json" -N -w 5 -r "$startRuns" \
  -n "empty data files, -e 1+2" "'$orvel' --data '$work/empty' -e 1+2" \
  -n "full data files, -e 1+2" "'$orvel' --data '$work/full' -e 1+2"

summary() {  # title, json, base name for the ratio, lines per run (0: none)
  python3 - "$@" <<'EOF'
import json, statistics, sys
title, path, base, lines = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
results = {r["command"]: r for r in json.load(open(path))["results"]}
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
wall = {name: statistics.median(r["times"]) for name, r in results.items()}
print(f"\n{title}\n")
head = "| command | wall median | wall min–max | CPU mean |"
rule = "|---|---:|---:|---:|"
if lines:
    head += " lines/s (wall) |"
    rule += "---:|"
head += f" wall / {base} | CPU / {base} |"
rule += "---:|---:|"
print(head)
print(rule)
for name, r in results.items():
    row = (f"| {name} | {wall[name] * 1000:.1f} ms | {min(r['times']) * 1000:.1f}–{max(r['times']) * 1000:.1f} ms"
           f" | {cpu[name] * 1000:.1f} ms |")
    if lines:
        row += f" {lines / wall[name]:,.0f} |"
    row += f" {wall[name] / wall[base]:.2f} | {cpu[name] / cpu[base]:.2f} |"
    print(row)
EOF
}
{
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) × $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'),"
  echo "$(free -g | awk '/Mem:/{print $2}') GiB, $(. /etc/os-release && echo "$PRETTY_NAME"), load average $(cut -d' ' -f1-3 /proc/loadavg);"
  echo "$(calc -v 2>/dev/null | head -1 || echo calc), $(bc --version | head -1), $(hyperfine --version)."
  summary "Peers: $lines formulas (the same ten in each notation), $runs runs" "$work/peers.json" "orvel --batch" "$lines"
  summary "One evaluation from the start of the process, $startRuns runs" "$work/start.json" "calc -p 1+2" 0
  summary "Full against empty stores: $storedLines formulas using variables and user functions, $runs runs" \
    "$work/stores.json" "empty stores, --batch" "$storedLines"
  summary "Start-up with full against empty data files, $startRuns runs" "$work/storestart.json" "empty data files, -e 1+2" 0
  echo
  echo "Google Benchmark ($gbReps repetitions; medians where there are several):"
  echo
  echo '```'
  grep -E '^(Benchmark|BM_)' "$work/google.txt" | grep -vE '_(mean|stddev|cv) '
  echo '```'
  printf '\nPeak memory of orvel -e 1+2: %s KB (ru_maxrss).\n' \
    "$( { /usr/bin/time -f '%M' "$orvel" -e 1+2 >/dev/null; } 2>&1 | tail -1)"
} | tee "$report"
