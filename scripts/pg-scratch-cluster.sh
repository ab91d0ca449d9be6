#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on a loopback port, for tests, benchmarks and
# scripts/service-cluster.sh:
#   pg-scratch-cluster.sh start DIR [--no-fsync]   initdb + start; DIR/uri holds its address
#   pg-scratch-cluster.sh restart DIR              a fast stop and a start on the same port
#   pg-scratch-cluster.sh stop DIR                 stops it and removes its files
# The server runs as the `postgres` user when started as root (initdb refuses
# root). Where a cluster cannot be made, `start` writes the reason to DIR/why
# and exits 3; DIR/uri is then absent.
set -uo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|restart|stop DIR [--no-fsync]" >&2; exit 2; }

bindir=$(pg_config --bindir 2>/dev/null || echo /usr/lib/postgresql/15/bin)
data=""

fail() {
  echo "$1" > "$dir/why"
  echo "pg-scratch-cluster: $1" >&2
  [ -n "$data" ] && rm -rf "$data" "$dir/data-dir"
  exit 3
}

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  # /usr/sbin is not on every root PATH.
  runuser_bin=$(command -v runuser || ls /usr/sbin/runuser /sbin/runuser 2>/dev/null | head -n 1)
  as_owner=("${runuser_bin:-runuser}" -u postgres --)
fi

pgctl_start() {
  local port=$1 data=$2
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$data/data" -l "$data/server.log" -w -t 30 \
    -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c max_connections=300 $(cat "$data/extra-options")" \
    start >/dev/null
}

case "$cmd" in
start)
  mkdir -p "$dir" && rm -f "$dir/uri" "$dir/why"
  [ -x "$bindir/initdb" ] || fail "no PostgreSQL server in $bindir (scripts/setup.sh installs postgresql-15)"
  if [ ${#as_owner[@]} -gt 0 ] && ! id postgres >/dev/null 2>&1; then
    fail "running as root and there is no 'postgres' user to run the server as"
  fi
  if [ ${#as_owner[@]} -gt 0 ] && [ ! -x "${as_owner[0]}" ]; then
    fail "running as root and there is no runuser to run the server as 'postgres'"
  fi
  # Outside DIR: the server's user must reach it whoever owns DIR's parents.
  data=$(mktemp -d "${TMPDIR:-/tmp}/spintops-pg-XXXXXX") || fail "no scratch folder"
  chmod 755 "$data"
  echo "$data" > "$dir/data-dir"
  if [ ${#as_owner[@]} -gt 0 ]; then chown postgres: "$data" || fail "couldn't hand $data to postgres"; fi
  "${as_owner[@]}" "$bindir/initdb" -D "$data/data" -A trust -U spintops -E UTF8 --locale=C --no-sync \
    > "$data/initdb.log" 2>&1 || fail "initdb failed: $(tail -n 3 "$data/initdb.log" | tr '\n' ' ')"
  extra=""
  [ "${3:-}" = "--no-fsync" ] && extra="-c fsync=off"
  echo "$extra" > "$data/extra-options"
  for attempt in 1 2 3 4 5; do
    port=$(( 20000 + (RANDOM * 7 + $$ + attempt * 131) % 30000 ))
    if pgctl_start "$port" "$data"; then
      echo "$port" > "$data/port"
      echo "postgresql://spintops@127.0.0.1:$port/postgres" > "$dir/uri"
      exit 0
    fi
  done
  fail "the server did not start: $(tail -n 3 "$data/server.log" 2>/dev/null | tr '\n' ' ')"
  ;;
restart)
  data=$(cat "$dir/data-dir") || exit 1
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$data/data" -m fast -w stop >/dev/null || exit 1
  pgctl_start "$(cat "$data/port")" "$data" || exit 1
  ;;
stop)
  [ -f "$dir/data-dir" ] || exit 0
  data=$(cat "$dir/data-dir")
  [ -d "$data/data" ] && "${as_owner[@]}" "$bindir/pg_ctl" -D "$data/data" -m immediate -w stop >/dev/null 2>&1
  rm -rf "$data" "$dir/data-dir" "$dir/uri"
  ;;
*)
  echo "usage: $0 start|restart|stop DIR [--no-fsync]" >&2
  exit 2
  ;;
esac
