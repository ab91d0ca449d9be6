#!/usr/bin/env bash
# Scaling of `spintops simulate` over worker processes: the same run (seed,
# matches) with each job count, timed on the wall clock in one go, against
# one job measured in the same run. Efficiency at J jobs = T(1) / (J * T(J)).
# Also checks that every job count printed the same summaries.
#   scripts/bench_simulate.sh [--matches N] [--jobs "1 4 15"] [--binary PATH] [-- extra simulate options]
set -euo pipefail
cd "$(dirname "$0")/.."

matches=600
jobs="1 4 15"
binary=build/default/apps/spintops/spintops
while [ $# -gt 0 ]; do
  case "$1" in
    --matches) matches=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --binary) binary=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--matches N] [--jobs \"1 4 15\"] [--binary PATH] [-- simulate options]" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "bench_simulate: no game at $binary (build it first)" >&2; exit 2; }

scratch=$(mktemp -d -t spintops-bench.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

echo "simulate scaling: $matches matches, seed 1, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
printf '%6s %10s %12s %9s %11s\n' jobs seconds matches/s speedup efficiency
base=""
first_sum=""
for j in $jobs; do
  start=$(date +%s.%N)
  "$binary" simulate --matches "$matches" --seed 1 --json --quiet --jobs "$j" "$@" >"$scratch/run-$j.jsonl" 2>"$scratch/log-$j.txt" ||
    { echo "bench_simulate: the run with $j jobs failed; its log is:" >&2; tail -n 20 "$scratch/log-$j.txt" >&2; exit 1; }
  end=$(date +%s.%N)
  sum=$(md5sum <"$scratch/run-$j.jsonl" | cut -d' ' -f1)
  [ -z "$first_sum" ] && first_sum=$sum
  [ "$sum" = "$first_sum" ] || { echo "bench_simulate: $j jobs printed other summaries than the first run" >&2; exit 1; }
  t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
  [ -z "$base" ] && { base=$t; base_jobs=$j; }
  awk -v j="$j" -v t="$t" -v m="$matches" -v b="$base" -v bj="$base_jobs" \
    'BEGIN { s = b / t; printf "%6d %10.2f %12.1f %9.2f %11.2f\n", j, t, m / t, s, s * bj / j }'
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; summaries identical for every job count"

# What the hand-out alone allows, free of the machine's load: the matches'
# game seconds taken as their cost, each handed to the first free worker in
# index order (as the workers take them), against a perfect split.
python3 - "$scratch/run-$base_jobs.jsonl" $jobs <<'PY'
import heapq, json, sys
costs = [max(m["duration"], m["match_duration"]) for m in map(json.loads, open(sys.argv[1])) if "match" in m]
for jobs in map(int, sys.argv[2:]):
    free = [0.0] * jobs
    for c in costs:
        heapq.heappush(free, heapq.heappop(free) + c)
    fixed = [sum(costs[w::jobs]) for w in range(jobs)]  # worker w playing matches w, w + J, ...
    print(f"hand-out bound at {jobs:2d} jobs: {sum(costs) / (jobs * max(free)):.3f}, "
          f"a fixed split (w, w + J, ...) {sum(costs) / (jobs * max(fixed)):.3f} (game seconds as the cost of a match)")
PY
