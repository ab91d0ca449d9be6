#!/usr/bin/env bash
# A balance sweep on a Slurm cluster: an array job whose task i plays part
# i/n of the run (`simulate --shard auto`), and a merge job that starts once
# every task has succeeded and joins the parts into OUT/run.jsonl, the run
# one machine would have printed.
#   scripts/sweep-slurm.sh --matches N --shards n --out DIR [--seed S] [--jobs J]
#       [--binary PATH] [--time MINUTES] [--partition P] [--wait] [-- simulate options]
# OUT must be on a file system every node sees. --wait returns once the merge
# job has ended, with its status.
set -euo pipefail

usage() {
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
matches="" shards="" out="" seed=1 jobs=1 time=60 partition="" wait=0
binary=$(dirname "$0")/../build/default/apps/spintops/spintops
while [ $# -gt 0 ]; do
  case "$1" in
    --matches) matches=$2; shift 2 ;;
    --shards) shards=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --binary) binary=$2; shift 2 ;;
    --time) time=$2; shift 2 ;;
    --partition) partition=$2; shift 2 ;;
    --wait) wait=1; shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
for n in "$matches" "$shards" "$seed" "$jobs" "$time"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "sweep-slurm: --matches, --shards, --seed, --jobs and --time take whole numbers" >&2; usage; }
done
[ -n "$out" ] || usage
[ "$shards" -ge 1 ] || { echo "sweep-slurm: --shards must be at least 1" >&2; exit 2; }
[ -x "$binary" ] || { echo "sweep-slurm: no game at $binary (give --binary)" >&2; exit 2; }
command -v sbatch >/dev/null || { echo "sweep-slurm: sbatch is not installed here" >&2; exit 2; }
command -v squeue >/dev/null || { echo "sweep-slurm: squeue is not installed here" >&2; exit 2; }
binary=$(realpath "$binary")
mkdir -p "$out"
out=$(realpath "$out")

# The batch scripts are written out with every value quoted, so the options
# given here reach the game exactly as typed.
printf -v game '%q ' "$binary"
printf -v extra ' %q' "$@"
[ $# -gt 0 ] || extra=""
cat >"$out/shard.sbatch" <<SCRIPT
#!/bin/sh
# Part \$SLURM_ARRAY_TASK_ID of the sweep; written whole or not at all.
part="$out/part-\$SLURM_ARRAY_TASK_ID.jsonl"
${game}simulate --matches $matches --seed $seed --jobs $jobs --json --quiet --shard auto/$shards$extra >"\$part.tmp" &&
  mv "\$part.tmp" "\$part"
SCRIPT
cat >"$out/merge.sbatch" <<SCRIPT
#!/bin/sh
${game}merge "$out"/part-*.jsonl >"$out/run.jsonl.tmp" && mv "$out/run.jsonl.tmp" "$out/run.jsonl"
SCRIPT
rm -f "$out"/part-*.jsonl "$out/run.jsonl"

common=(--time="$time" --chdir="$out")
[ -n "$partition" ] && common+=(--partition="$partition")
array=$(sbatch --parsable "${common[@]}" --job-name=spintops-sweep --array=0-$((shards - 1)) \
  --cpus-per-task="$jobs" --output="$out/shard-%a.log" "$out/shard.sbatch")
array=${array%%;*}
merge_args=("${common[@]}" --job-name=spintops-merge --dependency=afterok:"$array" --kill-on-invalid-dep=yes
  --output="$out/merge.log")
echo "sweep-slurm: array job $array plays $shards parts of $matches matches (seed $seed); logs in $out"
merge=$(sbatch --parsable "${merge_args[@]}" "$out/merge.sbatch")
merge=${merge%%;*}
echo "sweep-slurm: merge job $merge writes $out/run.jsonl once every part is done"
if [ "$wait" = 1 ]; then
  # Until the merge job has left the queue: done, or cancelled with a failed part.
  while [ -n "$(squeue -h -j "$merge" -o %i 2>/dev/null)" ]; do sleep 0.5; done
  [ -s "$out/run.jsonl" ] || { echo "sweep-slurm: the merge did not run or failed; see $out/*.log" >&2; exit 1; }
  echo "sweep-slurm: merged into $out/run.jsonl"
fi
