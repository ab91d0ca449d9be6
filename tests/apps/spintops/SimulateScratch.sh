#!/bin/bash
# simulate without --data-dir plays in a scratch folder of TMPDIR: it is gone
# after a run ended by SIGINT (to the run or its whole group, as a Ctrl-C),
# SIGTERM or kill -9, and the next run sweeps the folders of runs that no
# longer exist while it leaves a live one's alone.
#   SimulateScratch.sh <spintops> <scratch folder>
set -u
spintops=$1
export TMPDIR=$2
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR" || exit 1
set -m # each run its own process group, with SIGINT not ignored as in a background job
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

leftovers() { find "$TMPDIR" -maxdepth 1 -name 'spintops-sim-*' | sort; }

for how in INT INT-group TERM KILL; do
    "$spintops" simulate --matches 2000 --seed 3 --jobs 2 >"$TMPDIR/$how.log" 2>&1 &
    run=$!
    # Interrupted while it plays: once its folder holds a unit's save.
    for _ in $(seq 100); do
        compgen -G "$TMPDIR/spintops-sim-$run-*/worker-*/unit/SaveData.sav" >/dev/null && break
        sleep 0.05
    done
    [ -n "$(leftovers)" ] || fail "$how: the run made no scratch folder"
    case $how in
        INT-group) kill -INT -- -"$run" ;;
        *) kill -"${how}" "$run" ;;
    esac
    wait "$run"
    for _ in $(seq 100); do [ -z "$(leftovers)" ] && break; sleep 0.05; done
    [ -z "$(leftovers)" ] || fail "$how: left $(leftovers)"
done

# Folders of runs that are gone: a pid no process can have, and the last run's.
mkdir -p "$TMPDIR/spintops-sim-4194305-dead01/worker-1" "$TMPDIR/spintops-sim-$$-alive1" "$TMPDIR/spintops-sim-notours"
"$spintops" simulate --matches 1 --seed 3 --max-seconds 5 >"$TMPDIR/sweep.log" 2>&1 || fail "the sweeping run failed"
[ -e "$TMPDIR/spintops-sim-4194305-dead01" ] && fail "a dead run's folder was not swept"
[ -e "$TMPDIR/spintops-sim-$$-alive1" ] || fail "a live run's folder was swept"
[ -e "$TMPDIR/spintops-sim-notours" ] || fail "a folder not named by a run was swept"
grep -q "removed 1 scratch folder" "$TMPDIR/sweep.log" || fail "the sweep is not logged"

[ "$failures" -eq 0 ] && echo "scratch folders: all cases passed"
exit $((failures > 0))
