#!/usr/bin/python3
"""One-page balance report of a `spintops simulate --json` run (or a merged
one): win rate by spawn point with 95 % confidence intervals, the levels
played, level and match durations, the player's kills, eliminations over
the match clock and, for a run with ads, the full-screen ads (and the
revenue, when the summaries carry it) per level.

    scripts/balance_report.py RUN.jsonl [-o report.png|report.html]

Writes a PNG, or with an .html name an HTML page with the PNG beside it.
Uses Debian's matplotlib (python3-matplotlib), hence /usr/bin/python3."""
import argparse
import base64
import json
import math
import os
import sys
from collections import Counter, defaultdict

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import MaxNLocator
except ImportError:
    sys.exit("balance_report: matplotlib is missing (apt-get install python3-matplotlib)")

AD_KINDS = (("app_open_shown", "app-open"), ("interstitial_shown", "interstitial"), ("rewarded_shown", "rewarded"))


def read_run(path):
    matches, aggregate = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip():
                continue
            try:
                record = json.loads(line)
            except ValueError:
                sys.exit(f"balance_report: {path} line {number} is not JSON (give the output of simulate --json)")
            if record.get("aggregate"):
                aggregate = record
            elif "match" in record:
                matches.append(record)
    if not matches:
        sys.exit(f"balance_report: {path} holds no match summaries")
    return matches, aggregate or {}


def wilson(wins, n, z=1.96):
    """95 % interval of a rate from n trials; it stays inside [0, 1] at 0 and n wins."""
    if n == 0:
        return 0.0, 0.0, 0.0
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return p, max(0.0, centre - half), min(1.0, centre + half)


def level_played(m):
    """The level the match was played at: the saved level, less the one a win added."""
    if m.get("saved_level") is None:
        return None
    return m["saved_level"] - (1 if m["result"] == "win" else 0)


def revenue_of(ads):
    """The first numeric revenue figure a summary's ads carry, if any."""
    for key, value in ads.items():
        if key.startswith("revenue") and isinstance(value, (int, float)):
            return key, value
    return None


def plot_spawns(ax, matches, spawns):
    n = len(matches)
    wins = Counter(m["winner_spawn"] for m in matches if m.get("winner_spawn", -1) >= 0)
    rates, low, high = [], [], []
    for s in range(spawns):
        p, lo, hi = wilson(wins[s], n)
        rates.append(p)
        low.append(p - lo)
        high.append(hi - p)
    colours = ["tab:orange"] + ["tab:blue"] * (spawns - 1)
    ax.bar(range(spawns), rates, yerr=[low, high], capsize=3, color=colours)
    ax.axhline(1 / spawns, color="grey", linestyle="--", linewidth=1, label=f"fair share 1/{spawns}")
    ax.set_xticks(range(spawns))
    ax.set_xticklabels(["0\nplayer"] + [str(s) for s in range(1, spawns)])
    ax.set_xlabel("spawn point")
    ax.set_ylabel("win rate")
    ax.set_title(f"Win rate by spawn point (95 % CI, {n} matches)")
    ax.legend(loc="upper right", fontsize=8)


def plot_levels(ax, matches):
    levels = Counter(l for l in map(level_played, matches) if l is not None)
    if not levels:
        ax.text(0.5, 0.5, "no saved levels", ha="center", va="center", transform=ax.transAxes)
    else:
        xs = sorted(levels)
        ax.bar(xs, [levels[x] for x in xs], color="tab:green")
        ax.set_xlim(min(xs) - 1, max(max(xs), min(xs) + 4) + 1)
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    ax.set_xlabel("level played")
    ax.set_ylabel("matches")
    ax.set_title("Levels played")


def plot_durations(ax, matches):
    level = [m["duration"] for m in matches]
    match = [m["match_duration"] for m in matches]
    top = max(level + match)
    bins = [top * i / 30 for i in range(31)]
    ax.hist(match, bins=bins, alpha=0.6, label="match (last top standing)")
    ax.hist(level, bins=bins, alpha=0.6, label="level (result shown)")
    ax.set_xlabel("game seconds")
    ax.set_ylabel("matches")
    ax.set_title("Durations")
    ax.legend(fontsize=8)


def plot_kills(ax, matches):
    kills = Counter(m["player_kills"] for m in matches)
    xs = range(0, max(kills) + 1)
    ax.bar(xs, [kills[x] for x in xs], color="tab:purple")
    ax.set_xlim(-1, max(max(kills), 4) + 1)
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    mean = sum(m["player_kills"] for m in matches) / len(matches)
    ax.axvline(mean, color="black", linestyle="--", linewidth=1, label=f"mean {mean:.2f}")
    ax.set_xlabel("kills credited to the player in a match")
    ax.set_ylabel("matches")
    ax.set_title("Player's kills per match")
    ax.legend(fontsize=8)


def plot_eliminations(ax, matches):
    times = [e["t"] for m in matches for e in m["eliminations"]]
    if not times:
        ax.text(0.5, 0.5, "no eliminations", ha="center", va="center", transform=ax.transAxes)
        return
    # The long tail of last duels would squeeze the rest: drawn up to the 99th percentile.
    shown = sorted(times)[int(0.99 * (len(times) - 1))]
    width = max(0.5, round(shown / 100, 1))
    bins = [width * i for i in range(int(shown / width) + 2)]
    ax.hist(times, bins=bins, color="tab:red", alpha=0.8)
    ax.set_xlim(0, bins[-1])
    later = sum(t > bins[-1] for t in times)
    blasts = sorted({round(t, 1) for m in matches for t in m.get("blasts", []) if t <= bins[-1]})
    for i, t in enumerate(blasts):
        ax.axvline(t, color="black", linewidth=0.6, linestyle=":", label="hazard blast" if i == 0 else None)
    ax.set_xlabel(f"game seconds into the match ({width:g} s bins)")
    ax.set_ylabel("eliminations")
    ax.set_title(f"Eliminations over time ({len(times)} in all, {later} later)")
    if blasts:
        ax.legend(fontsize=8)


def plot_ads(ax, matches, run, totals=None):
    by_level = defaultdict(list)
    for m in matches:
        by_level[level_played(m) or 0].append(m)
    shown = any(m.get("ads", {}).get(k, 0) for m in matches for k, _ in AD_KINDS)
    if not run.get("ad_profile") and not shown:
        ax.text(0.5, 0.5, "no ads in this run\n(simulate --ad-profile P)", ha="center", va="center",
                transform=ax.transAxes)
        ax.set_title("Ads per level")
        ax.set_axis_off()
        return
    levels = sorted(by_level)
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    if len(levels) < 5:
        ax.set_xlim(min(levels) - 1, min(levels) + 5)
    bottom = [0.0] * len(levels)
    for key, label in AD_KINDS:
        means = [sum(m["ads"].get(key, 0) for m in by_level[l]) / len(by_level[l]) for l in levels]
        ax.bar(levels, means, bottom=bottom, label=label)
        bottom = [b + v for b, v in zip(bottom, means)]
    ax.set_ylim(0, max(bottom) * 1.2 or 1)
    ax.set_xlabel("level played")
    ax.set_ylabel("full-screen ads per match")
    ax.set_title(f"Ads per level (profile {run.get('ad_profile') or '?'})")
    ax.legend(fontsize=8, loc="upper left")
    revenue = [(l, revenue_of(m.get("ads", {}))) for l in levels for m in by_level[l]]
    if any(r for _, r in revenue):
        key = next(r[0] for _, r in revenue if r)
        per_level = [sum((r[1] if r else 0) for lv, r in revenue if lv == l) / len(by_level[l]) for l in levels]
        twin = ax.twinx()
        twin.plot(levels, per_level, color="black", marker="o", label=key)
        twin.set_ylim(0, max(per_level) * 1.25 or 1)
        twin.ticklabel_format(axis="y", useOffset=False)
        twin.set_ylabel(f"{key} per match")
        twin.legend(fontsize=8, loc="upper right")
        per_hour = (totals or {}).get("revenue_per_hour")
        if isinstance(per_hour, (int, float)):
            ax.set_title(f"Ads per level (profile {run.get('ad_profile') or '?'}), {per_hour:g} per simulated hour")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("run", help="JSON lines of simulate --json (or spintops merge)")
    parser.add_argument("-o", "--output", default="balance-report.png", help="a .png, or an .html page")
    args = parser.parse_args()
    matches, aggregate = read_run(args.run)
    run = aggregate.get("run", {})
    spawns = len(aggregate.get("win_rate_by_spawn", [])) or 1 + max(m.get("winner_spawn", 0) for m in matches)

    fig, axes = plt.subplots(3, 2, figsize=(13, 14))
    plot_spawns(axes[0][0], matches, spawns)
    plot_levels(axes[0][1], matches)
    plot_durations(axes[1][0], matches)
    plot_kills(axes[1][1], matches)
    plot_eliminations(axes[2][0], matches)
    plot_ads(axes[2][1], matches, run, aggregate.get("ads"))
    progression = run.get("progression") or 0
    mode = f"players of {progression} levels" if progression else "every match from the starting save"
    timeouts = sum(m["result"] == "timeout" for m in matches)
    wins = sum(m["result"] == "win" for m in matches)
    fig.suptitle(f"Spin Tops Arena balance: {len(matches)} matches, seed {run.get('seed', '?')}, "
                 f"version {run.get('version', '?')}, player {run.get('player', '?')}, {mode}\n"
                 f"player won {wins / len(matches):.1%} of levels, {timeouts} timeouts", fontsize=12)
    fig.tight_layout(rect=(0, 0, 1, 0.96))

    output = args.output
    png = output[:-5] + ".png" if output.endswith(".html") else output
    fig.savefig(png, dpi=80)
    if output.endswith(".html"):
        with open(png, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        with open(output, "w", encoding="utf-8") as f:
            f.write(f"<!doctype html><meta charset=utf-8><title>Balance report</title>"
                    f"<h1>Balance report of {os.path.basename(args.run)}</h1>"
                    f"<img alt='balance report' src='data:image/png;base64,{data}'>\n")
    width, height = fig.get_size_inches() * 80
    print(f"balance_report: {len(matches)} matches -> {output} ({int(width)}x{int(height)} px)")


if __name__ == "__main__":
    main()
