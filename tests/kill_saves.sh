#!/usr/bin/env bash
# Kills saves of the data files at random instants and checks that the next
# start finds the whole old set or the whole new set, never a mix.
#
#   kill_saves.sh ORVEL terminal COUNT   a --data run that changes all three files
#   kill_saves.sh ORVEL window COUNT     the window's save on SIGTERM (run under
#                                        xvfb-run), which changes two of them
#
# The old set is made by the program itself; the new set by one save that is
# not killed. Each round restores the old set, starts the save, sends SIGKILL
# after a random part of the time a whole save takes, and lets a start that
# changes nothing (a --data run without input) settle the folder. The last
# line counts the rounds by what they left.
set -euo pipefail
orvel="$(realpath "$1")"
mode="$2"
count="${3:-20}"
work="$(mktemp -d)"
pid=""
trap 'if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work" ORVEL_INI="$work/ORVEL.INI" HOME="$work"
printf '[SOUND]\r\nSOUND_SW=OFF\r\n' >"$ORVEL_INI"
fail() { echo "kill_saves: $*" >&2; exit 1; }

# The old set: a long history, functions and variables, written as the
# program writes them.
mkdir "$work/old"
for i in $(seq 1500); do echo "$i*3+1"; done >"$work/history.txt"
echo 'B=7' >>"$work/history.txt"
"$orvel" --data "$work/old" --define 'F(X)=X*2' --define 'H(X)=X+3' --batch <"$work/history.txt" >/dev/null
for n in 1 2 3; do [ -s "$work/old/ORVEL.DT$n" ] || fail "no old ORVEL.DT$n"; done

restore() {
  rm -rf "$work/data"
  cp -r "$work/old" "$work/data"
}

# One save: started in the background, $pid set; `run_save` returns at once.
if [ "$mode" = terminal ]; then
  printf 'A=1+1\n2*3\n$S="text"\n' >"$work/input.txt"
  run_save() {
    "$orvel" --data "$work/data" --define 'G(X)=X+1' --batch <"$work/input.txt" >/dev/null 2>&1 &
    pid=$!
  }
  # The part of a run that a kill should hit: all of it.
  begin_save() { :; }
elif [ "$mode" = window ]; then
  run_save() {
    (cd "$work/data" && exec "$orvel" </dev/null >/dev/null 2>&1) &
    pid=$!
    local window
    window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)"
    xdotool windowfocus --sync "$window"
    xdotool type --delay 5 "A=1+1"
    xdotool key Return
    timeout 30 xdotool search --sync --pid "$pid" --name '^（答 2\. \)' >/dev/null
  }
  # The window saves on SIGTERM: the kill falls after it.
  begin_save() { kill -TERM "$pid"; }
else
  fail "mode: terminal or window"
fi

# The new set, and how long a whole save takes (in microseconds).
restore
run_save
start=$(date +%s%N)
begin_save
wait "$pid" || fail "the save that is not killed failed"
pid=""
span=$(( ($(date +%s%N) - start) / 1000 ))
[ "$span" -gt 0 ] || span=1000
rm -rf "$work/new"
cp -r "$work/data" "$work/new"
changed=0
for n in 1 2 3; do cmp -s "$work/old/ORVEL.DT$n" "$work/new/ORVEL.DT$n" || changed=$((changed + 1)); done
[ "$changed" -ge 2 ] || fail "the save changes only $changed file(s): nothing to mix"

same_set() {
  for n in 1 2 3; do cmp -s "$work/$1/ORVEL.DT$n" "$work/data/ORVEL.DT$n" || return 1; done
}
old=0 new=0 caught=0
for round in $(seq "$count"); do
  restore
  run_save
  begin_save
  # A random instant within (and a little past) a whole save. The window's
  # save is a small part of its end, right after SIGTERM: its instants are
  # drawn closer to the signal (the product of two draws).
  delay=$(( (RANDOM * 32768 + RANDOM) % (span + span / 5 + 1) ))
  if [ "$mode" = window ]; then delay=$(( delay * ((RANDOM * 32768 + RANDOM) % (span + 1)) / span )); fi
  sleep "$(printf '0.%06d' "$delay")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  # A save caught on its way leaves its temporaries or its journal.
  if [ -n "$(find "$work/data" -name '.ORVEL.DT*.~*' -o -name '.ORVEL.journal*')" ]; then
    caught=$((caught + 1))
  fi
  # The next start, which changes nothing, settles the folder.
  "$orvel" --data "$work/data" --batch </dev/null >/dev/null 2>"$work/next.err" ||
    fail "round $round: the next start failed: $(cat "$work/next.err")"
  if same_set old; then old=$((old + 1))
  elif same_set new; then new=$((new + 1))
  else
    for n in 1 2 3; do
      state="neither"
      cmp -s "$work/old/ORVEL.DT$n" "$work/data/ORVEL.DT$n" && state="old"
      cmp -s "$work/new/ORVEL.DT$n" "$work/data/ORVEL.DT$n" && state="new"
      echo "ORVEL.DT$n: $state" >&2
    done
    fail "round $round (killed after ${delay} us of ${span}): a mixed set"
  fi
  leftovers="$(find "$work/data" -name '.ORVEL.DT*.~*' -o -name '.ORVEL.journal*' | wc -l)"
  [ "$leftovers" -eq 0 ] || fail "round $round: temporaries or a journal left after the next start"
done
echo "$mode: $count kills, $old left the old set, $new the new set, 0 mixed; $caught caught a save on its way"
