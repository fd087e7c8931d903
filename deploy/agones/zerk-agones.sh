#!/usr/bin/env bash
# Entrypoint of a zerk-server game server under Agones: the SDK's HTTP sidecar
# (localhost:$AGONES_SDK_HTTP_PORT) gives the address players reach; zerk-server's log tells when
# it listens and how many clients it holds, which this script turns into Ready, Health, the
# players counter, Allocated while rooms are open, and Shutdown at the end. SIGTERM (the pod is
# being removed) reaches zerk-server, which drains: no new rooms, the running ones play on until the
# last closes or ZERK_DRAIN_SECONDS pass (inside the pod's termination grace period).
set -euo pipefail
sdk="http://localhost:${AGONES_SDK_HTTP_PORT:-9358}"
call() {
  local body=${3:-}
  [[ -n $body ]] || body='{}'
  curl -fsS -X "$1" -H 'Content-Type: application/json' -d "$body" "$sdk$2" >/dev/null
}
post() { call POST "$@"; }

gameserver=$(curl -fsS "$sdk/gameserver")
address=$(jq -r '.status.address' <<<"$gameserver")
port=$(jq -r '.status.ports[] | select(.name == "game") | .port' <<<"$gameserver")

log=$(mktemp)
zerk-server --listen "0.0.0.0:27500" --public-address "$address:$port" \
  --regions "$ZERK_REGION" --directory "$ZERK_DIRECTORY" --max-clients "$ZERK_MAX_CLIENTS" \
  --max-connections-per-address 8 --stats-interval 2 \
  --drain-seconds "${ZERK_DRAIN_SECONDS:-840}" >"$log" 2>&1 &
server=$!
trap 'kill -TERM $server; wait $server; post /shutdown' TERM

until grep -q "listening on" "$log"; do
  kill -0 $server || { cat "$log"; post /shutdown; exit 1; }
  sleep 0.2
done
post /ready
allocated=false
tail -n +1 -f "$log" | while read -r line; do
  echo "$line"
  # The stats line every 2 s: "[Room Server] N clients, M rooms, ..."
  if [[ $line =~ \[Room\ Server\]\ ([0-9]+)\ clients,\ ([0-9]+)\ rooms ]]; then
    clients=${BASH_REMATCH[1]}
    rooms=${BASH_REMATCH[2]}
    post /health
    call PATCH /v1beta1/counters/players "{\"count\": \"$clients\"}" || true
    # With rooms open the server is Allocated: neither a scale-down nor a fleet update takes it.
    if [[ $rooms -gt 0 && $allocated == false ]]; then post /allocate; allocated=true; fi
    if [[ $rooms -eq 0 && $allocated == true ]]; then post /ready; allocated=false; fi
  fi
done &
wait $server
post /shutdown
