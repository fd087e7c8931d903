#!/usr/bin/env bash
# Sets up, builds and plays the game offline: a Team Deathmatch against bots on the first map.
# With a display it opens the game window and plays on; without one it plays one match headless
# at real speed, the local player on the autopilot, printing the kill feed, team changes, the
# victory and the map vote, and exits when the match has ended. Arguments, when given, replace
# the match options and go to zerk as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release zerk zerk-server
match=(--create Offline --mode "Team Deathmatch" --map 0 --duration 0 --bots on --max-players 10)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args=(--headless "${match[@]}" --team 0 --autopilot --matches 1)
else
  args=("${match[@]}")
fi
if [ $# -gt 0 ]; then
  args=("$@")
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then args=(--headless "$@"); fi
fi
exec build/release/apps/zerk/zerk "${args[@]}"
