#!/usr/bin/env python3
"""Reviews posted through HAProxy to three service instances over one
PostgreSQL database, while one instance is killed with SIGKILL and later the
database server restarts. The balancer routes around the dead instance;
every acknowledged review is stored exactly once (its request id compared
with the store), and the database's indexes pass amcheck.

    cluster_fault.py --spintops BIN --cluster-script scripts/service-cluster.sh

Exit 77 (skipped, with the reason) when the cluster cannot start; under CI
(CI=true) that is a failure instead.
"""
import argparse
import http.client
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

SIGNATURE = "stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d"
PATH = "/review/add?pid=4217&platform=Google&version=0.1.0"
POSTERS = 8


def start_cluster(args, scratch):
    ready = os.path.join(scratch, "ready")
    log = open(os.path.join(scratch, "cluster.log"), "w+")
    proc = subprocess.Popen(["bash", args.cluster_script, "--instances", "3", "--spintops", args.spintops,
                             "--ready-file", ready], stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    deadline = time.time() + 60
    while time.time() < deadline and not os.path.exists(ready):
        if proc.poll() is not None:
            log.seek(0)
            return proc, None, proc.returncode, log.read().strip()
        time.sleep(0.1)
    if not os.path.exists(ready):
        proc.terminate()
        return proc, None, 1, "the cluster did not get ready in 60 s"
    env = dict(line.strip().split("=", 1) for line in open(ready) if "=" in line)
    return proc, env, 0, ""


class Poster(threading.Thread):
    """Posts reviews one after another; retries each with the same request id
    until it is acknowledged, as the game's client does."""

    def __init__(self, index, host, port, stop):
        super().__init__(daemon=True)
        self.user = "cluster-u%d" % index
        self.host, self.port, self.stop = host, port, stop
        self.acked = []  # (request id, time acknowledged)
        self.statuses = {}

    def post(self, request_id, n):
        conn = http.client.HTTPConnection(self.host, self.port, timeout=5)
        try:
            conn.request("POST", PATH, body="rating=%d&review=cluster+%d" % (n % 6, n),
                         headers={"signature": SIGNATURE, "userid": self.user, "Idempotency-Key": request_id,
                                  "Content-Type": "application/x-www-form-urlencoded"})
            status = conn.getresponse().status
        except (OSError, http.client.HTTPException):
            status = "no answer"
        finally:
            conn.close()
        self.statuses[status] = self.statuses.get(status, 0) + 1
        return status

    def run(self):
        n = 0
        while not self.stop.is_set():
            n += 1
            request_id = "%s-r%d" % (self.user, n)
            while not self.stop.is_set():
                if self.post(request_id, n) == 200:
                    self.acked.append((request_id, time.time()))
                    break
                time.sleep(0.05)


def psql(env, sql):
    out = subprocess.run([env["PSQL"], "-X", "-q", "-At", "-F", "\t", env["DATABASE"], "-c", sql],
                         capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        raise RuntimeError("psql: " + out.stderr.strip())
    return [line.split("\t") for line in out.stdout.splitlines() if line]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--spintops", required=True)
    parser.add_argument("--cluster-script", required=True)
    parser.add_argument("--seconds", type=float, default=6.0)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="cluster-fault-") as scratch:
        proc, env, code, why = start_cluster(args, scratch)
        if env is None:
            if code == 77 and os.environ.get("CI") != "true":
                print("skipped: " + why)
                return 77
            print("FAIL: the cluster did not start: " + why)
            return 1
        try:
            return run_faults(args, env)
        finally:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                proc.kill()


def run_faults(args, env):
    host, port = env["BALANCER"].rsplit("/", 1)[-1].split(":")
    pids = [int(p) for p in env["INSTANCE_PIDS"].split()]
    stop = threading.Event()
    posters = [Poster(i, host, int(port), stop) for i in range(POSTERS)]
    for p in posters:
        p.start()

    def acked_since(moment):
        return sum(1 for p in posters for _, t in list(p.acked) if t > moment)

    def post_on(moment):
        """A third of the run, longer (up to 20 s) on a slow machine until
        reviews are acknowledged again after `moment`."""
        until = time.time() + args.seconds / 3
        while time.time() < until or (acked_since(moment) < 20 and time.time() < until + 20):
            time.sleep(0.1)

    time.sleep(args.seconds / 3)
    os.kill(pids[0], signal.SIGKILL)
    killed_at = time.time()
    post_on(killed_at + 2)
    restarted = subprocess.run(["bash", os.path.join(os.path.dirname(args.cluster_script), "pg-scratch-cluster.sh"),
                                "restart", env["PG_DIR"]], capture_output=True, text=True).returncode == 0
    restarted_at = time.time()
    post_on(restarted_at + 1)
    stop.set()
    for p in posters:
        p.join(timeout=30)

    acked = [a for p in posters for a in p.acked]
    statuses = {}
    for p in posters:
        for k, v in p.statuses.items():
            statuses[k] = statuses.get(k, 0) + v
    after_kill = acked_since(killed_at + 2)
    after_restart = acked_since(restarted_at + 1)
    stored = {}
    for user, request_id, count in psql(env, "SELECT user_id, request_id, count(*) FROM reviews "
                                             "WHERE user_id LIKE 'cluster-u%' GROUP BY 1, 2"):
        stored[request_id] = int(count)
    missing = [r for r, _ in acked if stored.get(r, 0) == 0]
    twice = sorted(r for r, c in stored.items() if c > 1)
    psql(env, "CREATE EXTENSION IF NOT EXISTS amcheck")
    checked = psql(env, "SELECT c.relname, bt_index_check(c.oid, true) FROM pg_index i "
                        "JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am a ON a.oid = c.relam "
                        "WHERE a.amname = 'btree' AND i.indrelid IN ('reviews'::regclass, 'events'::regclass)")
    survivor = [int(p) for p in pids[1:] if os.path.exists("/proc/%d" % p)]

    print("acknowledged %d reviews (%d after the kill settled, %d after the restart); attempts by answer: %s" %
          (len(acked), after_kill, after_restart, ", ".join("%s: %d" % (k, v) for k, v in sorted(statuses.items(),
                                                                                             key=str))))
    print("stored once: %d of %d acknowledged; missing %d; stored twice %d; indexes checked: %s" %
          (len(acked) - len(missing), len(acked), len(missing), len(twice), ", ".join(c[0] for c in checked)))
    failures = []
    if not restarted:
        failures.append("the PostgreSQL server did not restart")
    if after_kill == 0:
        failures.append("nothing was acknowledged after the kill: the balancer did not route around it")
    if after_restart == 0:
        failures.append("nothing was acknowledged after the database restarted")
    if missing:
        failures.append("acknowledged but not stored: " + ", ".join(missing[:5]))
    if twice:
        failures.append("stored twice: " + ", ".join(twice[:5]))
    if len(survivor) != 2:
        failures.append("the other instances did not survive")
    if 500 in statuses:
        failures.append("%d answers were 500" % statuses[500])
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
