#!/usr/bin/env bash
# zerk as a player starts it in its window, asked for a window bigger than the screen: the window
# is fitted to the screen with one log line; a click on the start screen's Play opens the menu,
# the player logs in by name, opens the create panel and creates a room, which takes them into
# the match; "Team 1" joins that team, Escape opens the pause menu, "Disconnect" leaves the match
# back to the menu (logged in still) with a house ad over it, which the player closes, and the
# menu's Quit ends zerk with exit 0.
#
#   window-menu.sh ZERK CONTENT    (run on a 1024x576 display by on-virtual-display.sh)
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
  echo "window-menu: $1; zerk's log:"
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
await "'StartScreen' is active" 30
sleep 1
window=$(xdotool search --name '^Zerk$' | head -n1)
[ -n "$window" ] || fail "no window named Zerk"
# Where the buttons are drawn, in thousandths of the window (the canvas keeps its 16:9 layout).
at() { xdotool mousemove --window "$window" "$(($1 * 1024 / 1000))" "$(($2 * 576 / 1000))"; }
click() {
  at "$1" "$2"
  xdotool click 1
  sleep 0.5
}
click 500 648 # Play
await "'MainMenu' is active" 10
sleep 0.5
# The name field has focus: replace the offered name.
for _ in $(seq 12); do xdotool key BackSpace; done
xdotool type "Windy"
click 500 611 # Log in
await "Successfully logged in as Windy" 10
await "In the lobby of region" 10
click 219 51  # Create (navigation bar)
click 500 878 # Create (the panel's button)
await "Creating room Room(" 10
await "'Greybox' is active" 60
sleep 1
click 367 517 # Team 1
await "Windy joined Team 1" 10
xdotool key Escape
sleep 0.5
click 500 657 # Disconnect
await "Already logged in" 30
sleep 1
click 500 768 # Close (the house ad shown when the menu opens again after a match)
click 766 51  # Quit (navigation bar)
click 422 565 # Quit (the question's button)
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "zerk still runs 30 s after Quit"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "zerk ended with $status"
echo "window-menu: fitted, start screen, logged in, created, joined, back in the menu, quit"
