#!/usr/bin/env bash
# The real program under a private X server (run through xvfb-run): a
# formula typed with xdotool, Enter, and the answer read back from the
# window title; then SIGTERM, after which the history must be on disk.
# Every wait is xdotool's own wait for a condition, bounded by timeout.
set -euo pipefail
orvel="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
export ORVEL_INI="$work/ORVEL.INI" XDG_RUNTIME_DIR="$work"
# Voice off, so nothing waits for a sound server.
printf '[SOUND]\r\nSOUND_SW=OFF\r\n' >"$ORVEL_INI"

"$orvel" </dev/null &
pid=$!
window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)"
xdotool windowfocus --sync "$window"
xdotool type --delay 10 "1+2*3"
xdotool key Return
timeout 30 xdotool search --sync --name '^（答 7\. \)' >/dev/null
title="$(xdotool getwindowname "$window")"
expected="（答 7. ) ＯＲＶＥＬ(高級関数電卓) Ver  ＯＲＶＥＬ for Windows95 Ver 3.00"
if [ "$title" != "$expected" ]; then
  echo "title: $title" >&2
  exit 1
fi

# SIGTERM ends the window without its dialog, saving what WRITEDT1..3 ask for.
kill -TERM "$pid"
wait "$pid"
pid=""
history="$(iconv -f CP932 -t UTF-8 ORVEL.DT1)"
[ "$history" = $'1+2*3 ＝ 7.\r' ] || { echo "history: $history" >&2; exit 1; }
echo "ok"
