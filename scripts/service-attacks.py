#!/usr/bin/env python3
"""An attacker on the project service's port, for scripts/reliability.sh:
slow headers and slow bodies while probes are sent, many-range requests,
pipelined requests, bad and huge lengths. Prints one line per case and a
summary; exit 1 when any case failed.

    scripts/service-attacks.py BIN
"""
import os
import socket
import subprocess
import sys
import tempfile
import time

SIG = "stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d"
QUERY = "?pid=4217&platform=Google&version=0.1.0"


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def connect(port):
    return socket.create_connection(("127.0.0.1", port), timeout=5)


def receive(sock, seconds, limit=64 << 20):
    """What arrives within `seconds` (or until closed); (bytes, closed)."""
    sock.settimeout(0.2)
    out, end = b"", time.time() + seconds
    while time.time() < end and len(out) < limit:
        try:
            chunk = sock.recv(1 << 16)
        except socket.timeout:
            continue
        except OSError:
            return out, True
        if not chunk:
            return out, True
        out += chunk
    return out, False


def record_request(close=False):
    return ("GET /pfm/project%s HTTP/1.1\r\nHost: x\r\nsignature: %s\r\nConnection: %s\r\n\r\n" %
            (QUERY, SIG, "close" if close else "keep-alive")).encode()


def rss_kb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def main():
    binary = sys.argv[1]
    results = []

    def case(name, ok, detail):
        results.append(ok)
        print("  %s %s: %s" % ("ok  " if ok else "FAIL", name, detail))

    with tempfile.TemporaryDirectory(prefix="service-attacks-") as data:
        port = free_port()
        proc = subprocess.Popen([binary, "service", "--port", str(port), "--data-dir", data],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    connect(port).close()
                    break
                except OSError:
                    time.sleep(0.05)

            attackers = []
            for _ in range(40):
                s = connect(port)
                s.sendall(("GET /pfm/project%s HTTP/1.1\r\nHost: x\r\nX-a: " % QUERY).encode())
                attackers.append(s)
                b = connect(port)
                b.sendall(("POST /review/add%s HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\nrating=4" %
                           QUERY).encode())
                attackers.append(b)
            answered = 0
            for _ in range(10):
                p = connect(port)
                p.sendall(record_request(close=True))
                answered += receive(p, 2)[0].startswith(b"HTTP/1.1 200")
                p.close()
            case("40 slow headers + 40 slow bodies", answered == 10, "%d of 10 probes answered" % answered)
            for s in attackers:
                s.close()

            before = rss_kb(proc.pid)
            ranges = "bytes=0-" + ",0-" * 2600
            sent = 0
            for _ in range(16):
                s = connect(port)
                s.sendall(("GET /videos/marble-rush.mp4 HTTP/1.1\r\nHost: x\r\nRange: %s\r\nConnection: close\r\n\r\n" %
                           ranges).encode())
                sent += len(receive(s, 3)[0])
                s.close()
            grown = (rss_kb(proc.pid) - before) // 1024
            case("16 requests of 2,600 ranges", sent < 16 * 4096 and grown < 50,
                 "%d bytes answered in all, RSS grew %d MB" % (sent, grown))

            s = connect(port)
            s.sendall(record_request() + record_request() + record_request(close=True))
            wire, _ = receive(s, 3)
            n = wire.count(b"HTTP/1.1 200")
            case("3 pipelined requests", n == 3, "%d answered" % n)

            for length, status in (("-1", b"400"), ("1" * 23, b"400"), ("10000000000", b"413")):
                s = connect(port)
                start = time.time()
                s.sendall(("POST /review/add%s HTTP/1.1\r\nHost: x\r\nsignature: %s\r\nuserid: u1\r\n"
                           "Content-Length: %s\r\n\r\n" % (QUERY, SIG, length)).encode())
                wire, closed = receive(s, 3)
                took = time.time() - start
                ok = wire.startswith(b"HTTP/1.1 " + status) and closed and took < 2.5
                case("Content-Length: %s" % (length if len(length) < 12 else "%d digits" % len(length)), ok,
                     "%s in %.2f s, %s" % (wire[:12].decode(errors="replace").strip() or "no answer", took,
                                           "closed" if closed else "left open"))
            alive = proc.poll() is None
            case("service alive afterwards", alive, "running" if alive else "exited %s" % proc.returncode)
        finally:
            proc.terminate()
            proc.wait(timeout=10)
    failed = results.count(False)
    print("service attacks: %d cases, %d failed" % (len(results), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
