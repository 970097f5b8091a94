#!/usr/bin/env bash
# A school's conversion server on loopback: nginx with the example
# configuration in front of three larkmoor-arcd replicas that share one data
# folder. 60 conversions from several clients at once; one replica is killed
# with SIGKILL while it converts and started again while the others convert.
#   deploy/loopback-test.sh      (after a build; ARCD=path overrides the binary)
# Checks:
#   - every 201 holds a valid PDF, a unique id and previews that nginx and
#     every running replica serve, whichever replica made them;
#   - the only failures are conversions in flight on the killed replica, each
#     a clean JSON error from nginx, never sent on to a second replica;
#   - a replica starting up leaves the other replicas' uploads in progress alone;
#   - two replicas clearing expired files from the shared folder at once
#     remove exactly the expired ones;
#   - the restarted replica takes conversions again;
#   - each request nginx passed on is one line of its replica's log, under
#     nginx's request id, which the answer carries in x-request-id;
#   - a replica stopped with SIGTERM while it converts closes its port at
#     once (nginx sends the next upload elsewhere) and answers every
#     conversion it holds with 201;
#   - each replica's /metrics counts what it converted; nginx keeps /metrics
#     to itself and passes /healthz only to this machine;
#   - /healthz turns 503 and uploads 507 when the data folder's disk is
#     nearly full, and back to 200 once there is room (on a small tmpfs,
#     skipped when this machine does not let the test mount one);
#   - the systemd unit passes systemd-analyze verify (when it is installed).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ARCD="${ARCD:-$ROOT/build/bin/larkmoor-arcd}"
CLIENTS=6
JOBS=60
VICTIM=2
STOP_JOBS=9

for tool in nginx curl pdfinfo; do
    command -v "$tool" >/dev/null || { echo "loopback test: $tool is missing (./zivo installs it)" >&2; exit 1; }
done
[ -x "$ARCD" ] || { echo "loopback test: $ARCD is missing; build first (./zivo test)" >&2; exit 1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/larkmoor-loopback.XXXXXX")"
# shellcheck source=deploy/replicas.sh
source "$ROOT/deploy/replicas.sh"
LOAD_PID=""
SLOW_PID=""
MOUNTED_SMALL=""

cleanup() {
    local code=$?
    for pid in $LOAD_PID $SLOW_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    replicas_stop_all
    [ -z "$MOUNTED_SMALL" ] || umount "$MOUNTED_SMALL" 2>/dev/null || true
    if [ "$code" -ne 0 ]; then
        for log in "$WORK"/logs/*.log "$WORK/nginx/error.log"; do
            [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
        done >&2
    fi
    rm -rf "$WORK"
    exit "$code"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "loopback test FAILED: $*" >&2
    exit 1
}

say() { printf '[%5ss] %s\n' "$SECONDS" "$*"; }

verify_unit() {
    if ! command -v systemd-analyze >/dev/null; then
        say "systemd-analyze is not installed: unit not verified"
        return
    fi
    # verify wants the program to exist: the unit as installed, with this build's binary.
    mkdir -p "$WORK/systemd"
    sed "s#^ExecStart=/usr/bin/larkmoor-arcd #ExecStart=$ARCD #" "$ROOT/deploy/systemd/larkmoor-arcd@.service" \
        >"$WORK/systemd/larkmoor-arcd@8701.service"
    grep -q "^ExecStart=$ARCD " "$WORK/systemd/larkmoor-arcd@8701.service" || fail "the unit's ExecStart line changed"
    local said
    said="$(cd "$WORK/systemd" && systemd-analyze verify ./larkmoor-arcd@8701.service 2>&1)" ||
        fail "systemd-analyze verify: $said"
    [ -z "$said" ] || fail "systemd-analyze verify warns: $said"
    say "systemd unit verified"
}

# Documents of every text kind, from a few lines to several pages, so that
# conversions take long enough to be caught in flight.
make_documents() {
    mkdir -p "$WORK/docs" "$WORK/jobs"
    local i p line
    line="Reading along a gentle arc keeps the eye on its line from the first word to the last one"
    for i in $(seq 1 "$JOBS"); do
        local paragraphs=$((2 + (i * 7) % 23)) text=""
        for p in $(seq 1 "$paragraphs"); do
            text+="$line, paragraph $p of document $i. $line. $line. $line. $line."$'\n\n'
        done
        case $((i % 3)) in
        0) printf '# Document %d\n\n%s' "$i" "$text" >"$WORK/docs/$i.md" ;;
        1) printf '<html><body><h1>Document %d</h1><p>%s</p></body></html>' "$i" "${text//$'\n\n'/</p><p>}" \
               >"$WORK/docs/$i.html" ;;
        2) printf '%s' "$text" >"$WORK/docs/$i.txt" ;;
        esac
    done
    # Books for the graceful stop: long enough to be caught converting.
    for i in $(seq 1 "$STOP_JOBS"); do
        for p in $(seq 1 1000); do echo "$line, book $i, paragraph $p. $line. $line."; echo; done >"$WORK/docs/book$i.txt"
    done
    # The slow upload's document: 60 lines, one every 0.2 s.
    for p in $(seq 1 30); do echo "$line, slow paragraph $p."; echo; done >"$WORK/docs/slow.txt"
}

# slow_upload ADDRESS FILE OUT: the conversion request of convert, written
# a line every 0.2 s, so that the upload stays open for about 12 s; writes
# OUT.status, .headers and .body like convert.
slow_upload() {
    local address="$1" file="$2" out="$3" boundary="larkmoorslowupload" head tail length line
    head=""
    for line in font_size=16.0 arc_radius=425.0 line_spacing=1.6 page_width=75.0 font=sans; do
        head+="--$boundary"$'\r\n'"Content-Disposition: form-data; name=\"${line%%=*}\""$'\r\n\r\n'"${line#*=}"$'\r\n'
    done
    head+="--$boundary"$'\r\n'"Content-Disposition: form-data; name=\"file\"; filename=\"slow.txt\""$'\r\n'
    head+="Content-Type: text/plain"$'\r\n\r\n'
    tail=$'\r\n'"--$boundary--"$'\r\n'
    length=$((${#head} + $(wc -c <"$file") + ${#tail}))
    exec 7<>"/dev/tcp/${address%:*}/${address##*:}"
    printf 'POST /api/v1/documents HTTP/1.1\r\nHost: %s\r\nContent-Type: multipart/form-data; boundary=%s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
        "$address" "$boundary" "$length" "$head" >&7
    while IFS= read -r line; do
        printf '%s\n' "$line" >&7
        sleep 0.2
    done <"$file"
    printf '%s' "$tail" >&7
    cat <&7 >"$out.response"
    exec 7<&-
    # The answer's head ends at the first empty line; the body is the rest.
    sed -n '1,/^\r$/p' "$out.response" >"$out.headers"
    tail -c +$(($(wc -c <"$out.headers") + 1)) "$out.response" >"$out.body"
    sed -n '1s/^HTTP\/1\.1 \([0-9]*\).*/\1/p' "$out.headers" >"$out.status"
}

finished() { find "$WORK/jobs" -name '*.status' -size +0 | wc -l; }

# wait_until SECONDS COMMAND...: polls the condition every 50 ms.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

at_least_finished() { [ "$(finished)" -ge "$1" ] || ! kill -0 "$LOAD_PID" 2>/dev/null; }
# Requests replica $1 has in hand: nginx opens a connection for each.
in_hand() { ss -Htn state established "( sport = :${REPLICA_PORT[$1]} )" | grep -c . || true; }
converting() { [ "$(in_hand "$1")" -gt 0 ]; }
# The uploads replica $1 is writing now (nginx hands over a whole upload in
# milliseconds; the slow one stays open for writing for seconds). One fork
# per look: this machine may be busy.
writing() {
    local pid="${REPLICA_PID[$1]}" fd file key value
    while read -r fd file; do
        while read -r key value; do
            # The access mode is the octal flags' last digit: 1 write only, 2 read and write.
            [[ "$key" == flags: && "$value" == *[12] ]] && echo "$file"
        done <"/proc/$pid/fdinfo/$fd" 2>/dev/null
    done < <(find "/proc/$pid/fd" -lname "$WORK/data/uploads/*.upload" -printf '%f %l\n' 2>/dev/null)
    return 0
}
slow_upload_in_progress() {
    local first
    first="$(writing 1)"
    [ -n "$first" ] || return 1
    sleep 0.5
    [[ $'\n'"$(writing 1)"$'\n' == *$'\n'"$first"$'\n'* ]]
}
log_line() { grep "^$1 [0-9a-f]* POST " "$WORK/nginx/access.log" | tail -n 1; }
request_id() { log_line "$1" | cut -d' ' -f2; }
served_by() { log_line "$1" | sed -n 's/.* \[\([^]]*\)\] \[[^]]*\] [0-9.]*$/\1/p'; }

run_load() {
    export -f convert public_url
    export WORK NGINX_PORT
    seq 1 "$JOBS" | xargs -P "$CLIENTS" -I{} bash -c 'convert "$(ls "$WORK"/docs/{}.*)" "$WORK/jobs/{}"'
}

# fetch_previews WHAT ADDRESS...: each address answers 200 with a PNG
# (one curl for all of them: this machine may be busy).
fetch_previews() {
    local what="$1" n=0 args=() address got magic
    shift
    for address in "$@"; do
        n=$((n + 1))
        args+=(-o "$WORK/preview$n.png" "$address")
    done
    mapfile -t got < <(curl -sS --max-time 60 -w '%{http_code} %{content_type}\n' "${args[@]}" 2>&1)
    for n in $(seq 1 $#); do
        [ "${got[$((n - 1))]:-}" = "200 image/png" ] || fail "$what: ${!n} answered ${got[$((n - 1))]:-nothing}"
        LC_ALL=C read -r -N 4 magic <"$WORK/preview$n.png" || true
        [ "$magic" = $'\x89PNG' ] || fail "$what: ${!n} is not a PNG"
    done
}

# check_conversion OUT WHAT: a 201 answer holds a PDF, a new id and previews
# that nginx and every running replica serve.
check_conversion() {
    local out="$1" what="$2"
    local id route i addresses=()
    pdfinfo "$out.body" >/dev/null 2>&1 || fail "$what: the 201 body is not a valid PDF"
    id="$(header x-document-id "$out.headers")"
    [[ "$id" =~ ^[0-9a-f]{32}$ ]] || fail "$what: document id '$id'"
    echo "$id" >>"$WORK/ids"
    for route in "$(header x-original-preview-path "$out.headers")" "$(header x-translated-preview-path "$out.headers")"; do
        [[ "$route" == "$(public_url)/previews/$id."* ]] || fail "$what: preview address '$route' is not nginx's"
        addresses+=("$route")
        for i in "${!REPLICA_PID[@]}"; do
            [ -n "${REPLICA_PID[$i]}" ] && addresses+=("http://$(replica_address "$i")${route#"$(public_url)"}")
        done
    done
    fetch_previews "$what" "${addresses[@]}"
}

verify_unit
make_documents
replicas_init
for r in 1 2 3; do start_replica "$r"; done
start_nginx 1 2 3
victim="$(replica_address "$VICTIM")"
say "nginx on $(public_url), replicas on $(replica_address 1) $(replica_address 2) $(replica_address 3)"

run_load &
LOAD_PID=$!

# Kill the victim a third of the way through, while it converts.
wait_until 120 at_least_finished $((JOBS / 3)) || fail "the first conversions did not finish"
in_flight="a conversion in hand"
wait_until 30 converting "$VICTIM" || in_flight="nothing in hand"
stop_replica "$VICTIM" KILL
say "replica $VICTIM killed with SIGKILL after $(finished) conversions, with $in_flight"

# Restart it two thirds of the way through, while a slow upload to another
# replica is being written to the shared uploads folder.
wait_until 120 at_least_finished $((2 * JOBS / 3)) || fail "the conversions stalled after the kill"
slow_upload "$(replica_address 1)" "$WORK/docs/slow.txt" "$WORK/slow" &
SLOW_PID=$!
wait_until 30 slow_upload_in_progress || fail "the slow upload did not start"
start_replica "$VICTIM"
say "replica $VICTIM started again after $(finished) conversions, during a slow upload to replica 1"

wait "$LOAD_PID" || fail "the clients did not all finish"
LOAD_PID=""
wait "$SLOW_PID" || true
SLOW_PID=""
if [ "$(cat "$WORK/slow.status" 2>/dev/null)" != "201" ]; then
    fail "an upload in progress on replica 1 failed while replica $VICTIM started: $(head -c 300 "$WORK/slow.body")"
fi
check_conversion "$WORK/slow" "the slow upload"
say "the upload in progress on replica 1 survived the restart"

created=0
failed=0
for i in $(seq 1 "$JOBS"); do
    out="$WORK/jobs/$i"
    status="$(cat "$out.status")"
    upstreams="$(served_by "$i")"
    [ -n "$upstreams" ] || fail "conversion $i ($status) is not in nginx's log"
    if [ "$status" = "201" ]; then
        created=$((created + 1))
        check_conversion "$out" "conversion $i"
        # Passed on only after a refused connection, and only away from the victim.
        [[ "$upstreams" != *", "* || "${upstreams%, *}" == "$victim" ]] ||
            fail "conversion $i went to several replicas: $upstreams"
    else
        failed=$((failed + 1))
        [ "$status" = "502" ] || fail "conversion $i failed with $status: $(cat "$out.body" "$out.curl")"
        [ "$upstreams" = "$victim" ] || fail "conversion $i failed on $upstreams, not on the killed replica"
        grep -q '^{"errors":\[".*"\]}$' "$out.body" || fail "conversion $i failed without an errors list"
    fi
done
[ "$failed" -le "$CLIENTS" ] || fail "$failed conversions failed, more than were in flight"
[ "$(sort "$WORK/ids" | uniq -d | wc -l)" -eq 0 ] || fail "two conversions got the same id"
say "$created conversions answered 201 with valid PDFs and previews; $failed in flight on the killed replica failed cleanly"

# The restarted replica is tried again once nginx's fail_timeout is over.
again=""
for attempt in $(seq 1 40); do
    convert "$WORK/docs/1.html" "$WORK/jobs/again$attempt"
    if [ "$(cat "$WORK/jobs/again$attempt.status")" = "201" ] && [ "$(served_by "again$attempt")" = "$victim" ]; then
        check_conversion "$WORK/jobs/again$attempt" "conversion after the restart"
        again="$attempt"
        break
    fi
    sleep 0.5
done
[ -n "$again" ] || fail "the restarted replica took no conversion"
say "the restarted replica converted again (attempt $again)"

# One log line per request that nginx passed on, under nginx's request id.
for i in $(seq 1 "$JOBS"); do
    out="$WORK/jobs/$i"
    [ "$(cat "$out.status")" = "201" ] || continue
    id="$(request_id "$i")"
    [ "$(header x-request-id "$out.headers")" = "$id" ] || fail "conversion $i answered without its request id $id"
    lines="$(cat "$WORK"/logs/replica*.log | grep -c "request: id=$id POST /api/v1/documents status=201 " || true)"
    [ "$lines" = "1" ] || fail "conversion $i (request id $id) is in the replicas' logs $lines times"
done
say "each of the $created conversions is one line of its replica's log, under nginx's request id"

# Monitoring: each replica counts what it made; nginx keeps /metrics inside.
# What nginx saw replica 1 make: 201s whose last upstream was replica 1.
made_by_first="$(awk -v first="$(replica_address 1)" '$3 == "POST" && $5 == "201" {
    upstreams = $0; sub(/^[^[]*\[/, "", upstreams); sub(/\].*/, "", upstreams)
    n = split(upstreams, tried, ", "); if (tried[n] == first) made++
} END { print made + 0 }' "$WORK/nginx/access.log")"
metrics="$(curl -sS --max-time 30 "http://$(replica_address 1)/metrics")" || fail "replica 1 has no /metrics"
counted="$(echo "$metrics" | sed -n 's/^larkmoor_arcd_uploads_total{kind="[a-z_]*",result="created"} //p' |
    awk '{ n += $1 } END { print n + 0 }')"
# The slow upload went to replica 1 directly, past nginx.
[ "$counted" = "$((made_by_first + 1))" ] ||
    fail "replica 1's metrics count $counted conversions, nginx saw it make $made_by_first (and the slow upload)"
for series in larkmoor_arcd_conversions_waiting larkmoor_arcd_workers_busy larkmoor_arcd_data_free_bytes \
    'larkmoor_arcd_upload_duration_seconds_bucket{le="+Inf"}'; do
    echo "$metrics" | grep -qF "$series " || fail "replica 1's metrics lack $series"
done
[ "$(curl -sS -o /dev/null -w '%{http_code}' "$(public_url)/metrics")" = "404" ] || fail "nginx passes /metrics on"
[ "$(curl -sS -o /dev/null -w '%{http_code}' "$(public_url)/healthz")" = "200" ] || fail "nginx's /healthz is not 200"
say "replica 1's metrics count its $counted conversions; nginx keeps /metrics inside"

# A graceful stop: SIGTERM to a replica with conversions in hand.
total_in_hand() {
    local i n=0 v
    for i in 1 2 3; do
        v="$(curl -sS --max-time 10 "http://$(replica_address "$i")/metrics" |
            sed -n 's/^larkmoor_arcd_uploads_in_hand //p')"
        n=$((n + ${v:-0}))
    done
    echo "$n"
}
in_hand_of() { curl -sS --max-time 10 "http://$(replica_address "$1")/metrics" | sed -n 's/^larkmoor_arcd_uploads_in_hand //p'; }
all_in_hand() { [ "$(total_in_hand)" -ge "$STOP_JOBS" ] || [ "$(finished_stops)" -gt 0 ]; }
finished_stops() { find "$WORK/jobs" -name 'stop*.status' -size +0 | wc -l; }
port_closed() { ! (: <"/dev/tcp/127.0.0.1/${REPLICA_PORT[$1]}") 2>/dev/null; }
stop_pids=()
for i in $(seq 1 "$STOP_JOBS"); do
    convert "$WORK/docs/book$i.txt" "$WORK/jobs/stop$i" &
    stop_pids+=($!)
done
wait_until 120 all_in_hand || fail "the books for the graceful stop never reached the replicas"
target=1
for i in 2 3; do [ "$(in_hand_of "$i")" -gt "$(in_hand_of "$target")" ] && target="$i"; done
held="$(in_hand_of "$target")"
[ "${held:-0}" -gt 0 ] || fail "every book was converted before the stop could begin"
[ "$(finished_stops)" -eq 0 ] || say "note: a book was converted before the stop began"
target_pid="${REPLICA_PID[$target]}"
kill -TERM "$target_pid"
wait_until 30 port_closed "$target" || fail "replica $target still takes connections after SIGTERM"
draining="no longer"
kill -0 "$target_pid" 2>/dev/null && draining="still"
# nginx finds the port closed and sends the next upload to another replica.
convert "$WORK/docs/1.html" "$WORK/jobs/during-stop"
[ "$(cat "$WORK/jobs/during-stop.status")" = "201" ] ||
    fail "an upload during the stop failed: $(cat "$WORK/jobs/during-stop.body")"
for pid in "${stop_pids[@]}"; do wait "$pid" || true; done
for i in $(seq 1 "$STOP_JOBS"); do
    [ "$(cat "$WORK/jobs/stop$i.status")" = "201" ] ||
        fail "book $i failed during the graceful stop: $(cat "$WORK/jobs/stop$i.status") $(head -c 300 "$WORK/jobs/stop$i.body")"
    pdfinfo "$WORK/jobs/stop$i.body" >/dev/null 2>&1 || fail "book $i's answer is not a PDF"
done
wait "$target_pid" || fail "replica $target exited with $? after SIGTERM"
REPLICA_PID[target]=""
grep -q "port closed; answering the [0-9]* uploads in hand first" "$WORK/logs/replica$target.log" ||
    fail "replica $target did not say it finishes what it holds"
say "SIGTERM to replica $target holding $held of $STOP_JOBS books: port closed at once (the replica $draining converting), every book answered 201"
start_replica "$target"

# A nearly full data folder: /healthz says so, uploads get 507, and both recover.
SMALL="$WORK/small"
mkdir -p "$SMALL"
mounted=""
if mount -t tmpfs -o size=24m larkmoor-loopback "$SMALL" 2>/dev/null; then
    mounted="a 24 MB tmpfs"
elif truncate -s 24M "$WORK/small.img" && mkfs.ext4 -q -F "$WORK/small.img" >/dev/null 2>&1 &&
    mount -o loop "$WORK/small.img" "$SMALL" 2>/dev/null; then
    mounted="a 24 MB loop-mounted image"
fi
if [ -z "$mounted" ]; then
    say "SKIPPED the full data folder: this machine lets the test mount neither a tmpfs nor a loop image"
else
    MOUNTED_SMALL="$SMALL"
    REPLICA_DATA[6]="$SMALL"
    launch_replica 6 --max-upload-mb 4 --keep-free-mb 8
    await_replica 6
    small="http://$(replica_address 6)"
    health() { curl -sS -o "$WORK/health.body" -w '%{http_code}' "$small/healthz"; }
    [ "$(health)" = "200" ] || fail "/healthz on the empty $mounted: $(cat "$WORK/health.body")"
    free_kb="$(df -k --output=avail "$SMALL" | tail -n 1)"
    head -c "$(((free_kb - 6 * 1024) * 1024))" /dev/zero >"$SMALL/filler" || fail "could not fill $mounted"
    [ "$(health)" = "503" ] || fail "/healthz on a nearly full data folder answered $(health)"
    grep -q "storage is nearly full" "$WORK/health.body" || fail "/healthz gave no reason: $(cat "$WORK/health.body")"
    convert "$WORK/docs/1.html" "$WORK/jobs/full" "$small"
    [ "$(cat "$WORK/jobs/full.status")" = "507" ] || fail "an upload to a full data folder answered $(cat "$WORK/jobs/full.status")"
    grep -q "The server's storage is nearly full" "$WORK/jobs/full.body" || fail "the 507 says $(cat "$WORK/jobs/full.body")"
    [ -z "$(header retry-after "$WORK/jobs/full.headers")" ] || fail "the 507 invites a retry"
    rm -f "$SMALL/filler"
    [ "$(health)" = "200" ] || fail "/healthz did not recover once there was room: $(cat "$WORK/health.body")"
    convert "$WORK/docs/1.html" "$WORK/jobs/roomy" "$small"
    [ "$(cat "$WORK/jobs/roomy.status")" = "201" ] || fail "uploads did not recover once there was room"
    grep -q "storage: the data folder .* has less free space than --keep-free-mb 8" "$WORK/logs/replica6.log" ||
        fail "replica 6 did not log its full storage"
    say "on $mounted: /healthz 200, then 503 and uploads 507 when nearly full, then 200 and 201 again"
    stop_replica 6
    umount "$SMALL"
    MOUNTED_SMALL=""
fi

# Expired files in the shared folder, cleared by two replicas starting at once.
for i in $(seq 1 150); do
    stale="$(printf '%032x' "$i")"
    touch -d '3 days ago' "$WORK/data/uploads/$stale.upload" "$WORK/data/previews/$stale.original.png"
done
kept="$(find "$WORK/data/previews" -newermt '1 hour ago' -type f | wc -l)"
launch_replica 4 --retention-hours 24
launch_replica 5 --retention-hours 24
await_replica 4
await_replica 5
[ "$(find "$WORK/data" -type f ! -newermt '1 day ago' | wc -l)" -eq 0 ] || fail "expired files were left"
[ "$(find "$WORK/data/previews" -newermt '1 hour ago' -type f | wc -l)" -eq "$kept" ] || fail "fresh previews were removed"
say "two replicas starting at once removed the 300 expired files and kept $kept fresh previews"

say "loopback test passed"
