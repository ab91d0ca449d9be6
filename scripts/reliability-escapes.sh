# Sourced by scripts/reliability.sh: links out of the data folder, JSON nested
# without end, redirects of signed requests, readers fed FIFOs, devices and
# huge files, campaign videos that do not play, and interrupted simulate runs.
# Uses run, note, the counters and $bin, $work of the main script.

signature="$(python3 -c "import json; print(json.load(open('resources/ProjectService/ServiceData.json'))['Signature'])")"
analytics_keys() { # game key and secret of the shipped analytics game
  python3 - <<'EOF'
import json, re
text = open('resources/ProjectService/ServiceData.json').read()
print(re.search(r'"GAGameKey": "([0-9a-f]+)"', text).group(1), re.search(r'"GASecretKey": "([0-9a-f]+)"', text).group(1))
EOF
}
free_port() { python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); print(s.getsockname()[1])"; }
wait_port() { # PORT: until something answers there (10 s at most)
  for _ in $(seq 200); do python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$1),0.2)" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}
# The largest resident size of the last `measured` command, in MB.
measured() { run "$1" "$2" /usr/bin/time -f %M -o "$work/rss" "${@:3}"; rss=$(( $(tail -1 "$work/rss" 2>/dev/null | grep -E '^[0-9]+$' || echo 0) / 1024 )); }
bounded() { # NAME LIMIT_MB
  if [ "$rss" -gt "$2" ]; then unbounded=$((unbounded + 1)); note "UNBOUNDED ($rss MB): $1"; fi
}

links_run() {
  echo "links out of the data folder"
  local owned=(veltoads analytics project-service veltoads/4301 analytics/events.jsonl analytics/state.json spintops.log
               CampaignsData.json SaveData.sav preferences.json LocalNotifications.json project-service/reviews.db
               project-service/events.db)
  rm -rf "$work/l"
  for target in "${owned[@]}"; do
    for kind in existing dangling; do
      local d="$work/l/$kind-${target//\//_}/data" outside="$work/l/$kind-${target//\//_}/outside"
      mkdir -p "$d/analytics" "$d/veltoads" "$d/project-service" "$outside"
      rm -rf "${d:?}/$target"
      if [ "$kind" = dangling ]; then
        ln -s "$outside/missing" "$d/$target"
      elif [[ "$target" == *.* ]]; then
        echo '{"user_id": "outside-user-0000", "session_num": 41}' >"$outside/file"; ln -s "$outside/file" "$d/$target"
      else
        mkdir -p "$outside/folder/photos"; echo keep >"$outside/folder/notes.txt"
        echo '{"user_id": "outside-user-0000"}' >"$outside/folder/state.json"
        echo '{"category": "user", "user_id": "outside-user-0000"}' >"$outside/folder/events.jsonl"
        ln -s "$outside/folder" "$d/$target"
      fi
      local before; before="$(cd "$outside" && find . -printf '%p %s\n' | sort; find . -type f -exec sha1sum {} + | sort)"
      run "link at $target ($kind)" 120 "$bin" run --headless --seconds 60 --seed 7 --log-file --data-dir "$d"
      if [ "$before" != "$(cd "$outside" && find . -printf '%p %s\n' | sort; find . -type f -exec sha1sum {} + | sort)" ]; then
        lost=$((lost + 1)); note "WRITTEN OUTSIDE through $target ($kind)"
      fi
      if grep -rqs --no-messages "outside-user-0000" "$d" 2>/dev/null; then
        silent=$((silent + 1)); note "READ THROUGH $target ($kind): the outside user id is in the data folder"
      fi
    done
  done
}

deep_json_run() {
  echo "JSON nested without end"
  local port; port="$(free_port)"
  "$bin" service --port "$port" --data-dir "$work/deep-svc" >/dev/null 2>"$work/deep-svc.log" &
  local svc=$!
  wait_port "$port" || note "the service did not start"
  read -r gameKey secretKey <<<"$(analytics_keys)"
  for depth in 1000 10000 100000 1000000; do
    cases=$((cases + 1))
    local status; status="$(python3 - "$port" "$gameKey" "$secretKey" "$depth" <<'EOF'
import base64, hashlib, hmac, json, sys, urllib.request, urllib.error
port, game, secret, depth = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
event = {"v": 2, "user_id": "u", "client_ts": 1798200000, "sdk_version": "rest api v2", "os_version": "linux 6.1",
         "manufacturer": "unknown", "device": "unknown", "platform": "linux",
         "session_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "session_num": 1, "build": "0.1.0",
         "category": "design", "event_id": "deep"}
body = ("[" + json.dumps(event)[:-1] + ',"extra":' + "[" * depth + "]" * depth + "}]").encode()
auth = base64.b64encode(hmac.new(secret.encode(), body, hashlib.sha256).digest()).decode()
req = urllib.request.Request(f"http://127.0.0.1:{port}/v2/{game}/events", data=body, method="POST",
                             headers={"Authorization": auth, "Content-Type": "application/json"})
try:
    print(urllib.request.urlopen(req, timeout=30).status)
except urllib.error.HTTPError as e:
    print(e.code)
except Exception as e:
    print("no answer")
EOF
)"
    if ! kill -0 "$svc" 2>/dev/null; then
      crashes=$((crashes + 1)); note "CRASH: the service died on an event nested $depth deep"
      "$bin" service --port "$port" --data-dir "$work/deep-svc" >/dev/null 2>>"$work/deep-svc.log" & svc=$!
      wait_port "$port"
    elif [ "$status" != 400 ] && [ "$status" != 413 ]; then
      silent=$((silent + 1)); note "an event nested $depth deep got $status, not 400 (or 413 past the size limit)"
    fi
  done
  kill -TERM "$svc" 2>/dev/null; wait "$svc" 2>/dev/null
  # A record nested as deep in the data file: refused with a reason, no crash.
  python3 - "$work/deep-record.json" <<'EOF'
import json, sys
d = json.load(open('resources/ProjectService/ServiceData.json'))
d['Projects'][0]['Record']['Deep'] = '@'
open(sys.argv[1], 'w').write(json.dumps(d).replace('"@"', '[' * 100000 + ']' * 100000))
EOF
  run "service --record nested 100000 deep" 30 "$bin" service --port 0 --data-dir "$work/deep-svc2" --record "$work/deep-record.json"
  [ $rc -eq 1 ] && grep -q "nests deeper than" <<<"$err" || { silent=$((silent + 1)); note "deep record: exit $rc"; }
}

redirect_run() {
  echo "signed requests and redirects"
  local a b; a="$(free_port)"; b="$(free_port)"
  python3 - "$a" "$b" "$work/landed" <<'EOF' &
import http.server, sys, threading
a, b, landed = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
class Away(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(302); self.send_header("Location", f"http://127.0.0.1:{b}{self.path}"); self.send_header("Content-Length", "0"); self.end_headers()
    do_POST = do_GET
    def log_message(self, *args): pass
class Landing(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(landed, "a") as f: f.write(str(self.headers).lower() + "\n")
        self.send_response(200); self.send_header("Content-Length", "2"); self.end_headers(); self.wfile.write(b"{}")
    do_POST = do_GET
    def log_message(self, *args): pass
for port, handler in ((a, Away), (b, Landing)):
    threading.Thread(target=http.server.ThreadingHTTPServer(("127.0.0.1", port), handler).serve_forever, daemon=True).start()
threading.Event().wait()
EOF
  local servers=$!
  wait_port "$a"; wait_port "$b"
  : >"$work/landed"
  run "project record through a redirect to another port" 60 "$bin" run --headless --seconds 30 --seed 7 \
    --service "http://127.0.0.1:$a" --data-dir "$work/redirect"
  if grep -qE "^(signature|userid):" "$work/landed"; then leaked=$((leaked + 1)); note "LEAKED: a signature followed the redirect"; fi
  grep -q "not following a redirect" <<<"$err" || { silent=$((silent + 1)); note "no log line for the refused redirect"; }
  grep -qF "$signature" <<<"$out$err" && { leaked=$((leaked + 1)); note "LEAKED: the signature is in the log"; }
  kill "$servers" 2>/dev/null; wait "$servers" 2>/dev/null
}

bounded_run() {
  echo "readers fed FIFOs, devices and huge files"
  local base="$work/b-base"
  "$bin" run --headless --seconds 5 --seed 7 --offline --data-dir "$base" >/dev/null 2>&1
  yes '{"category": "design", "event_id": "padding:line"}' | head -c 300M >"$work/huge.jsonl"
  for file in analytics/events.jsonl analytics/state.json; do
    for kind in fifo huge devzero; do
      local d="$work/b-${file//\//_}-$kind"; rm -rf "$d"; cp -r "$base" "$d"; rm -f "$d/$file"
      case $kind in
        fifo) mkfifo "$d/$file" ;;
        huge) ln "$work/huge.jsonl" "$d/$file" 2>/dev/null || cp "$work/huge.jsonl" "$d/$file" ;;
        devzero) ln -s /dev/zero "$d/$file" ;;
      esac
      measured "$file as $kind" 60 "$bin" run --headless --seconds 5 --seed 7 --offline --data-dir "$d"
      bounded "$file as $kind" 300
      [ $rc -eq 0 ] || note "exit $rc: $file as $kind"
    done
  done
  rm -f "$work/profile.fifo"; mkfifo "$work/profile.fifo"
  for profile in "" /dev/zero "$work/profile.fifo" "$work/huge.jsonl"; do
    measured "--consent-profile '$profile'" 30 "$bin" run --headless --seconds 1 --offline --data-dir "$work/b-cp" --consent-profile "$profile"
    bounded "--consent-profile '$profile'" 300
    [ $rc -eq 2 ] || { silent=$((silent + 1)); note "--consent-profile '$profile': exit $rc, not 2"; }
  done
  for record in /dev/zero "$work/profile.fifo" "$work/huge.jsonl"; do
    measured "service --record $record" 30 "$bin" service --port 0 --data-dir "$work/b-svc" --record "$record"
    bounded "service --record $record" 300
    [ $rc -eq 1 ] || { silent=$((silent + 1)); note "service --record $record: exit $rc, not 1"; }
  done
  rm -f "$work/huge.jsonl"
}

video_run() {
  echo "campaign videos that do not play"
  local rec="$work/v-rec" port; port="$(free_port)"
  mkdir -p "$rec/videos"
  cp resources/ProjectService/ServiceData.json "$rec/"
  local clip=resources/ProjectService/videos/marble-rush.mp4
  head -c $(( $(stat -c %s "$clip") / 2 )) "$clip" >"$rec/videos/marble-rush.mp4"
  echo "<html><body>Welcome to the portal</body></html>" >"$rec/videos/paper-planes-duel.mp4"
  head -c 16000 /dev/zero >"$rec/videos/jelly-stack.mp4"
  "$bin" service --port "$port" --data-dir "$work/v-svc" --record "$rec/ServiceData.json" >/dev/null 2>"$work/v-svc.log" &
  local svc=$!
  wait_port "$port"
  for launch in 1 2; do
    run "spotlight from videos that do not play, launch $launch" 120 "$bin" run --headless --scene demo --seconds 30 --seed 7 \
      --service "http://127.0.0.1:$port" --data-dir "$work/v-data" \
      --script $'press Demo/Canvas/Setup/InitializeButton\npress Demo/Canvas/FullScreen/ShowSpotlightButton\nwait 6\nquit'
    local shows; shows="$(grep -c "Showing Spotlight Ad" <<<"$out$err")"
    if [ "$shows" -gt 1 ]; then silent=$((silent + 1)); note "the spotlight was shown $shows times from videos that do not play"; fi
    grep -q "does not play" <<<"$out$err" || { silent=$((silent + 1)); note "no log line for a video that does not play"; }
    if find "$work/v-data/veltoads" -type f ! -name '.*' 2>/dev/null | grep -q .; then
      silent=$((silent + 1)); note "a video that does not play was kept in the cache"
    fi
  done
  kill -TERM "$svc" 2>/dev/null; wait "$svc" 2>/dev/null
}

scratch_run() {
  echo "interrupted simulate runs"
  local tmp="$work/scratch-tmp"; mkdir -p "$tmp"
  set -m # each run its own process group, with SIGINT not ignored as in a background job
  for i in $(seq 1 12); do
    local sig=INT; [ $((i % 2)) -eq 0 ] && sig=TERM
    TMPDIR="$tmp" "$bin" simulate --matches 2000 --seed "$i" --jobs 2 >/dev/null 2>&1 &
    local pid=$!
    sleep "0.$((RANDOM % 5 + 3))"
    kill -"$sig" "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    cases=$((cases + 1))
    # The keeper removes it once the workers, told by their pipe, have ended too.
    for _ in $(seq 100); do find "$tmp" -maxdepth 1 -name 'spintops-sim-*' | grep -q . || break; sleep 0.1; done
    if find "$tmp" -maxdepth 1 -name 'spintops-sim-*' | grep -q .; then
      silent=$((silent + 1)); note "SIG$sig left $(find "$tmp" -maxdepth 1 -name 'spintops-sim-*' | head -1)"
      rm -rf "$tmp"/spintops-sim-*
    fi
  done
  set +m
}
