#!/usr/bin/env bash
# Conversions per second through nginx with one, two and three larkmoor-arcd
# replicas on this machine, and the processor time each conversion takes.
#   deploy/bench-replicas.sh             (after a build; run by hand)
# Environment: CONVERSIONS per run (default 60), CLIENTS at once (default 4:
# one replica with one worker takes five at a time and turns more away),
# WORKERS per replica (default 1), ARCD (the service binary).
# The document is a one-page text, the typical worksheet of a school.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ARCD="${ARCD:-$ROOT/build/bin/larkmoor-arcd}"
CONVERSIONS="${CONVERSIONS:-60}"
CLIENTS="${CLIENTS:-4}"
WORKERS="${WORKERS:-1}"

for tool in nginx curl; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done
[ -x "$ARCD" ] || { echo "bench: $ARCD is missing; build first" >&2; exit 1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/larkmoor-bench.XXXXXX")"
# shellcheck source=deploy/replicas.sh
source "$ROOT/deploy/replicas.sh"
trap 'replicas_stop_all; rm -rf "$WORK"' EXIT

line="Reading along a gentle arc keeps the eye on its line from the first word to the last one"
for _ in $(seq 1 6); do printf '%s. %s. %s. %s.\n\n' "$line" "$line" "$line" "$line"; done >"$WORK/page.txt"

# Processor seconds (user and system) used so far by the given processes.
cpu_seconds() {
    local ticks=0 pid fields
    for pid in "$@"; do
        read -ra fields <"/proc/$pid/stat"
        # Fields 14 and 15 (utime, stime), counted after the name in brackets.
        ticks=$((ticks + fields[13] + fields[14]))
    done
    awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }'
}

run_load() {
    export -f convert public_url
    export WORK NGINX_PORT
    seq 1 "$1" | xargs -P "$CLIENTS" -I{} bash -c 'convert "$WORK/page.txt" "$WORK/out/{}"'
}

replicas_init
printf 'replicas  workers  clients  conversions  seconds  conv/s  cpu-s/conv: service  nginx  failed\n'
for count in 1 2 3; do
    indices=$(seq 1 "$count")
    for i in $indices; do start_replica "$i" --workers "$WORKERS"; done
    # shellcheck disable=SC2086
    start_nginx $indices
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    run_load $((CLIENTS * 2))
    pids=()
    for i in $indices; do pids+=("${REPLICA_PID[$i]}"); done
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    mapfile -t nginx_pids < <(pgrep -P "$NGINX_PID")
    cpu_before="$(cpu_seconds "${pids[@]}")"
    nginx_before="$(cpu_seconds "${nginx_pids[@]}")"
    start="$(date +%s.%N)"
    run_load "$CONVERSIONS"
    end="$(date +%s.%N)"
    cpu_after="$(cpu_seconds "${pids[@]}")"
    nginx_after="$(cpu_seconds "${nginx_pids[@]}")"
    failed="$(grep -L '^201$' "$WORK"/out/*.status | wc -l)"
    awk -v r="$count" -v w="$WORKERS" -v c="$CLIENTS" -v n="$CONVERSIONS" -v t0="$start" -v t1="$end" \
        -v c0="$cpu_before" -v c1="$cpu_after" -v g0="$nginx_before" -v g1="$nginx_after" -v f="$failed" \
        'BEGIN { printf "%8d  %7d  %7d  %11d  %7.1f  %6.2f  %19.3f  %5.3f  %6d\n", r, w, c, n, t1 - t0, n / (t1 - t0), (c1 - c0) / n, (g1 - g0) / n, f }'
    replicas_stop_all
    REPLICA_PID=()
done
printf 'machine: %s cores, load average before the last run %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
