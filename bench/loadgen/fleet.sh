#!/usr/bin/env bash
# One load run against SERVERS zerk-server processes sharing a private Redis directory, each server
# pinned to its own core, Redis on the next, the generator on the rest. Prints the generator's JSON
# and the 1-minute load average before and after, and the rooms each server opened when
# FLEET_LOG_LEVEL=info (the servers log at warning otherwise).
#
#   bench/loadgen/fleet.sh BUILD_DIR SERVERS ROOMS [SECONDS]
#
# BUILD_DIR is a release build (build/release); SERVERS 1 runs one server with no directory.
set -euo pipefail

build=${1:?build directory}
servers=${2:?number of servers}
rooms=${3:?number of 10-client rooms}
seconds=${4:-15}
cores=$(nproc)
if ((servers + 2 > cores)); then
    echo "fleet.sh: $servers servers need at least $((servers + 2)) cores, this machine has $cores" >&2
    exit 2
fi

work=$(mktemp -d)
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    [[ -n ${redis_pid:-} ]] && kill "$redis_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

directory=()
if ((servers > 1)); then
    taskset -c "$servers" redis-server --port 0 --unixsocket "$work/redis.sock" --save '' \
        --logfile "$work/redis.log" &
    redis_pid=$!
    for _ in $(seq 50); do [[ -S $work/redis.sock ]] && break; sleep 0.1; done
    [[ -S $work/redis.sock ]] || { echo "fleet.sh: redis-server did not start" >&2; exit 1; }
    directory=(--directory "unix:$work/redis.sock")
fi

addresses=()
for ((i = 0; i < servers; i++)); do
    port=$((41700 + i))
    taskset -c "$i" "$build/apps/zerk-server/zerk-server" --listen "127.0.0.1:$port" --regions eu \
        "${directory[@]}" --max-connections-per-address 0 --max-clients 10000 \
        --log-level "${FLEET_LOG_LEVEL:-warning}" 2>"$work/server-$i.log" &
    pids+=($!)
    addresses+=("127.0.0.1:$port")
done
sleep 1.5 # every server has published itself and read the others

first=$((servers + (servers > 1 ? 1 : 0)))
threads=$((cores - first))
echo "load before: $(cut -d' ' -f1 /proc/loadavg)" >&2
taskset -c "$first-$((cores - 1))" "$build/bench/loadgen/zerk-loadgen" \
    --server "$(IFS=,; echo "${addresses[*]}")" --rooms "$rooms" --clients-per-room 10 \
    --seconds "$seconds" --threads "$threads" $(printf -- '--server-pid %s ' "${pids[@]}")
echo "load after: $(cut -d' ' -f1 /proc/loadavg)" >&2
for ((i = 0; i < servers; i++)); do
    echo "server $i: $(grep -c "created by" "$work/server-$i.log" || true) rooms created" >&2
done
