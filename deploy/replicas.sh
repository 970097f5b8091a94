# shellcheck shell=bash
# Shell functions shared by the loopback test and the replica benchmark:
# larkmoor-arcd replicas on loopback ports sharing one data folder, and nginx
# in front of them with the project's example configuration. Source it, set
# ARCD (the service binary) and WORK (an empty folder), call replicas_init,
# and have the caller's EXIT trap run replicas_stop_all.

DEPLOY_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# REPLICA_DATA[i], when set, gives replica i a data folder of its own.
declare -a REPLICA_PID=() REPLICA_PORT=() REPLICA_DATA=()
NGINX_PID=""
NGINX_PORT=""

# Ports below Linux's ephemeral range, so outgoing connections of other
# programs on this machine do not take them between the check and the bind.
free_port() {
    local port _
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 12000))
        if ! (: <"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

replicas_init() {
    mkdir -p "$WORK/data" "$WORK/nginx" "$WORK/logs"
    mkdir -m 0700 "$WORK/runtime"
    NGINX_PORT="$(free_port)"
}

public_url() { echo "http://127.0.0.1:$NGINX_PORT"; }

# launch_replica INDEX [extra larkmoor-arcd options]: starts replica INDEX on
# its port (a new free one the first time); await_replica waits until it listens.
launch_replica() {
    local i="$1"
    shift
    [ -n "${REPLICA_PORT[$i]:-}" ] || REPLICA_PORT[i]="$(free_port)"
    OMP_THREAD_LIMIT=1 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/runtime" \
        "$ARCD" --listen "127.0.0.1:${REPLICA_PORT[$i]}" --data-dir "${REPLICA_DATA[$i]:-$WORK/data}" \
        --public-url "$(public_url)" "$@" >>"$WORK/logs/replica$i.log" 2>&1 &
    REPLICA_PID[i]=$!
}

# await_listening WHAT PID PORT LOG...: waits up to 20 s until PID listens on
# PORT; shows its logs when it ends instead.
await_listening() {
    local what="$1" pid="$2" port="$3" _
    shift 3
    for _ in $(seq 1 200); do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$what did not start:" >&2
            cat "$@" >&2 2>/dev/null
            return 1
        fi
        (: <"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "$what did not listen within 20 s" >&2
    return 1
}

await_replica() {
    await_listening "replica $1" "${REPLICA_PID[$1]}" "${REPLICA_PORT[$1]}" "$WORK/logs/replica$1.log"
}

start_replica() {
    launch_replica "$@" && await_replica "$1"
}

replica_address() { echo "127.0.0.1:${REPLICA_PORT[$1]}"; }

# The example configuration with this run's replicas and port, inside a
# main configuration that keeps every file nginx writes in $WORK/nginx.
render_nginx() {
    local site="$WORK/nginx/larkmoor-arcd.conf" servers="" i
    for i in "$@"; do
        servers+="    server $(replica_address "$i") max_fails=1 fail_timeout=10s;\n"
    done
    sed -e '/^[[:space:]]*server 127\.0\.0\.1:87[0-9][0-9] /d' \
        -e "s/^\([[:space:]]*least_conn;\)\$/\1\n$servers/" \
        -e "s/^\([[:space:]]*\)listen 80;/\1listen 127.0.0.1:$NGINX_PORT;/" \
        "$DEPLOY_DIR/nginx/larkmoor-arcd.conf" >"$site"
    grep -q "listen 127.0.0.1:$NGINX_PORT;" "$site" && grep -q "server $(replica_address "$1") " "$site" || {
        echo "the example nginx configuration no longer has the lines this script replaces" >&2
        return 1
    }
    local user=""
    [ "$(id -u)" -eq 0 ] && user="user root;"
    cat >"$WORK/nginx/nginx.conf" <<CONF
daemon off;
$user
worker_processes 2;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 512; }
http {
    client_body_temp_path $WORK/nginx/body;
    proxy_temp_path $WORK/nginx/proxy;
    fastcgi_temp_path $WORK/nginx/fastcgi;
    uwsgi_temp_path $WORK/nginx/uwsgi;
    scgi_temp_path $WORK/nginx/scgi;
    log_format replicas '\$http_x_job \$request_id \$request_method \$uri \$status [\$upstream_addr] [\$upstream_status] \$request_time';
    access_log $WORK/nginx/access.log replicas;
    include $site;
}
CONF
}

# start_nginx REPLICA_INDEX...: nginx in front of those replicas.
start_nginx() {
    render_nginx "$@" || return 1
    nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" -e "$WORK/nginx/error.log" >>"$WORK/logs/nginx.log" 2>&1 &
    NGINX_PID=$!
    await_listening nginx "$NGINX_PID" "$NGINX_PORT" "$WORK/logs/nginx.log" "$WORK/nginx/error.log"
}

stop_nginx() {
    if [ -n "$NGINX_PID" ]; then
        kill "$NGINX_PID" 2>/dev/null || true
        wait "$NGINX_PID" 2>/dev/null || true
        NGINX_PID=""
    fi
}

# stop_replica INDEX [SIGNAL]
stop_replica() {
    local pid="${REPLICA_PID[$1]:-}"
    [ -n "$pid" ] || return 0
    kill "-${2:-TERM}" "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    REPLICA_PID[$1]=""
}

replicas_stop_all() {
    local i
    stop_nginx
    for i in "${!REPLICA_PID[@]}"; do
        stop_replica "$i"
    done
}

# convert FILE OUT_PREFIX [URL]: one conversion as the app sends it; writes
# OUT_PREFIX.status (HTTP status, or 000 when no answer came), .headers and .body.
convert() {
    local file="$1" out="$2" url="${3:-$(public_url)}"
    curl -sS --max-time 300 -o "$out.body" -D "$out.headers" -w '%{http_code}' \
        -H "X-Job: $(basename "$out")" \
        -F font_size=16.0 -F arc_radius=425.0 -F line_spacing=1.6 -F page_width=75.0 -F font=sans \
        -F "file=@$file" "$url/api/v1/documents" >"$out.status" 2>"$out.curl" || true
}

# header NAME FILE: a response header's value.
header() { tr -d '\r' <"$2" | sed -n "s/^$1: //Ip" | tail -n 1; }
