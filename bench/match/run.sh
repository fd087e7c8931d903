#!/usr/bin/env bash
# Usage: run.sh ZERK ZERK_SERVER [CONTENT] [SECONDS]
#   1. A bots-only Team Deathmatch of 12 bots on the first map, headless, as fast as the CPU
#      allows: game seconds per CPU second, frame cost p50/p99, peak memory.
#   2. A 12-combatant room over UDP on loopback at real time (the master client and three
#      autopilot players against zerk-server, bots filling the rest) for SECONDS (default 60):
#      the master's and one other player's bytes per second up and down at the send rate.
set -euo pipefail
zerk=$1
server=$2
content=${3:-$(cd "$(dirname "$0")/../.." && pwd)/content}
seconds=${4:-60}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
common=(--headless --content "$content" --data-dir "$work" --seed 1)
room=(--mode "Team Deathmatch" --map 0 --duration 0 --bots on --max-players 12)

echo "== 12 bots, one match, --time-scale max" >&2
"$zerk" "${common[@]}" --name watcher --profile watcher --create bench "${room[@]}" \
  --time-scale max --matches 1 --summary "$work/solo.json" >"$work/solo.log" 2>&1
grep -E "\[Victory\]|Run cost|\[Zerk\] Network" "$work/solo.log" | sed 's/^/  /'

echo "== 12 combatants over UDP, real time, ${seconds} s" >&2
"$server" --listen 127.0.0.1:0 >"$work/server.log" 2>&1 &
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "zerk-server did not start" >&2; exit 1; }
udp=("${common[@]}" --server "127.0.0.1:$port" --autopilot --quit-after "$seconds")
"$zerk" "${udp[@]}" --name master --profile master --team 0 --create udp "${room[@]}" \
  >"$work/master.log" 2>&1 &
master=$!
for _ in $(seq 200); do grep -q "Joined room udp" "$work/master.log" && break; sleep 0.05; done
pids=()
for who in "p1 1" "p2 0" "p3 1"; do
  set -- $who
  "$zerk" "${udp[@]}" --name "$1" --profile "$1" --team "$2" --join udp >"$work/$1.log" 2>&1 &
  pids+=($!)
done
wait "$master" "${pids[@]}"
echo "  master: $(grep -h "\[Zerk\] Network" "$work/master.log")"
echo "  player: $(grep -h "\[Zerk\] Network" "$work/p1.log")"
echo "  master $(grep -h "Run cost" "$work/master.log")"
