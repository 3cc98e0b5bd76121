#!/usr/bin/env bash
# What CI runs, on a clean checkout:
#  1. the sanitizer preset (asan): build, then every test in a process of its
#     own, and the programs whose tests share process state once whole;
#  2. the release preset: the optimised build with its tests and benchmarks,
#     then every test program once as one process, so that state one test
#     leaves (and unloading at exit) meets the tests after it;
#  3. the thread sanitizer preset (tsan) over the programs whose tests run
#     worker threads and load modules from them (the layer, auto-configuration,
#     device query, the installer's engine, the user interface's entry): only
#     those programs and the modules they load are built, and their tests run
#     each in a process of its own; any report fails the step;
#  4. the fuzz preset, where it configures (clang): every libFuzzer target,
#     replayed over its seed corpus.
# Each step prints its time. ORBEL_CI_JOBS sets the parallelism (default:
# every processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${ORBEL_CI_JOBS:-$(nproc)}
bash scripts/ensure-deps.sh

step() {
  local name=$1
  shift
  local start=$SECONDS
  echo "=== $name"
  "$@"
  echo "=== $name: $((SECONDS - start)) s"
}

step "sanitizer build" bash -c "cmake --preset asan && cmake --build --preset asan -- -j$jobs"
step "sanitizer tests" ctest --preset asan -j "$jobs"

step "release build" bash -c "cmake --preset release && cmake --build --preset release -- -j$jobs"
step "release tests, one process per program" ctest --preset release -j "$jobs"

# The layer's test modules are loaded by pal_tests without being its
# dependencies: their folders are built whole.
tsan_programs=(pal_tests platform/tests/modules/all platform/tests/resources/all platform/tests/printhost/all
  autoconf_tests devquery_tests setupengine_tests uiplug_entry_tests)
step "thread sanitizer build" bash -c \
  "cmake --preset tsan && cmake --build --preset tsan --target ${tsan_programs[*]} -- -j$jobs"
# The labels hold programs of other presets' runs too: those are not built
# here, and their one-process runs and fuzz replays are left out.
step "thread sanitizer tests" ctest --preset tsan -L 'platform|autoconf|devquery|setupengine|uiplug' -LE 'fuzz|one_process' \
  -j "$jobs"

# The fuzz targets replay their seeds: each input runs once (-runs=0 runs
# the corpus only). A preset that does not configure here (no clang) is
# reported and passed over.
replay_fuzz() {
  cmake --build --preset fuzz -- -j"$jobs"
  local failed=0
  while read -r target corpus; do
    program=$(find build/fuzz -type f -name "$target" -perm -u+x | head -n1)
    if [ -z "$program" ]; then
      echo "fuzz target $target was not built" >&2
      failed=1
      continue
    fi
    [ -d "$corpus" ] || continue
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/$target.XXXXXX")
    if ! "$program" -runs=0 -artifact_prefix="$scratch/" "$corpus" >"$scratch/log" 2>&1; then
      echo "fuzz target $target fails on its corpus:" >&2
      tail -n 30 "$scratch/log" >&2
      failed=1
    fi
    rm -rf "$scratch"
  done < <(bash scripts/fuzz.sh --list)
  return $failed
}
if cmake --preset fuzz >build-fuzz-configure.log 2>&1; then
  rm -f build-fuzz-configure.log
  step "fuzz corpora" replay_fuzz
else
  echo "=== fuzz preset does not configure here; its targets are not replayed:"
  tail -n 5 build-fuzz-configure.log
  rm -f build-fuzz-configure.log
fi
