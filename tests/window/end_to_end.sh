#!/usr/bin/env bash
# The real program under a private X server (run through xvfb-run): a
# formula typed with xdotool, Enter, and the answer read back from the
# window title; then SIGTERM, after which the history must be on disk, and
# a second start ended by SIGHUP, which adds its line.
# Every wait is xdotool's own wait for a condition, bounded by timeout.
set -euo pipefail
orvel="$1"
. "$(dirname "$0")/../../scripts/start_window.sh"
start_window "$orvel"
xdotool type --delay 10 "1+2*3"
xdotool key Return
timeout 60 xdotool search --sync --name '^（答 7\. \)' >/dev/null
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

# So does SIGHUP (the terminal it was started from closes), and the next
# start has read the history back.
start_window "$orvel"
xdotool type --delay 10 "2*4"
xdotool key Return
timeout 60 xdotool search --sync --name '^（答 8\. \)' >/dev/null
kill -HUP "$pid"
wait "$pid"
pid=""
history="$(iconv -f CP932 -t UTF-8 ORVEL.DT1)"
expected=$'1+2*3 ＝ 7.\r\n2*4 ＝ 8.\r'
[ "$history" = "$expected" ] || { echo "history after SIGHUP: $history" >&2; exit 1; }
echo "ok"
