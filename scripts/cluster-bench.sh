#!/usr/bin/env bash
# Reviews per second through HAProxy with 1 and with 3 service instances over
# one PostgreSQL database (fsync on: each commit synced), measured with wrk in
# one run, rounds alternating (1, 3, 3, 1). Each review carries its own
# Idempotency-Key, as the game sends it.
#   scripts/cluster-bench.sh [--seconds S] [--connections C] [--spintops BIN]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=5
connections=64
spintops="$here/../build/default/apps/spintops/spintops"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --connections) connections="$2"; shift 2 ;;
    --spintops) spintops="$2"; shift 2 ;;
    *) echo "cluster-bench: unknown option $1" >&2; exit 2 ;;
  esac
done
command -v wrk >/dev/null || { echo "cluster-bench: wrk is not installed (scripts/setup.sh)" >&2; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cluster-bench-XXXXXX")
cluster=""
cleanup() {
  [ -n "$cluster" ] && kill "$cluster" 2>/dev/null && wait "$cluster" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

cat >"$scratch/post.lua" <<'EOF'
local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("tid", threads)
end
local n = 0
wrk.method = "POST"
wrk.body = "rating=4&review=benchmark"
wrk.headers["signature"] = "stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
function request()
  n = n + 1
  local headers = {}
  for k, v in pairs(wrk.headers) do headers[k] = v end
  headers["userid"] = "bench" .. tid
  headers["Idempotency-Key"] = string.format("b%d-%d-%d", os.time(), tid, n)
  return wrk.format(nil, nil, headers)
end
EOF

round() {
  local instances=$1
  rm -f "$scratch/ready"
  bash "$here/service-cluster.sh" --instances "$instances" --spintops "$spintops" --ready-file "$scratch/ready" \
    >"$scratch/cluster.log" 2>&1 &
  cluster=$!
  for _ in $(seq 300); do [ -f "$scratch/ready" ] && break; sleep 0.1; done
  [ -f "$scratch/ready" ] || { cat "$scratch/cluster.log" >&2; exit 1; }
  local balancer
  balancer=$(sed -n 's/^BALANCER=//p' "$scratch/ready")
  local out
  out=$(wrk -t 4 -c "$connections" -d "${seconds}s" --timeout 5s -s "$scratch/post.lua" \
    "$balancer/review/add?pid=4217&platform=Google&version=0.1.0")
  kill "$cluster"
  wait "$cluster" 2>/dev/null || true
  cluster=""
  local rps errors
  rps=$(echo "$out" | sed -n 's/^Requests\/sec: *//p')
  errors=$(echo "$out" | sed -n 's/.*Non-2xx or 3xx responses: *//p')
  echo "$instances ${rps:-0} ${errors:-0} $(echo "$out" | sed -n 's/.*Socket errors: //p' | tr ' ' '_')"
}

results=()
for n in 1 3 3 1; do results+=("$(round "$n")"); done
printf '%s\n' "${results[@]}" | awk -v c="$connections" -v s="$seconds" '
  { sum[$1] += $2; rounds[$1]++; errors[$1] += $3; if ($4 != "") socket[$1] = socket[$1] " " $4 }
  END {
    printf "reviews/s through HAProxy, %d connections, %d s per round, PostgreSQL with fsync\n", c, s
    for (n = 1; n <= 3; n += 2) printf "  %d instance(s): %.0f reviews/s (non-2xx %d%s)\n", n, sum[n] / rounds[n], errors[n], socket[n]
    printf "  ratio 3 vs 1: %.2f\n", (sum[3] / rounds[3]) / (sum[1] / rounds[1])
  }'
