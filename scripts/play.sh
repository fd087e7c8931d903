#!/usr/bin/env bash
# Sets up, builds and plays the game. With a display it opens the game window on the start screen
# (the menu leads into a match); without one plain zerk plays one offline Team Deathmatch against
# bots on the first map, headless at real speed, the local player on the autopilot, printing the kill feed, team
# changes, the victory and the map vote, and exits when the match has ended. Arguments, when
# given, go to zerk as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release zerk zerk-server
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  set -- --matches 1
fi
exec build/release/apps/zerk/zerk "$@"
