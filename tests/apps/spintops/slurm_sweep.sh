#!/bin/bash
# scripts/sweep-slurm.sh on a one-node Slurm cluster of its own on loopback
# (munged, slurmctld and slurmd from a scratch folder: a generated key, its
# own slurm.conf, no cgroups, no accounting): a 4-task array and the merge
# job, whose run must equal the one-machine run byte for byte. Stops only
# the daemons it started, by PID. Exit 77 (skipped) with the reason where
# Slurm cannot start here.
#   tests/apps/spintops/slurm_sweep.sh SPINTOPS SWEEP_SCRIPT
set -euo pipefail
umask 022 # munged wants its socket's folder world-executable
SPINTOPS=$1
SWEEP=$2
SKIP=77

skip() { echo "SKIPPED: $*"; exit $SKIP; }
[ "$(id -u)" = 0 ] || skip "the daemons need root"
for tool in munged slurmctld slurmd sbatch squeue sinfo scancel python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs slurm-wlm and munge)"
done

S=$(mktemp -d -t slurm-sweep.XXXXXX)
chmod 755 "$S"
mkdir "$S/state" "$S/spool"
PIDS=() # daemons we started, in start order

# Stop the daemons we started, by PID, and only while they are still ours.
stop_daemons() {
  local pid i left
  for pid in "$@"; do
    grep -qF "$S" "/proc/$pid/cmdline" 2>/dev/null && kill -TERM "$pid" 2>/dev/null
  done
  for i in $(seq 100); do
    left=0
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && left=1; done
    [ $left = 0 ] && return 0
    sleep 0.1
  done
  for pid in "$@"; do
    grep -qF "$S" "/proc/$pid/cmdline" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  done
  return 0
}

cleanup() {
  local rc=$?
  set +e
  trap - ERR
  for j in $(jobs -p); do kill -TERM "$j" 2>/dev/null; done
  # Only our cluster's jobs (SLURM_CONF is ours), so no slurmstepd outlives us.
  [ ${#PIDS[@]} -ge 3 ] && timeout 10 scancel --user="$(id -un)" 2>/dev/null
  [ ${#PIDS[@]} -ge 2 ] && stop_daemons "${PIDS[@]:1}"
  [ ${#PIDS[@]} -ge 1 ] && stop_daemons "${PIDS[0]}"
  if [ "$rc" -ne 0 ]; then
    for f in "$S"/*.log "$S"/sweep/*.log; do [ -f "$f" ] && { echo "== $f"; grep -v pmix "$f" | tail -n 15; }; done
  fi
  rm -rf "$S"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Self-daemonizing; waits (<= 10 s) for its PID file and records the PID.
start_daemon() {
  local pidfile=$1 i
  shift
  "$@" || return 1
  for i in $(seq 100); do
    [ -s "$pidfile" ] && { PIDS+=("$(cat "$pidfile")"); return 0; }
    sleep 0.1
  done
  return 1
}

# Two free loopback ports, so a cluster already running here is left alone.
read -r CTLD_PORT SLURMD_PORT < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

dd if=/dev/urandom of="$S/munge.key" bs=1024 count=1 status=none
chmod 600 "$S/munge.key"
start_daemon "$S/munged.pid" munged --key-file="$S/munge.key" --socket="$S/munge.sock" \
  --pid-file="$S/munged.pid" --log-file="$S/munged.log" --seed-file="$S/munged.seed" --origin=127.0.0.1 ||
  skip "munged did not start: $(tail -n 3 "$S/munged.log" 2>/dev/null)"

NODE_HW=$(slurmd -C | head -n 1 | sed 's/^NodeName=[^ ]* //')
cat >"$S/slurm.conf" <<CONF
ClusterName=spintops-test
SlurmctldHost=localhost
SlurmctldPort=$CTLD_PORT
SlurmdPort=$SLURMD_PORT
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$S/munge.sock
StateSaveLocation=$S/state
SlurmdSpoolDir=$S/spool
SlurmctldPidFile=$S/slurmctld.pid
SlurmdPidFile=$S/slurmd.pid
SlurmctldLogFile=$S/slurmctld.log
SlurmdLogFile=$S/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MailProg=/bin/true
NodeName=localhost NodeAddr=127.0.0.1 $NODE_HW State=UNKNOWN
PartitionName=debug Nodes=localhost Default=YES MaxTime=10 State=UP
CONF
export SLURM_CONF=$S/slurm.conf

start_daemon "$S/slurmctld.pid" slurmctld -f "$SLURM_CONF" || skip "slurmctld did not start: $(tail -n 3 "$S/slurmctld.log" 2>/dev/null)"
start_daemon "$S/slurmd.pid" slurmd -f "$SLURM_CONF" -N localhost || skip "slurmd did not start: $(tail -n 3 "$S/slurmd.log" 2>/dev/null)"
st=
for i in $(seq 300); do
  st=$(timeout 5 sinfo -h -n localhost -o %T 2>/dev/null || true)
  [ "$st" = idle ] && break
  sleep 0.1
done
[ "$st" = idle ] || skip "the node never became idle (state '$st')"

# The one-machine run, then the same run as a 4-part sweep.
run=(--matches 12 --seed 5)
# Time limits of our own, well inside ctest's: its kill would leave the daemons running.
timeout 120 "$SPINTOPS" simulate "${run[@]}" --json --quiet --data-dir "$S/whole" >"$S/whole.jsonl" 2>"$S/whole.log"
timeout 150 "$SWEEP" "${run[@]}" --shards 4 --jobs 1 --time 5 --out "$S/sweep" --binary "$SPINTOPS" --wait
for i in 0 1 2 3; do
  [ -s "$S/sweep/part-$i.jsonl" ] || { echo "FAILED: part $i missing"; exit 1; }
done
if ! cmp -s "$S/whole.jsonl" "$S/sweep/run.jsonl"; then
  echo "FAILED: the merged sweep differs from the one-machine run"
  diff "$S/whole.jsonl" "$S/sweep/run.jsonl" | head -n 10
  exit 1
fi
echo "sweep of 4 parts on Slurm merged to the one-machine run: $(wc -l <"$S/sweep/run.jsonl") lines, identical"
