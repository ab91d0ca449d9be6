#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while.
#   scripts/fuzz.sh          10 seconds per target (what CI runs)
#   scripts/fuzz.sh 600      ten minutes per target
# Seeds come from fuzz/corpus/<target>; what the fuzzer finds goes to
# build/fuzz/corpus/<target>, and any crashing input to build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-10}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "fuzz: usage: scripts/fuzz.sh [seconds-per-target]" >&2
  exit 2
fi

bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S fuzz -B build/fuzz -G Ninja >/dev/null
cmake --build build/fuzz -j "$(nproc)"

mkdir -p build/fuzz/artifacts
failed=()
while read -r name corpus; do
  case "$name" in ""|"#"*) continue ;; esac
  target="fuzz_$name"
  mkdir -p "build/fuzz/corpus/$corpus"
  echo "fuzz: $target for ${seconds}s"
  # Memory and time per input are bounded: a leak, a blow-up or a hang fails the run.
  if ! "build/fuzz/$target" "build/fuzz/corpus/$corpus" "fuzz/corpus/$corpus" \
      -dict=fuzz/json.dict -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -timeout=10 -max_len=16384 -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/artifacts/$target-" 2> "build/fuzz/$target.log" < /dev/null; then
    tail -n 40 "build/fuzz/$target.log" >&2
    failed+=("$target")
  else
    grep -E "^stat::number_of_executed_units|^Done" "build/fuzz/$target.log" || true
  fi
done < fuzz/targets.txt

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in build/fuzz/artifacts, logs in build/fuzz/*.log)" >&2
  exit 1
fi
echo "fuzz: all targets ran ${seconds}s without a finding."
