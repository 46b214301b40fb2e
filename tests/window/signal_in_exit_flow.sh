#!/usr/bin/env bash
# The real program under a private X server (run through xvfb-run): the user
# unticks 変数の記録 in the exit dialog and presses OK; the save then shows a
# box (the history has a second name, so it was written in place after a
# copy), and SIGTERM arrives while it waits. The exit must finish with the user's
# ticks: the variables file stays as it was, whatever the stored ticks say,
# and the program ends. Every wait is bounded.
set -euo pipefail
orvel="$1"
. "$(dirname "$0")/../../scripts/start_window.sh"
fail() { echo "$*" >&2; exit 1; }

# Waits until the program shows `count` windows.
wait_for_windows() {
  local count="$1" found
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended early"
    found="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l || true)"
    [ "$found" -ge "$count" ] && return 0
    sleep 0.1
  done
  fail "no box"
}

cd "$work"
printf '1+1 \x81\x81 2.\r\n' >ORVEL.DT1
ln ORVEL.DT1 also.DT1
printf 'EN= 2.71828182845905\r\nPI= 3.14159265358979\r\nX= 1\r\n' >ORVEL.DT3
variables="$(cat ORVEL.DT3)"
start_window "$orvel"
xdotool type --delay 10 "X=2"
xdotool key Return
timeout 30 xdotool search --sync --pid "$pid" --name '^（答 2\. \)' >/dev/null

# The exit dialog: the third box unticked, then OK.
xdotool key alt+q
wait_for_windows 2
xdotool key Tab Tab space Return
# The save's box.
wait_for_windows 2
kill -TERM "$pid"
status=0
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after SIGTERM"
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "status $status"
[ "$(cat ORVEL.DT3)" = "$variables" ] || fail "the unticked variables were written: $(cat ORVEL.DT3)"
grep -q 'X=2' ORVEL.DT1 || fail "the history was not saved"
[ -f ORVEL.DT1.bak ] || fail "no copy before the history was written in place"
grep -q 'WRITEDT3=0' ORVEL.INI || fail "the ticks were not stored"
echo ok
