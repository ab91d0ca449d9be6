#!/usr/bin/env bash
# The project service as it is deployed, on this machine: a throwaway
# PostgreSQL cluster, N `spintops service` instances over it, and HAProxy in
# front, routing around an instance whose /healthz fails. Prints the address
# to give the game with --service, then runs until Ctrl-C (or SIGTERM) and
# stops everything it started.
#
#   scripts/service-cluster.sh [--instances N] [--port P] [--spintops BIN] [--ready-file F]
#
# --port: the balancer's port (0, the default: any free one). --ready-file:
# once everything answers, KEY=VALUE lines are written there (BALANCER,
# DATABASE, INSTANCE_PORTS, INSTANCE_PIDS, HAPROXY_PID, PSQL, PG_DIR) for scripts that
# drive the cluster. Exit status 77 when PostgreSQL or HAProxy is missing or
# cannot start (the reason is printed), 2 for a bad command line.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
instances=3
balancer_port=0
spintops="$here/../build/default/apps/spintops/spintops"
ready_file=""
while [ $# -gt 0 ]; do
  case "$1" in
    --instances) instances="$2"; shift 2 ;;
    --port) balancer_port="$2"; shift 2 ;;
    --spintops) spintops="$2"; shift 2 ;;
    --ready-file) ready_file="$2"; shift 2 ;;
    *) echo "service-cluster: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$instances" in ''|*[!0-9]*) echo "service-cluster: --instances takes a number" >&2; exit 2 ;; esac
[ "$instances" -ge 1 ] || { echo "service-cluster: --instances takes at least 1" >&2; exit 2; }

skip() { echo "service-cluster: cannot start: $*" >&2; exit 77; }

[ -x "$spintops" ] || { echo "service-cluster: no spintops binary at $spintops (build first, or --spintops)" >&2; exit 2; }
haproxy=$(command -v haproxy || { [ -x /usr/sbin/haproxy ] && echo /usr/sbin/haproxy; } || true)
[ -n "$haproxy" ] || skip "no haproxy (Debian's haproxy)"
command -v curl >/dev/null || skip "no curl on the PATH"
command -v pg_config >/dev/null || [ -x /usr/lib/postgresql/15/bin/initdb ] || skip "no PostgreSQL (Debian's postgresql-15)"

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/service-cluster-XXXXXX")
chmod 755 "$scratch"
pids=()
haproxy_pid=""
sleeper=""
pg_started=""
cleanup() {
  trap - EXIT INT TERM
  [ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null || true
  [ -n "$haproxy_pid" ] && kill "$haproxy_pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}" $haproxy_pid; do wait "$p" 2>/dev/null || true; done
  [ -n "$pg_started" ] && bash "$here/pg-scratch-cluster.sh" stop "$scratch/pg" >/dev/null 2>&1 || true
  rm -rf "$scratch"
  echo "service-cluster: stopped"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$scratch/pg"
bash "$here/pg-scratch-cluster.sh" start "$scratch/pg" >/dev/null 2>&1 ||
  skip "$(cat "$scratch/pg/why" 2>/dev/null || echo "the PostgreSQL cluster didn't start")"
pg_started=1
database=$(cat "$scratch/pg/uri")
psql="$(pg_config --bindir 2>/dev/null || echo /usr/lib/postgresql/15/bin)/psql"
[ -x "$psql" ] || psql=psql

# Until a URL answers 200, at most 10 s.
await() {
  for _ in $(seq 100); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' "$1" || true)" = 200 ] && return 0
    sleep 0.1
  done
  return 1
}

ports=()
for i in $(seq "$instances"); do
  port=$(free_port)
  mkdir -p "$scratch/instance-$i"
  "$spintops" service --port "$port" --database "$database" --data-dir "$scratch/instance-$i" --threads 32 \
    >"$scratch/instance-$i/service.log" 2>&1 &
  pids+=($!)
  ports+=("$port")
done
for i in $(seq "$instances"); do
  await "http://127.0.0.1:${ports[$((i - 1))]}/healthz" || {
    echo "service-cluster: instance $i didn't answer:" >&2
    tail -5 "$scratch/instance-$i/service.log" >&2
    exit 1
  }
done

[ "$balancer_port" -eq 0 ] && balancer_port=$(free_port)
{
  cat <<EOF
global
  maxconn 4096
defaults
  mode http
  timeout connect 2s
  timeout client 30s
  timeout server 30s
  timeout http-request 10s
  timeout http-keep-alive 5s
  # A connection an instance refused is tried on another one.
  retries 2
  option redispatch
frontend service
  bind 127.0.0.1:$balancer_port
  default_backend instances
backend instances
  balance roundrobin
  option httpchk GET /healthz
  http-check expect status 200
EOF
  for i in $(seq "$instances"); do
    echo "  server instance-$i 127.0.0.1:${ports[$((i - 1))]} check inter 500ms fall 2 rise 1"
  done
} >"$scratch/haproxy.cfg"
"$haproxy" -c -f "$scratch/haproxy.cfg" >"$scratch/haproxy-check.log" 2>&1 ||
  skip "haproxy refused its configuration: $(tail -3 "$scratch/haproxy-check.log")"
"$haproxy" -f "$scratch/haproxy.cfg" -db >"$scratch/haproxy.log" 2>&1 &
haproxy_pid=$!
balancer="http://127.0.0.1:$balancer_port"
await "$balancer/healthz" || skip "haproxy didn't start: $(tail -3 "$scratch/haproxy.log")"

echo "service-cluster: PostgreSQL at $database, $instances instance(s) on ports ${ports[*]}, HAProxy at $balancer"
echo "service-cluster: give the game --service $balancer (Ctrl-C stops everything)"
if [ -n "$ready_file" ]; then
  {
    echo "BALANCER=$balancer"
    echo "DATABASE=$database"
    echo "INSTANCE_PORTS=${ports[*]}"
    echo "INSTANCE_PIDS=${pids[*]}"
    echo "HAPROXY_PID=$haproxy_pid"
    echo "PSQL=$psql"
    echo "PG_DIR=$scratch/pg"
  } >"$ready_file.tmp"
  mv "$ready_file.tmp" "$ready_file"
fi
# Woken at once by a signal, so the trap runs without waiting out a sleep.
while true; do
  sleep 3600 &
  sleeper=$!
  wait "$sleeper" || true
done
