#!/usr/bin/env bash
# A reliability run of the game's files and command line, by hand (it takes
# minutes, mounts file systems and needs root for the disk-full and
# read-only cases, which it skips otherwise):
#   scripts/reliability.sh [build-dir ...]      default: build/default
#   KILLS=220 scripts/reliability.sh build/default build/sanitize
# It counts crashes (a signal or a sanitizer report), hangs (no exit within
# the time-out), failures reported as success (exit 0 where a save or trace
# was lost, or no log line for a refused file), progress lost (a save on
# disk behind what a run reported as saved, a player's file gone, or a file
# outside the data folder changed), secrets leaked (a signature sent on to
# another origin or logged) and unbounded reads (a run past 300 MB resident).
# Ends with a table per group of cases, as docs/reliability.md shows it.
set -u
cd "$(dirname "$0")/.."

builds=("$@")
[ ${#builds[@]} -eq 0 ] && builds=(build/default)
kills="${KILLS:-220}"
work="$(mktemp -d /tmp/spintops-reliability-XXXXXX)"
trap 'cleanup' EXIT
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null; done
  rm -rf "$work"
}

crashes=0 hangs=0 silent=0 lost=0 leaked=0 unbounded=0 cases=0
note() { echo "  $*"; }
# group NAME: the counters from here to the next group form one row of the table.
rows=() group_name="" group_start=()
group() {
  if [ -n "$group_name" ]; then
    local now=($cases $crashes $hangs $silent $lost $leaked $unbounded) row="| $group_name"
    for k in 0 1 2 3 4 5 6; do row+=" | $((now[k] - group_start[k]))"; done
    rows+=("$row |")
  fi
  group_name="$1" group_start=($cases $crashes $hangs $silent $lost $leaked $unbounded)
}
source scripts/reliability-escapes.sh
source scripts/reliability-store.sh
# run NAME SECONDS CMD...: sets rc, out, err; counts crashes and hangs.
run() {
  local name="$1" limit="$2"; shift 2
  cases=$((cases + 1))
  out="$(timeout -s KILL "$limit" "$@" 2>"$work/stderr")"
  rc=$?
  err="$(cat "$work/stderr")"
  if [ $rc -eq 137 ]; then hangs=$((hangs + 1)); note "HANG: $name"; fi
  if { [ $rc -ge 128 ] && [ $rc -ne 137 ]; } || grep -qE "runtime error|AddressSanitizer|LeakSanitizer" <<<"$err"; then
    crashes=$((crashes + 1)); note "CRASH ($rc): $name"; echo "$err" | tail -5
  fi
}
shown() { # level and coins of the save file, as `save show` prints them
  "$bin" save show --data-dir "$1" 2>/dev/null | python3 -c "import json,sys
for l in sys.stdin:
    try: d=json.loads(l); print(d['Level'], d['Coins']); break
    except Exception: pass"
}

kill_run() {
  echo "kills during saves ($kills)"
  # simulate plays each match in a unit folder of its own, made afresh from
  # the starting save; a kill must leave that folder's save readable.
  local d="$work/kill" unit="$work/kill/worker-0/unit" leftovers=0
  for i in $(seq 1 "$kills"); do
    "$bin" simulate --matches 40 --seed "$i" --max-seconds 60 --json --data-dir "$d" >"$work/kill.out" 2>/dev/null &
    local pid=$!
    sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
    kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
    cases=$((cases + 1))
    leftovers=$((leftovers + $(ls -A "$unit" 2>/dev/null | grep -c '^\.SaveData\.sav\.tmp-')))
    read -r level coins <<<"$(shown "$unit")"
    if [ -z "${level:-}" ] && [ -e "$unit/SaveData.sav" ]; then
      lost=$((lost + 1)); note "LOST: unreadable save after kill $i"
    fi
    if ls "$unit" 2>/dev/null | grep -q '\.corrupt'; then lost=$((lost + 1)); note "a kill left a damaged save ($i)"; fi
  done
  note "temporary files left by kills: $leftovers in all"
  run "load after kills" 60 "$bin" simulate --matches 1 --seed 1 --max-seconds 5 --data-dir "$d"
}

# plant KIND PATH: puts a hostile entry at PATH (a save, legacy or preferences file).
plant() {
  local kind="$1" at="$2" good="$3"
  case "$kind" in
    empty) : >"$at" ;;
    truncated) head -c $(( $(stat -c %s "$good") / 2 )) "$good" >"$at" ;;
    random) head -c 3000 /dev/urandom >"$at" ;;
    huge) head -c 200M /dev/zero | tr '\0' ' ' >"$at" ;;
    devzero) ln -s /dev/zero "$at" ;;
    fifo) mkfifo "$at" ;;
    folder) mkdir "$at"; echo kept >"$at/inside" ;;
    link-in) cp "$good" "$(dirname "$at")/elsewhere"; ln -s "$(dirname "$at")/elsewhere" "$at" ;;
    link-out) cp "$good" "$work/outside"; ln -s "$work/outside" "$at" ;;
    wrong-type) echo "$4" >"$at" ;;
  esac
}

hostile_run() {
  echo "hostile files"
  local base="$work/base"
  "$bin" simulate --matches 3 --seed 21 --max-seconds 60 --data-dir "$base" >/dev/null 2>&1
  "$bin" run --headless --seconds 1 --data-dir "$base" >/dev/null 2>&1
  printf '{"int": {"LoadPlayerSelec": 1}}' >"$base/preferences.json"
  cp "$base/SaveData.sav" "$work/good.sav"
  printf '{"Level":5,"Coins":500}' >"$work/good.json"
  cp "$base/preferences.json" "$work/good.prefs"
  local baseLevel baseCoins; read -r baseLevel baseCoins <<<"$(shown "$base")"
  local kinds=(empty truncated random huge devzero fifo folder link-in link-out wrong-type null-fields crafted)
  for target in save legacy preferences; do
    for kind in "${kinds[@]}"; do
      local d="$work/h-$target-$kind"; rm -rf "$d"; cp -r "$base" "$d"; rm -f "$work/outside"
      local file good content=""
      case "$target" in
        save) file="$d/SaveData.sav"; good="$work/good.sav" ;;
        legacy) file="$d/SavedGame.json"; good="$work/good.json" ;;
        preferences) file="$d/preferences.json"; good="$work/good.prefs" ;;
      esac
      case "$target:$kind" in
        save:wrong-type|legacy:wrong-type) content='{"Level":"7","Coins":80}' ;;
        save:null-fields|legacy:null-fields) content='{"Level":null,"PlayersData":[null,{"isUnlocked":true}]}' ;;
        save:crafted|legacy:crafted) content='{"Level":-5,"Coins":-2147483648,"HighScore":2147483648}' ;;
        preferences:wrong-type) content='{"int": {"LoadPlayerSelec": "1"}}' ;;
        preferences:null-fields) content='{"int": {"LoadPlayerSelec": null}}' ;;
        preferences:crafted) content='{"int": {"LoadPlayerSelec": 99999999999}}' ;;
      esac
      [ "$target" = legacy ] || rm -rf "$file"
      if [ -n "$content" ]; then
        if [ "$target" = save ]; then
          # Scrambled under the game's key: the first unit of any stored record is '{'.
          python3 - "$work/good.sav" "$content" "$file" <<'EOF'
import sys
stored = open(sys.argv[1], 'rb').read().decode('utf-8', 'surrogatepass')
key = ord(stored[0]) ^ ord('{')
out = ''.join(chr(ord(c) ^ key) for c in sys.argv[2])
open(sys.argv[3], 'wb').write(out.encode('utf-8', 'surrogatepass'))
EOF
        else
          printf '%s' "$content" >"$file"
        fi
      else
        plant "$kind" "$file" "$good"
      fi
      local outsideBefore=""; [ -e "$work/outside" ] && outsideBefore="$(sha1sum <"$work/outside")"
      local bytesBefore=""; [ -f "$file" ] && [ ! -L "$file" ] && bytesBefore="$(sha1sum <"$file")"
      # The game's own start reads them (simulate plays every match on a fresh save of its own).
      run "$target/$kind start" 120 "$bin" run --headless --seconds 5 --seed 3 --offline --data-dir "$d"
      [ $rc -eq 0 ] || note "exit $rc: $target/$kind"
      local logged="$err"
      run "$target/$kind save show" 30 "$bin" save show --data-dir "$d"
      if [ -n "$outsideBefore" ] && [ "$(sha1sum <"$work/outside")" != "$outsideBefore" ]; then
        lost=$((lost + 1)); note "WRITTEN OUTSIDE: $target/$kind"
      fi
      # A refused entry is kept aside whole (or, for a link inside or a clean legacy file, used).
      if [ -n "$bytesBefore" ] && [ "$kind" != link-in ]; then
        local kept=0
        for f in "$file" "$file".corrupt* "$file".damaged* "$d"/SaveData.sav.replaced*; do
          [ -f "$f" ] && [ "$(sha1sum <"$f")" = "$bytesBefore" ] && kept=1
        done
        if [ $kept -eq 0 ] && ! { [ "$target" = legacy ] && [ ! -e "$file" ] && [ "$kind" = crafted ] ; }; then
          lost=$((lost + 1)); note "BYTES NOT KEPT: $target/$kind"
        fi
      fi
      local name; name="$(basename "$file")"
      if [ "$kind" != link-in ] && ! grep -E "\[(warning|error)\]" <<<"$logged" | grep -qF "$name"; then
        silent=$((silent + 1)); note "NO LOG LINE: $target/$kind"
      fi
      if ! "$bin" save show --data-dir "$d" >/dev/null 2>&1 && [ ! -e "$d/SaveData.sav" ]; then
        lost=$((lost + 1)); note "NO SAVE after $target/$kind"
      fi
      # The player's progress from before: still ahead, or (a legacy file taking precedence) kept aside whole.
      if [ "$target" != save ]; then
        read -r level coins <<<"$(shown "$d")"
        local keptSave=0
        for f in "$d"/SaveData.sav.replaced*; do [ -f "$f" ] && cmp -s "$f" "$work/good.sav" && keptSave=1; done
        if [ $keptSave -eq 0 ] && { [ -z "${level:-}" ] || [ "$level" -lt "$baseLevel" ] || [ "$coins" -lt "$baseCoins" ]; }; then
          lost=$((lost + 1)); note "PROGRESS LOST: $target/$kind ($level/$coins, was $baseLevel/$baseCoins)"
        fi
      fi
    done
  done
}

# full-disk and read-only folders: each run must fail and leave the previous save as it was.
disk_run() {
  echo "full disks and read-only folders"
  if ! mount -t tmpfs -o size=1m tmpfs "$work" 2>/dev/null; then note "no mount rights: skipped"; return; fi
  umount "$work"
  expect_failure() { # NAME DIR CMD...
    local name="$1" dir="$2"; shift 2
    local before; before="$(sha1sum <"$dir/SaveData.sav" 2>/dev/null)"
    run "$name" 120 "$@"
    if [ $rc -eq 0 ]; then silent=$((silent + 1)); note "REPORTED AS SUCCESS: $name"; fi
    if [ -n "$before" ] && [ "$(sha1sum <"$dir/SaveData.sav" 2>/dev/null)" != "$before" ]; then
      lost=$((lost + 1)); note "SAVE CHANGED: $name"
    fi
  }
  fresh_mount() { # DIR OPTIONS: a tmpfs with a save on it
    mkdir -p "$1"; mount -t tmpfs -o "$2" tmpfs "$1"; mounts+=("$1")
    "$bin" run --headless --seconds 1 --seed 21 --offline --data-dir "$1" >/dev/null 2>&1
  }
  local m="$work/full"; fresh_mount "$m" size=256k
  dd if=/dev/zero of="$m/filler" bs=4k 2>/dev/null
  expect_failure "simulate, disk full of blocks" "$m" "$bin" simulate --matches 3 --seed 5 --max-seconds 60 --data-dir "$m"
  expect_failure "simulate --jobs 2, disk full of blocks" "$m" "$bin" simulate --matches 3 --jobs 2 --seed 5 --max-seconds 60 --data-dir "$m"
  expect_failure "save reset, disk full of blocks" "$m" "$bin" save reset --data-dir "$m"
  expect_failure "trace on a full disk" "$m" "$bin" simulate --matches 2 --seed 5 --max-seconds 60 --data-dir "$work/x" --trace "$m/trace.jsonl"
  local i="$work/inodes"; fresh_mount "$i" nr_inodes=16
  for n in $(seq 1 40); do { : >"$i/f$n"; } 2>/dev/null || break; done
  expect_failure "simulate, disk out of inodes" "$i" "$bin" simulate --matches 3 --seed 5 --max-seconds 60 --data-dir "$i"
  expect_failure "save reset, disk out of inodes" "$i" "$bin" save reset --data-dir "$i"
  local r="$work/ro"; fresh_mount "$r" size=1m; mount -o remount,ro "$r"
  expect_failure "simulate, read-only mount" "$r" "$bin" simulate --matches 3 --seed 5 --max-seconds 60 --data-dir "$r"
  expect_failure "save reset, read-only mount" "$r" "$bin" save reset --data-dir "$r"
  local b="$work/bind-src" bb="$work/bind"; mkdir -p "$b" "$bb"
  "$bin" run --headless --seconds 1 --seed 21 --offline --data-dir "$b" >/dev/null 2>&1
  mount --bind "$b" "$bb"; mounts+=("$bb"); mount -o remount,ro,bind "$bb"
  expect_failure "simulate, read-only bind mount" "$bb" "$bin" simulate --matches 3 --seed 5 --max-seconds 60 --data-dir "$bb"
  expect_failure "save reset, read-only bind mount" "$bb" "$bin" save reset --data-dir "$bb"
  expect_failure "simulate --jobs 2, read-only bind mount" "$bb" "$bin" simulate --matches 2 --jobs 2 --seed 5 --max-seconds 60 --data-dir "$bb"
  expect_failure "trace to /dev/full" "$b" "$bin" simulate --matches 2 --seed 5 --max-seconds 60 --data-dir "$work/y" --trace /dev/full
  expect_failure "trace to /dev/full, 2 jobs" "$b" "$bin" simulate --matches 2 --jobs 2 --seed 5 --max-seconds 60 --data-dir "$work/z" --trace /dev/full
  expect_failure "summaries to /dev/full" "$b" sh -c "\"$bin\" simulate --matches 1 --seed 5 --max-seconds 10 --data-dir \"$work/w\" >/dev/full"
  : >"$work/a-file"
  expect_failure "--data-dir names a file" "$b" "$bin" simulate --matches 1 --data-dir "$work/a-file"
  expect_failure "save reset, --data-dir names a file" "$b" "$bin" save reset --data-dir "$work/a-file"
  for mnt in "${mounts[@]}"; do umount -l "$mnt"; done; mounts=()
}

command_line_run() {
  echo "bad command lines"
  local huge; huge="$(printf '9%.0s' $(seq 1 310))"
  local lines=(
    "run --headless --seconds nan" "run --headless --seconds -nan" "run --headless --seconds inf" "run --headless --seconds -inf"
    "run --headless --seconds -1" "run --headless --seconds 1e308" "run --headless --seconds 1e309" "run --headless --seconds $huge"
    "run --headless --seconds 0x1p4" "run --headless --seconds 1,5" "run --headless --seconds ''" "run --headless --seconds"
    "run --headless --seed -1" "run --headless --seed 18446744073709551616" "run --headless --seed $huge" "run --headless --seed 1.5"
    "run --headless --seed 1e3" "run --headless --seed 0x10" "run --headless --seed +5" "run --headless --seed ' 5'"
    "simulate --max-seconds nan" "simulate --max-seconds inf" "simulate --max-seconds 0" "simulate --max-seconds -5"
    "simulate --max-seconds 1e308" "simulate --max-seconds $huge" "simulate --matches 0" "simulate --matches -1"
    "simulate --matches 1.5" "simulate --matches 99999999999" "simulate --matches nan" "simulate --matches $huge"
    "simulate --jobs 0" "simulate --jobs 257" "simulate --jobs -1" "simulate --jobs 1e2" "simulate --seed -1"
    "simulate --seed 18446744073709551616" "simulate --player nobody" "simulate --trace /nonexistent/t.jsonl"
    "simulate --trace ''" "simulate --data-dir /etc/passwd" "play --frames 0" "play --frames -1" "play --frames nan"
    "play --frames 1e9" "play --frames $huge" "play --frames 10 --screenshot /nonexistent/dir/s.png"
    "play --screenshot /tmp/s.png" "play --frames 10 --screenshot ''" "play --seed -1" "play --data-dir /etc/passwd"
    "save" "save show --data-dir /etc/passwd" "save reset --data-dir /etc/passwd" "save show --extra" "save bogus"
    "run --no-such-option" "bogus" "" "--seed 5" "run --headless --seconds 5 --seconds" "simulate --matches"
    "run --headless --data-dir ''" "simulate --json=maybe" "play --fullscreen=maybe" "run --headless --log-file=x"
  )
  for line in "${lines[@]}"; do
    eval "set -- $line"
    run "spintops $line" 30 "$bin" "$@"
    if [ $rc -ne 2 ]; then silent=$((silent + 1)); note "exit $rc, not 2: spintops $line"; fi
    if [ ${#err} -gt 300 ] || [ ${#err} -eq 0 ]; then note "message of ${#err} characters: spintops $line"; silent=$((silent + 1)); fi
  done
  [ -e /nonexistent ] && { lost=$((lost + 1)); note "/nonexistent was created"; }
  note "${#lines[@]} command lines"
}

# An attacker on the service's port (scripts/service-attacks.py): a failed
# case counts as a failure reported as success, a dead service as a crash.
service_run() {
  echo "attacks on the service's port"
  local report
  report="$(timeout -s KILL 120 python3 scripts/service-attacks.py "$bin" 2>&1)"
  echo "$report"
  local n failed
  n="$(sed -n 's/^service attacks: \([0-9]*\) cases, \([0-9]*\) failed$/\1/p' <<<"$report")"
  failed="$(sed -n 's/^service attacks: \([0-9]*\) cases, \([0-9]*\) failed$/\2/p' <<<"$report")"
  cases=$((cases + ${n:-1}))
  if [ -z "$failed" ]; then crashes=$((crashes + 1)); note "the attack script did not finish";
  else silent=$((silent + failed)); fi
  grep -q "FAIL service alive" <<<"$report" && crashes=$((crashes + 1))
}

for build in "${builds[@]}"; do
  bin="$build/apps/spintops/spintops"
  [ -x "$bin" ] || { echo "no $bin: build it first" >&2; exit 2; }
  echo "== $bin"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
  tag="$(basename "$build")"
  for entry in "command_line_run|bad command lines" "hostile_run|hostile save, legacy and preferences files" \
               "disk_run|full disks, read-only mounts" "kill_run|kill -9 during saves" \
               "links_run|links out of the data folder" "deep_json_run|JSON nested without end" \
               "redirect_run|signed requests redirected" "bounded_run|FIFOs, devices, huge files" \
               "video_run|campaign videos that do not play" "scratch_run|interrupted simulate runs" \
               "service_run|attacks on the service's port" "store_run|the service's store"; do
    fn="${entry%%|*}"
    # ONLY="links_run redirect_run" runs just those groups.
    [ -z "${ONLY:-}" ] || [[ " $ONLY " == *" $fn "* ]] || continue
    group "$tag: ${entry#*|}"; "$fn"
  done
done
group ""
echo
echo "| cases | count | crashes | hangs | reported as success | progress lost | secrets leaked | unbounded reads |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo "cases: $cases; crashes: $crashes; hangs: $hangs; failures reported as success: $silent; progress lost: $lost;" \
  "secrets leaked: $leaked; unbounded reads: $unbounded"
[ $((crashes + hangs + silent + lost + leaked + unbounded)) -eq 0 ]
