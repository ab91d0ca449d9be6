#!/usr/bin/env python3
"""Checks a `spintops simulate --trace FILE --trace-poses SECONDS` trace for
where the live tops went and who won:

- no live top more than --max-height above its floor for longer than
  --max-airborne seconds (consecutive pose samples);
- no live top past the rim by more than --rim-slack (a top's tip may hang
  over the rim a little before the exit volumes take it) that is not
  eliminated within --exit-lag seconds (the physics reports an overlap one
  step after the move into it, and a blast throws tops several units a step);
- no victory for a top that was eliminated, and no won level for a player
  who was eliminated or lost it.

Prints the counts and the worst cases; exits with status 1 on a violation.
"""
import argparse
import json
import math
import sys
from collections import defaultdict


def past_rim(arena, x, z):
    if arena["shape"] == "round":
        return math.hypot(x, z) - arena["extent"]
    return max(abs(x), abs(z)) - arena["extent"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("trace")
    ap.add_argument("--max-height", type=float, default=1.0)
    ap.add_argument("--max-airborne", type=float, default=1.5)
    ap.add_argument("--rim-slack", type=float, default=0.5)
    ap.add_argument("--exit-lag", type=float, default=0.1)
    args = ap.parse_args()

    arenas = {}
    airborne_since = {}            # (match, top) -> time of the first sample above max-height
    last_sample = {}               # (match, top) -> time of its latest pose
    longest_airborne = (0.0, None)
    airborne_violations = []
    rim_violations = []
    worst_rim = (float("-inf"), None)
    eliminated = defaultdict(dict)  # match -> top -> time
    victories = defaultdict(list)   # match -> [(t, survivor)]
    level_won, level_lost = {}, {}
    poses = 0
    matches = set()

    with open(args.trace) as f:
        for line in f:
            e = json.loads(line)
            m, t, kind = e["match"], e["t"], e["event"]
            matches.add(m)
            if kind == "arena":
                arenas[m] = e
            elif kind == "pose":
                poses += 1
                key = (m, e["name"])
                arena = arenas.get(m)
                if arena is None:
                    sys.exit(f"match {m}: a pose before the arena event")
                height = e["y"] - arena["floor"]
                if height > args.max_height:
                    start = airborne_since.setdefault(key, t)
                    if t - start > longest_airborne[0]:
                        longest_airborne = (t - start, (m, e["name"], start, t, height))
                    if t - start > args.max_airborne and not any(v[0] == key for v in airborne_violations):
                        airborne_violations.append((key, start, t, height))
                else:
                    airborne_since.pop(key, None)
                last_sample[key] = t
                over = past_rim(arena, e["x"], e["z"])
                if over > worst_rim[0]:
                    worst_rim = (over, (m, e["name"], t, height))
                if over > args.rim_slack:
                    rim_violations.append((m, e["name"], t, over, height))
            elif kind == "eliminated":
                eliminated[m].setdefault(e["killed"], t)
            elif kind == "victory":
                victories[m].append((t, e["survivor"]))
            elif kind == "level_won":
                level_won[m] = t
            elif kind == "level_lost":
                level_lost[m] = t

    past_rim_samples = len(rim_violations)
    rim_violations = [v for v in rim_violations
                      if not (v[0] in eliminated and v[1] in eliminated[v[0]]
                              and 0 <= eliminated[v[0]][v[1]] - v[2] <= args.exit_lag)]

    win_violations = []
    for m, vs in victories.items():
        for t, survivor in vs:
            if survivor in eliminated[m]:
                win_violations.append((m, f"{survivor} won at {t} and was eliminated at {eliminated[m][survivor]}"))
    for m, t in level_won.items():
        if "YOU" in eliminated[m]:
            win_violations.append((m, f"the level was won at {t}, the player eliminated at {eliminated[m]['YOU']}"))
        if m in level_lost:
            win_violations.append((m, f"the level was both won ({t}) and lost ({level_lost[m]})"))
    for m, t in level_lost.items():
        if "YOU" in eliminated[m] and abs(eliminated[m]["YOU"] - t) > 1e-6:
            win_violations.append((m, f"the player went out at {eliminated[m]['YOU']}, the level was lost at {t}"))

    print(f"matches {len(matches)}, pose samples {poses}, "
          f"victories {sum(len(v) for v in victories.values())}, levels won {len(level_won)}, lost {len(level_lost)}")
    d, where = longest_airborne
    print(f"longest run of samples more than {args.max_height} above the floor: {d:.2f} s"
          + (f" (match {where[0]} {where[1]}, {where[2]}-{where[3]} s)" if where else ""))
    print(f"airborne longer than {args.max_airborne} s: {len(airborne_violations)}")
    for (m, top), start, t, h in airborne_violations[:10]:
        print(f"  match {m} {top}: from {start} s, still {h:.2f} up at {t} s")
    over, where = worst_rim
    print(f"furthest a live top's tip was past the rim: {over:.2f}"
          + (f" (match {where[0]} {where[1]} at {where[2]} s, {where[3]:.2f} up)" if where else ""))
    print(f"samples of a live top more than {args.rim_slack} past the rim: {past_rim_samples}, "
          f"of which not eliminated within {args.exit_lag} s: {len(rim_violations)}")
    for m, top, t, o, h in rim_violations[:10]:
        print(f"  match {m} {top} at {t} s: {o:.2f} past, {h:.2f} up")
    print(f"wins for an eliminated top or player: {len(win_violations)}")
    for m, text in win_violations[:10]:
        print(f"  match {m}: {text}")
    bad = airborne_violations or rim_violations or win_violations
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
