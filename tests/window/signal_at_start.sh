#!/usr/bin/env bash
# The real program under a private X server (run through xvfb-run), ended by
# a signal while a message box of its start waits.
#  - Before the start has read the data files (the settings file is a
#    folder, so its message comes first): the program ends by the signal and
#    the data files keep every byte.
#  - After it (a catalogue line the start reports): the program saves as a
#    signal's end does, and ends although its event loop never ran.
# Every wait is for a condition (a window shown, the program ended), checked
# every tenth of a second and bounded at a minute.
set -euo pipefail
orvel="$1"
work="$(mktemp -d)"
pid=""
trap 'if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work"
fail() { echo "$*" >&2; exit 1; }

# Data files as the program writes them.
mkdir "$work/kept"
cd "$work/kept"
ORVEL_INI="$work/none.ini" "$orvel" --data . --define 'F(X)=X*2' -e '1+1' -e 'A=5' </dev/null >/dev/null
for n in 1 2 3; do [ -s "ORVEL.DT$n" ] || fail "no ORVEL.DT$n to start from"; done

# Waits until the program shows `count` windows; fails when it ended first.
wait_for_windows() {
  local count="$1" found
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its message box"
    found="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l || true)"
    [ "$found" -ge "$count" ] && return 0
    sleep 0.1
  done
  fail "no message box"
}
# Waits for the program to end and sets $status; fails when it keeps running.
wait_for_end() {
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || { status=0; wait "$pid" || status=$?; pid=""; return 0; }
    sleep 0.1
  done
  fail "the program still runs after $1"
}
same_files() {
  for n in 1 2 3; do
    cmp -s "$work/kept/ORVEL.DT$n" "ORVEL.DT$n" || fail "$1: ORVEL.DT$n changed"
  done
}

for signal in TERM HUP; do
  run="$work/early-$signal"
  mkdir -p "$run/settings-folder"
  cp "$work"/kept/ORVEL.DT? "$run"
  cd "$run"
  ORVEL_INI="$run/settings-folder" "$orvel" </dev/null 2>/dev/null &
  pid=$!
  wait_for_windows 1
  kill -"$signal" "$pid"
  wait_for_end "SIG$signal before the data files were read"
  [ "$status" -ne 0 ] || fail "SIG$signal before the data files were read: the program ended as if nothing happened"
  same_files "SIG$signal before the data files were read"
done

run="$work/late"
mkdir -p "$run"
cp "$work"/kept/ORVEL.DT? "$run"
cd "$run"
printf '[SOUND]\r\nSOUND_SW=OFF\r\n' >"$run/ORVEL.INI"
# A catalogue in the current folder wins over the shipped one; its only line
# is one the start reports.
printf 'X\r\n' >ORVEL.CSV
ORVEL_INI="$run/ORVEL.INI" "$orvel" </dev/null 2>/dev/null &
pid=$!
wait_for_windows 2  # the main window and the box over it
kill -TERM "$pid"
wait_for_end "SIGTERM after the data files were read"
[ "$status" -eq 0 ] || fail "SIGTERM after the data files were read: status $status"
same_files "SIGTERM after the data files were read"
echo "ok"
