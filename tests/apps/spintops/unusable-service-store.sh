#!/usr/bin/env bash
# The game starts and plays whatever its embedded service's store is: a
# damaged database is kept aside and a fresh one made; a store that cannot be
# opened at all (a file where its folder belongs) leaves the game playing
# without the service. With and without --offline.
#   unusable-service-store.sh SPINTOPS SCRATCH
set -uo pipefail
spintops=$1
scratch=$2
failed=0

check() { # what, data folder, extra options, expected log text, file that must exist
  local what=$1 dir=$2 opts=$3 expect=$4 must=$5 log
  log=$("$spintops" run --headless --seconds 3 --seed 7 $opts --data-dir "$dir" 2>&1)
  local rc=$?
  if [ $rc -ne 0 ] || ! grep -q "$expect" <<<"$log" || { [ -n "$must" ] && [ ! -e "$must" ]; } ||
     ! grep -q "Headless run finished" <<<"$log"; then
    echo "FAIL: $what (exit $rc)"; grep -i "service\|error" <<<"$log" | head -n 12
    failed=1
  else
    echo "ok: $what"
  fi
}

for opts in "" "--offline"; do
  d="$scratch/damaged$opts"
  rm -rf "$d" && mkdir -p "$d/project-service"
  head -c 8192 /dev/zero | tr '\0' 'x' > "$d/project-service/reviews.db"
  head -c 8192 /dev/zero | tr '\0' 'y' > "$d/project-service/events.db"
  check "damaged databases $opts" "$d" "$opts" "was damaged; it was kept as" "$d/project-service/events.db.corrupt"
  if ! grep -q '^x*$' "$d/project-service/reviews.db.corrupt"; then echo "FAIL: the damaged file was not kept as it was"; failed=1; fi

  d="$scratch/blocked$opts"
  rm -rf "$d" && mkdir -p "$d" && echo "not a folder" > "$d/project-service"
  check "a store that cannot be opened $opts" "$d" "$opts" "Project service: offline, nothing answers at" ""
done
exit $failed
