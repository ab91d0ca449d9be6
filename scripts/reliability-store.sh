# Sourced by scripts/reliability.sh: the cases of the service's store.
# The embedded store: damaged or unopenable, it never stops the game; a
# request sent again under its id is stored once; no game key in the data folder.
store_run() {
  echo "the service's store"
  local key=35ce5495e30c6ed5d5d3480baf9bd062 opts d
  for opts in "" "--offline"; do
    d="$work/store-damaged$opts"; mkdir -p "$d/project-service"
    head -c 8192 /dev/urandom >"$d/project-service/reviews.db"; head -c 100 /dev/zero >"$d/project-service/events.db"
    run "damaged store $opts" 120 "$bin" run --headless --seconds 5 --seed 3 $opts --data-dir "$d"
    if [ $rc -ne 0 ] || [ ! -f "$d/project-service/reviews.db.corrupt" ]; then
      silent=$((silent + 1)); note "exit $rc or nothing kept aside: damaged store $opts"
    fi
    d="$work/store-blocked$opts"; mkdir -p "$d"; echo x >"$d/project-service"
    run "unopenable store $opts" 120 "$bin" run --headless --seconds 5 --seed 3 $opts --data-dir "$d"
    [ $rc -ne 0 ] && { silent=$((silent + 1)); note "exit $rc: unopenable store $opts"; }
  done
  d="$work/store-keys"
  run "a game's run, its data folder searched for the game key" 180 "$bin" run --headless --seconds 30 --seed 3 --data-dir "$d"
  if grep -rlq "$key" "$d"; then leaked=$((leaked + 1)); note "the game key is stored in: $(grep -rl "$key" "$d" | head -3)"; fi
  # Sent twice under one id, as after a lost answer: stored once.
  local s="$work/store-service" port
  "$bin" service --port 0 --data-dir "$s" >"$work/service.log" 2>&1 &
  local pid=$!
  for _ in $(seq 50); do port="$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$work/service.log")"; [ -n "$port" ] && break; sleep 0.1; done
  cases=$((cases + 2))
  python3 - "$port" "$key" <<'PY' || { silent=$((silent + 1)); note "a repeated batch or review was stored twice"; }
import base64, gzip, hashlib, hmac, json, sys, urllib.request
port, key = sys.argv[1], sys.argv[2]
secret = b"00285b94b7222af65db65a518825239d20daad39"
event = {"v": 2, "user_id": "u", "client_ts": 1798200000, "sdk_version": "rest api v2", "os_version": "linux",
         "manufacturer": "unknown", "device": "unknown", "platform": "linux",
         "session_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "session_num": 1, "build": "0.1.0",
         "category": "design", "event_id": "sent_twice"}
body = gzip.compress(json.dumps([event, event]).encode())
sig = base64.b64encode(hmac.new(secret, body, hashlib.sha256).digest()).decode()
for _ in range(2):
    req = urllib.request.Request(f"http://127.0.0.1:{port}/v2/{key}/events", body, method="POST", headers={
        "Authorization": sig, "Content-Encoding": "gzip", "Content-Type": "application/json", "Idempotency-Key": "b-1"})
    assert urllib.request.urlopen(req, timeout=10).status == 200
for _ in range(2):
    req = urllib.request.Request(f"http://127.0.0.1:{port}/review/add?pid=4217&platform=Google&version=0.1.0",
        b"rating=4&review=twice", method="POST", headers={
        "signature": "stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d", "userid": "u1", "Idempotency-Key": "r-1",
        "Content-Type": "application/x-www-form-urlencoded"})
    assert urllib.request.urlopen(req, timeout=10).status == 200
PY
  kill $pid; wait $pid 2>/dev/null
  local events reviews
  events="$("$bin" service events --data-dir "$s" --category design | grep -c sent_twice)"
  reviews="$("$bin" service reviews --data-dir "$s" | grep -c twice)"
  if [ "$events" != 2 ] || [ "$reviews" != 1 ]; then
    silent=$((silent + 1)); note "stored $events of 2 events and $reviews of 1 review after sending each twice"
  fi
  if grep -q "$key" "$work/service.log" || grep -rlq "$key" "$s"; then leaked=$((leaked + 1)); note "the game key is in the service's log or store"; fi
}
