#!/bin/bash
# Instructions per match step, ours against the bare Bullet world, counted by
# callgrind: unlike times, the counts do not depend on the machine's load.
#   bash scripts/bench-instructions.sh [BENCH_BINARY] [TOPS...]
# BENCH_BINARY defaults to build/bench/bench/spintops_bench; TOPS to 10 100.
set -euo pipefail
bin=${1:-build/bench/bench/spintops_bench}
shift || true
tops=("${@:-10 100}")
command -v valgrind > /dev/null || { echo "needs valgrind" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in ${tops[@]}; do
  valgrind --tool=callgrind --callgrind-out-file="$out/cg-$n" "$bin" \
    --benchmark_filter="BM_MatchStep/tops:$n/" --benchmark_min_time=0.3 > "$out/log-$n" 2>&1
  callgrind_annotate --inclusive=yes --tree=caller "$out/cg-$n" > "$out/tree-$n" 2> /dev/null
  python3 - "$out/tree-$n" "$n" << 'PY'
import re, sys
text = open(sys.argv[1]).read()
def per_call(fn):
    # The benchmark's own calls: "<cost> < BM_MatchStep (<calls>x)" above "* fn".
    m = re.search(r'([\d,]+) \([^)]*\)\s+<[^\n]*BM_MatchStep[^\n]*\((\d[\d,]*)x\)[^\n]*\n\s*[\d,]+ \([^)]*\)\s+\*\s+\?\?\?:'
                  + re.escape(fn), text)
    if not m:
        sys.exit("no calls of " + fn + " found")
    return int(m.group(1).replace(',', '')) / int(m.group(2).replace(',', ''))
ours, bare = per_call('bench::LiveMatch::step()'), per_call('bench::BareBulletMatch::step()')
print(f"tops {sys.argv[2]}: ours {ours / 1000:.0f}k instructions a step, bare {bare / 1000:.0f}k, ratio {ours / bare:.2f}")
PY
done
