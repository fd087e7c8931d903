#!/usr/bin/env bash
# Sets up, builds and runs the game offline against bots: in a window when there is a display,
# otherwise a headless match that prints its kill feed and final scoreboard. Arguments go to zerk.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release zerk zerk-server
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args=(--headless "${args[@]}")
fi
exec build/release/apps/zerk/zerk "${args[@]}"
