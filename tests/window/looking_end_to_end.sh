#!/usr/bin/env bash
# The plot window and the result while typing in the real program on a
# private X server (run through xvfb-run): formulas typed without Enter (an
# assignment, a string statement, a new name) leave nothing behind, Enter
# calculates as before, and Ctrl+G opens the plot window named after the
# box's formula. Every wait is xdotool's own wait for a condition.
set -euo pipefail
orvel="$1"
. "$(dirname "$0")/../../scripts/start_window.sh"
start_window "$orvel"
for typed in "Q=5" '$S=1+2' "NEWNAME*2"; do
  xdotool type --delay 10 "$typed"
  xdotool key Escape
done
xdotool type --delay 10 "1+2"
xdotool key Return
timeout 30 xdotool search --sync --name '^（答 3\. \)' >/dev/null

xdotool key Escape
xdotool type --delay 10 "SIN(X)*X"
xdotool key ctrl+g
plot="$(timeout 30 xdotool search --sync --onlyvisible --name '^グラフ: SIN\(X\)\*X$' | head -n1)"
[ -n "$plot" ] || { echo "no plot window" >&2; exit 1; }

# SIGTERM saves what the settings ask for: only the line that was entered,
# and no variable the typing or the plot would have made.
kill -TERM "$pid"
wait "$pid"
pid=""
history="$(iconv -f CP932 -t UTF-8 ORVEL.DT1)"
[ "$history" = $'1+2 ＝ 3.\r' ] || { echo "history: $history" >&2; exit 1; }
variables="$(iconv -f CP932 -t UTF-8 ORVEL.DT3)"
case "$variables" in
  *Q=* | *NEWNAME* | *'$S'* | *X=*) echo "variables: $variables" >&2; exit 1 ;;
esac
echo "ok"
