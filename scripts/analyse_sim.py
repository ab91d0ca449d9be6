#!/usr/bin/env python3
"""Summarises `spintops simulate --json` output read from stdin (and, given
its path, the `--trace` file of the same run): level
durations, how tops leave the arena, and the player's results. Used when
tuning content/Tuning.h."""
import json
import statistics
import sys
from collections import Counter

levels = []
for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    record = json.loads(line)
    if not record.get("aggregate"):
        levels.append(record)

if not levels:
    sys.exit("no level summaries on stdin")

durations = [l["duration"] for l in levels]
results = Counter(l["result"] for l in levels)
credited = uncredited = after_blast = 0
for l in levels:
    for e in l["eliminations"]:
        if any(b <= e["t"] <= b + 3 for b in l.get("blasts", [])):
            after_blast += 1
        if e.get("attacker"):
            credited += 1
        else:
            uncredited += 1
by_arena = {}
for l in levels:
    by_arena.setdefault(l["arena"], []).append(l["duration"])

print(f"levels {len(levels)}  results {dict(results)}")
print(f"level duration median {statistics.median(durations):.1f}s  "
      f"p10 {sorted(durations)[len(durations) // 10]:.1f}s  max {max(durations):.1f}s")
matches = [l.get("match_duration", l["duration"]) for l in levels]
print(f"match duration median {statistics.median(matches):.1f}s  max {max(matches):.1f}s")
for arena, ds in sorted(by_arena.items()):
    print(f"  arena {arena}: {len(ds)} levels, median {statistics.median(ds):.1f}s")
total = credited + uncredited
print(f"eliminations {total}: credited {credited}, no attacker {uncredited} "
      f"({100.0 * uncredited / max(total, 1):.0f}%), within 3 s of a blast {after_blast} "
      f"({100.0 * after_blast / max(total, 1):.0f}%)")

# With a trace (`simulate --trace FILE`), tell how each top went out: thrown by
# a blast that pushed it, within 3 s of a contact, or on its own.
if len(sys.argv) > 1:
    from collections import defaultdict
    last_contact = defaultdict(dict)
    blasts = defaultdict(list)
    ways = Counter()
    with open(sys.argv[1]) as trace:
        for line in trace:
            e = json.loads(line)
            m = e["match"]
            if e["event"] == "contact":
                last_contact[m][e["a"]] = e["t"]
            elif e["event"] == "explosion":
                blasts[m].append((e["t"], set(e["pushed"])))
            elif e["event"] == "eliminated":
                t, killed = e["t"], e["killed"]
                if any(b <= t <= b + 3 and killed in pushed for b, pushed in blasts[m]):
                    ways["blast"] += 1
                elif t - last_contact[m].get(killed, float("-inf")) <= 3:
                    ways["contact"] += 1
                else:
                    ways["on its own"] += 1
    print("how tops went out:", dict(ways))
