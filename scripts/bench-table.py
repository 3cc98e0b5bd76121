#!/usr/bin/env python3
"""Prints Google Benchmark JSON reports as one table per program: each of our
cases beside the peer that does the same work in the same run, when it has
one, with the ratio of their times and, for cases that measure it, of their
peak memory. Then the goals: every measure the package sets itself, each
row's goal and what was measured, and whether the goal is met; a measure
none of the reports holds is listed as not measured.
Usage: bench-table.py REPORT.json..."""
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
    (r"Document/(.*)/Ours", r"Document/\1/Ghostscript", "Ghostscript"),
    (r"ComposeScreen/Ours", r"ComposeScreen/Pixman", "pixman"),
    (r"BM_DeltaRow/(.*)", r"BM_Memcpy/\1", "memcpy floor"),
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


def report_runs(report):
    """A report's cases in their order: the median of each case run with
    repetitions, else its one run; the name without the run's settings
    ("/real_time", "/manual_time", "/iterations:3")."""
    medians, singles, failures = {}, {}, {}
    order = []
    for r in report["benchmarks"]:
        kind = r.get("run_type", "iteration")
        if kind == "aggregate" and r.get("aggregate_name") != "median":
            continue
        name = re.sub(r"(/real_time|/manual_time|/iterations:\d+)+$", "", r.get("run_name", r["name"]))
        if name not in medians and name not in singles and name not in failures:
            order.append(name)
        if r.get("error_occurred"):
            # A case that failed in any repetition measured nothing that can
            # be trusted: it shows as failed, never as a time of zero.
            failures.setdefault(name, dict(r, name=name, failed=r.get("error_message", "failed")))
        elif kind == "aggregate":
            medians[name] = dict(r, name=name)
        elif name not in singles:
            singles[name] = dict(r, name=name)
    return [failures.get(name) or medians.get(name) or singles[name] for name in order]


def table(path):
    with open(path) as f:
        text = f.read()
    if not text.strip():
        return  # the program had no case to run (a filter matched none)
    report = json.loads(text)
    runs = report_runs(report)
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
        if run.get("failed"):
            print(f"  {run['name']:<{width}}  failed: {run['failed']}")
            continue
        ours = nanoseconds(run)
        if not peers:
            line = f"  {run['name']:<{width}}  {shown(ours):>10}  {'-':<18} {'':>10}  {'':>9}"
            if memory and peak(run) is not None:
                line += f"  {peak(run):>8.1f}"
            print(line)
        for i, (label, peer) in enumerate(peers):
            first = run["name"] if i == 0 else ""
            mine = shown(ours) if i == 0 else ""
            if peer.get("failed"):
                print(f"  {first:<{width}}  {mine:>10}  {label:<18} failed: {peer['failed']}")
                continue
            theirs = nanoseconds(peer)
            line = f"  {first:<{width}}  {mine:>10}  {label:<18} {shown(theirs):>10}  {ours / theirs:>9.2f}"
            if memory and peak(run) is not None and peak(peer):
                line += f"  {peak(run):>8.1f} {peak(peer):>8.1f} {peak(run) / peak(peer):>9.2f}"
            print(line)
    print()



# ---- the goals ----
#
# Each measure is a line of the package's speed table: the rows it covers
# (a pattern over our cases' names), the goal as the table words it, and
# the check, which returns what was measured (a text) and whether the goal
# is met. A row's peer is the case the pattern's replacement names.

def seconds_text(ns):
    return shown(ns)


def per_second(run, key):
    value = run.get(key)
    return None if value is None else float(value)


def ratio_goal(peer_of, bound, what="time"):
    """Ours/peer of the wall time (or the CPU time) at or below `bound`."""
    def check(run, runs):
        peer = runs.get(re.sub(peer_of[0], peer_of[1], run["name"]))
        if peer is not None and peer.get("failed"):
            return "the peer failed: " + peer["failed"], False
        if peer is None:
            return "no peer in the run", False
        if what == "cpu":
            # The walk counts each side's CPU, its programs' included, as
            # cpu_ms; a case without that counter has only this process's.
            key = "cpu_ms" if "cpu_ms" in run and "cpu_ms" in peer else "cpu_time"
            ours, theirs = run.get(key, 0.0), peer.get(key, 0.0)
        else:
            ours, theirs = nanoseconds(run), nanoseconds(peer)
        if not theirs:
            return "no peer time", False
        r = ours / theirs
        return f"{r:.2f}x ({what})", r <= bound
    return check


def faster_goal(peer_of, times):
    """At least `times` as fast as the peer: ours/peer at or below 1/times."""
    def check(run, runs):
        peer = runs.get(re.sub(peer_of[0], peer_of[1], run["name"]))
        if peer is not None and peer.get("failed"):
            return "the peer failed: " + peer["failed"], False
        if peer is None:
            return "no peer in the run", False
        speed = nanoseconds(peer) / nanoseconds(run)
        return f"{speed:.2f}x faster", speed >= times
    return check


def below_goal(limit_ns):
    def check(run, runs):
        ns = nanoseconds(run)
        return shown(ns), ns < limit_ns
    return check


def rate_goal(floor_of, gigabytes):
    """bytes_per_second at or above `gigabytes` GB/s, with the floor's."""
    def check(run, runs):
        rate = per_second(run, "bytes_per_second")
        if rate is None:
            return "no bytes/s", False
        text = f"{rate / 1e9:.2f} GB/s"
        floor = runs.get(re.sub(floor_of[0], floor_of[1], run["name"]))
        if floor is not None and per_second(floor, "bytes_per_second"):
            text += f" (memcpy {per_second(floor, 'bytes_per_second') / 1e9:.1f} GB/s)"
        return text, rate >= gigabytes * 1e9
    return check


def memory_goal(peer_of, bound):
    def check(run, runs):
        peer = runs.get(re.sub(peer_of[0], peer_of[1], run["name"]))
        if peer is not None and peer.get("failed"):
            return "the peer failed: " + peer["failed"], False
        if peer is None or peak(run) is None or not peak(peer):
            return "no peak memory", False
        r = peak(run) / peak(peer)
        return f"{r:.2f}x peak memory", r <= bound
    return check


GHOSTSCRIPT = (r"Document/(.*)/Ours", r"Document/\1/Ghostscript")
LIBTIFF = (r"BM_Group4/(.*)", r"BM_LibtiffGroup4/\1")
NET_SNMP = (r"TableWalk/GetData", r"TableWalk/NetSnmpLibrary")

# (measure, rows, goal, check); a row may meet several goals.
GOALS = [
    ("SNMP table walk, 2,000 rows", r"TableWalk/GetData", ">= 1.0x Net-SNMP's rows/s",
     ratio_goal(NET_SNMP, 1.0)),
    ("SNMP table walk, 2,000 rows", r"TableWalk/GetData", "<= 1.0x Net-SNMP's CPU",
     ratio_goal(NET_SNMP, 1.0, "cpu")),
    ("Group 4, whole A4 page", r"BM_Group4/.*page.*", ">= 5x libtiff", faster_goal(LIBTIFF, 5.0)),
    # The rows' argument is the content of bitpack's test bitmaps: 4 is text.
    ("Group 4, whole A4 text page", r"BM_Group4/.*page.*(?:text|:4)", "< 5 ms", below_goal(5e6)),
    ("Group 4 band", r"BM_Group4/band:.*", ">= 5x libtiff", faster_goal(LIBTIFF, 5.0)),
    ("row delta, band / page", r"BM_DeltaRow/.*", ">= 2 GB/s", rate_goal((r"BM_DeltaRow/(.*)", r"BM_Memcpy/\1"), 2.0)),
    ("screen composition, 5 windows", r"ComposeScreen/Ours", "<= 1.0x pixman",
     ratio_goal((r"ComposeScreen/Ours", r"ComposeScreen/Pixman"), 1.0)),
    ("finishing preview capture", r"BM_CaptureAndCompare(?:/RealStores/.*)?", "< 50 us", below_goal(50e3)),
    ("watermark: 1000x1000 bitmap in PostScript", r"Painter/PostScriptBitmap1000", "< 50 ms", below_goal(50e6)),
    ("watermark: tiled 45 degrees on the job's DC", r"OnJobDc/TiledTextWatermark45", "< 20 ms a page",
     below_goal(20e6)),
    ("watermark: header-footer pass", r"OnJobDc/HeaderAndFooter", "< 2 ms", below_goal(2e6)),
    ("empty page, first job of a process", r"Document/empty/1/Ours", "<= 0.35x Ghostscript, whole process",
     ratio_goal(GHOSTSCRIPT, 0.35)),
    ("50 pages of text, cold", r"Document/text/50/Ours", "<= 0.4x Ghostscript, whole process",
     ratio_goal(GHOSTSCRIPT, 0.4)),
    ("every document, cold", r"Document/.*/Ours", "<= 1.0x Ghostscript's time", ratio_goal(GHOSTSCRIPT, 1.0)),
    ("every document, cold", r"Document/.*/Ours", "<= 1.0x Ghostscript's peak memory",
     memory_goal(GHOSTSCRIPT, 1.0)),
]


def load_runs(paths):
    """Every report's cases by name (see report_runs)."""
    runs = {}
    for path in paths:
        with open(path) as f:
            text = f.read()
        if text.strip():
            runs.update((r["name"], r) for r in report_runs(json.loads(text)))
    return runs


def goals(paths):
    runs = load_runs(paths)
    lines = []
    for measure, rows, goal, check in GOALS:
        matched = sorted(name for name in runs if re.fullmatch(rows, name))
        if not matched:
            lines.append((measure, "-", goal, "not measured", None))
        for name in matched:
            if runs[name].get("failed"):
                lines.append((measure, name, goal, "failed: " + runs[name]["failed"], False))
                continue
            value, met = check(runs[name], runs)
            lines.append((measure, name, goal, value, met))
    if not lines:
        return
    widths = [max(len(str(line[i])) for line in lines) for i in range(4)]
    print("Goals")
    print(f"  {'measure':<{widths[0]}}  {'case':<{widths[1]}}  {'goal':<{widths[2]}}  {'measured':<{widths[3]}}  met")
    for measure, name, goal, value, met in lines:
        verdict = "-" if met is None else "yes" if met else "NO"
        print(f"  {measure:<{widths[0]}}  {name:<{widths[1]}}  {goal:<{widths[2]}}  {value:<{widths[3]}}  {verdict}")
    print()

def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    print("Wall-clock time per iteration; ours/peer below 1 means ours is faster;")
    print("peak memory (MB) of each side's process where the case measures it.\n")
    for path in sys.argv[1:]:
        table(path)
    goals(sys.argv[1:])


if __name__ == "__main__":
    main()
