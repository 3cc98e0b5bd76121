#!/usr/bin/env bash
# Memcheck over the test programs of one CTest label (every label without
# one): the reads of uninitialised memory that AddressSanitizer does not see.
#
#   bash scripts/valgrind.sh [LABEL]
#
# The programs are built by a preset without sanitizers (ORBEL_VALGRIND_PRESET,
# default dev): the whole tree, or only the targets ORBEL_VALGRIND_TARGETS
# names (the label's test programs and the modules they load; the tests of
# programs not built are passed over). Each test program runs its tests of the label in batches of
# ORBEL_VALGRIND_BATCH tests (default 25), at most ORBEL_VALGRIND_JOBS batches
# at once (default 6), each stopped after ORBEL_VALGRIND_TIMEOUT seconds
# (default 1800); ORBEL_VALGRIND_ORIGINS=no leaves out where uninitialised
# values come from (about twice as fast; rerun a finding with it);
# ORBEL_VALGRIND_ONLY, a list of batch names as the log names
# them (program.N), runs only those, to finish a run that was cut short.
# Child processes and network agents that tests start are not
# followed. Suppressions for the libraries we do not own are in
# scripts/valgrind.supp. Logs go to build/<preset>/valgrind/; the script fails
# when memcheck reported an error, a batch failed or a batch ran out of time.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
label="${1:-}"
preset="${ORBEL_VALGRIND_PRESET:-dev}"
jobs="${ORBEL_VALGRIND_JOBS:-6}"
batch="${ORBEL_VALGRIND_BATCH:-25}"
limit="${ORBEL_VALGRIND_TIMEOUT:-1800}"

if ! command -v valgrind >/dev/null; then
  bash "$root/scripts/ensure-deps.sh"
fi

cd "$root"
cmake --preset "$preset" >/dev/null
if [ -n "${ORBEL_VALGRIND_TARGETS:-}" ]; then
  # shellcheck disable=SC2086 # a list of target names
  cmake --build --preset "$preset" -j "$jobs" --target ${ORBEL_VALGRIND_TARGETS}
else
  cmake --build --preset "$preset" -j "$jobs"
fi

build="$root/build/$preset"
out="$build/valgrind"
mkdir -p "$out"

cd "$build"
if [ -n "$label" ]; then
  ctest --show-only=json-v1 -L "^${label}\$" >"$out/tests.json"
else
  ctest --show-only=json-v1 >"$out/tests.json"
fi

exec python3 - "$out" "$root/scripts/valgrind.supp" "$jobs" "$batch" "$limit" "$build" "${ORBEL_VALGRIND_ONLY:-}" "${ORBEL_VALGRIND_ORIGINS:-yes}" <<'PY'
import json, os, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor

out, supp, jobs, batch, limit, build, only, origins = sys.argv[1:9]
jobs, batch, limit = int(jobs), int(batch), int(limit)
tests = json.load(open(os.path.join(out, "tests.json")))["tests"]

# One run per batch of a program's GoogleTest cases; any other test (a seed
# replay) runs alone with its own arguments. Programs outside the build (a
# CMake script) are not ours to check.
groups, singles = {}, []
for t in tests:
    cmd = t.get("command") or []
    if not cmd or not cmd[0].startswith(build):
        continue
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    cwd = props.get("WORKING_DIRECTORY", build)
    env = tuple(props.get("ENVIRONMENT", []))
    filt = [a for a in cmd[1:] if a.startswith("--gtest_filter=")]
    # A program's one-process run (a filter of exclusions only) repeats its
    # tests of the batches; joined into a batch, its "-" would turn the
    # batch's later names into exclusions.
    if filt and filt[0].split("=", 1)[1].startswith("-"):
        continue
    if filt:
        groups.setdefault((cmd[0], cwd, env), []).append(filt[0].split("=", 1)[1])
    else:
        singles.append((t["name"], cmd, cwd, env))

runs = []
per_program = []
for (program, cwd, env), names in groups.items():
    chunks = [names[i:i + batch] for i in range(0, len(names), batch)]
    per_program.append([(f"{os.path.basename(program)}.{n}", [program, "--gtest_filter=" + ":".join(c)], cwd, env)
                        for n, c in enumerate(chunks)])
# Round robin over the programs, so that every label is under way early.
while any(per_program):
    for chunks in per_program:
        if chunks:
            runs.append(chunks.pop(0))
runs += singles
if only.split():
    runs = [r for r in runs if r[0] in only.split()]

valgrind = ["valgrind", "--tool=memcheck", "--error-exitcode=86", "--leak-check=no", "--trace-children=no",
            "--child-silent-after-fork=yes", "--num-callers=40", "--track-origins=" + origins, "--gen-suppressions=all",
            "--suppressions=" + supp]


def run(item):
    name, cmd, cwd, env = item
    log = os.path.join(out, name.replace("/", "_") + ".log")
    environ = dict(os.environ)
    environ.update(e.split("=", 1) for e in env)
    start = time.time()
    with open(log, "w") as f:
        try:
            rc = subprocess.run(valgrind + cmd, cwd=cwd, env=environ, stdout=f, stderr=subprocess.STDOUT,
                                timeout=limit).returncode
        except subprocess.TimeoutExpired:
            rc = "timeout"
    verdict = "ok" if rc == 0 else "memcheck errors" if rc == 86 else "timed out" if rc == "timeout" else f"failed ({rc})"
    print(f"{verdict:16} {time.time() - start:7.0f}s  {name}  {log}", flush=True)
    return verdict


with ThreadPoolExecutor(jobs) as pool:
    verdicts = list(pool.map(run, runs))
bad = [v for v in verdicts if v != "ok"]
print(f"{len(verdicts) - len(bad)} passed, {len(bad)} failed")
sys.exit(1 if bad else 0)
PY
