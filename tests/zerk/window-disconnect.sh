#!/usr/bin/env bash
# zerk as a player starts it in its window, asked for a window bigger than the screen: the window
# is fitted to the screen with one log line, a click on "Team 1" joins that team, Escape opens
# the pause menu, and a click on "Disconnect" leaves the match and ends zerk with exit 0.
#
#   window-disconnect.sh ZERK CONTENT    (run on a 1024x576 display by on-virtual-display.sh)
set -euo pipefail
zerk=$1
content=$2
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "window-disconnect: $1; zerk's log:"
  cat "$dir/log"
  exit 1
}
# Waits up to $2 seconds for a log line matching $1.
await() {
  for _ in $(seq $(($2 * 10))); do
    if grep -q "$1" "$dir/log"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || fail "zerk ended before '$1'"
    sleep 0.1
  done
  fail "no '$1' within $2 s"
}

LIBGL_ALWAYS_SOFTWARE=1 "$zerk" --seed 1 --window 1920x1080 --content "$content" \
  --data-dir "$dir/data" >"$dir/log" 2>&1 &
pid=$!
await "does not fit the screen's 1024x576: it opens at 1024x576" 30
await "Baked the nav mesh" 60
sleep 1
window=$(xdotool search --name '^Zerk$' | head -n1)
[ -n "$window" ] || fail "no window named Zerk"
# Where the buttons are drawn, in thousandths of the window (the canvas keeps its 16:9 layout):
# "Team 1", then "Disconnect", the last of the pause menu's four buttons.
at() { xdotool mousemove --window "$window" "$(($1 * 1024 / 1000))" "$(($2 * 576 / 1000))"; }
at 367 517
xdotool click 1
await "joined Team 1" 10
sleep 0.5
xdotool key Escape
sleep 0.5
at 500 569
xdotool click 1
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "zerk still runs 30 s after Disconnect"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "zerk ended with $status"
grep -q "Disconnected from .*; leaving" "$dir/log" || fail "no line about leaving"
echo "window-disconnect: fitted, joined, disconnected, exit 0"
