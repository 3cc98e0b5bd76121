#!/usr/bin/env python3
"""Prints Google Benchmark JSON reports as one table per program: each of our
cases beside the peer that does the same work in the same run, when it has
one, with the ratio of their times and, for cases that measure it, of their
peak memory. Usage: bench-table.py REPORT.json..."""
import json
import os
import re
import sys

# (our case, the peer's case, the peer's name): the peer's case is the
# pattern's replacement, so both run on the same input.
PEERS = [
    (r"BM_Group4/(.*)", r"BM_LibtiffGroup4/\1", "libtiff Group 4"),
    (r"OursEncode/(.*)", r"TheirEncode/\1", "Net-SNMP"),
    (r"OursDecode\w*/(.*)", r"TheirDecode/\1", "Net-SNMP"),
    (r"TableWalk/GetData", r"TableWalk/NetSnmpLibrary", "Net-SNMP library"),
    (r"TableWalk/GetData", r"TableWalk/snmpwalk", "snmpwalk"),
    (r"Document/(.*)/Ours(?:Warm)?", r"Document/\1/Ghostscript", "Ghostscript"),
    (r"HostVectorPage", r"GhostscriptVectorPage", "Ghostscript"),
    (r"HostImagePage", r"GhostscriptPage", "Ghostscript"),
    (r"ComposeScreen/Ours", r"ComposeScreen/Pixman", "pixman"),
]

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def nanoseconds(run):
    return run["real_time"] * SCALE[run.get("time_unit", "ns")]


def shown(ns):
    for unit, factor in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= factor:
            return f"{ns / factor:.3g} {unit}"
    return f"{ns:.3g} ns"


def peak(run):
    """The process's peak memory in MB, when the case measured it."""
    return run.get("peak_MB")


def table(path):
    with open(path) as f:
        text = f.read()
    if not text.strip():
        return  # the program had no case to run (a filter matched none)
    report = json.loads(text)
    runs = [r for r in report["benchmarks"] if r.get("run_type", "iteration") == "iteration"]
    # The name without the run's settings ("/real_time", "/manual_time", "/iterations:3").
    for r in runs:
        r["name"] = re.sub(r"(/real_time|/manual_time|/iterations:\d+)+$", "", r["name"])
    by_name = {r["name"]: r for r in runs}
    peer_cases = set()
    rows = []
    for run in runs:
        name = run["name"]
        if name in peer_cases:
            continue
        peers = []
        for ours, theirs, label in PEERS:
            if re.fullmatch(ours, name):
                peer = re.sub(ours, theirs, name)
                if peer in by_name:
                    peers.append((label, by_name[peer]))
                    peer_cases.add(peer)
        rows.append((run, peers))
    # A peer listed before our case is not a row of its own either.
    rows = [(run, peers) for run, peers in rows if run["name"] not in peer_cases]

    width = max([len(r["name"]) for r, _ in rows] + [4])
    memory = any(peak(r) is not None for r, _ in rows)
    print(os.path.basename(report["context"].get("executable", path)))
    head = f"  {'case':<{width}}  {'ours':>10}  {'peer':<18} {'peer time':>10}  {'ours/peer':>9}"
    if memory:
        head += f"  {'ours MB':>8} {'peer MB':>8} {'ours/peer':>9}"
    print(head)
    for run, peers in rows:
        ours = nanoseconds(run)
        if not peers:
            line = f"  {run['name']:<{width}}  {shown(ours):>10}  {'-':<18} {'':>10}  {'':>9}"
            if memory and peak(run) is not None:
                line += f"  {peak(run):>8.1f}"
            print(line)
        for i, (label, peer) in enumerate(peers):
            theirs = nanoseconds(peer)
            first = run["name"] if i == 0 else ""
            mine = shown(ours) if i == 0 else ""
            line = f"  {first:<{width}}  {mine:>10}  {label:<18} {shown(theirs):>10}  {ours / theirs:>9.2f}"
            if memory and peak(run) is not None and peak(peer):
                line += f"  {peak(run):>8.1f} {peak(peer):>8.1f} {peak(run) / peak(peer):>9.2f}"
            print(line)
    print()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    print("Wall-clock time per iteration; ours/peer below 1 means ours is faster;")
    print("peak memory (MB) of each side's process where the case measures it.\n")
    for path in sys.argv[1:]:
        table(path)


if __name__ == "__main__":
    main()
