#!/usr/bin/env bash
# Builds the package and runs its main job on the bundled sample data.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/ensure-deps.sh
# The build's output goes to a log; the report names it and shows its end when
# the build fails.
mkdir -p build
log="$top/build/main-job-build.log"
echo "building the main job with the release preset; the build's output: $log"
if ! { cmake --preset release && cmake --build --preset release --target orbel-mainjob; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "the build failed; the whole output is in $log" >&2
  exit 1
fi
# The sandbox root stays after the run, so that the files the report names
# there (the installer's logs, an exported favorite; C: is its drive_c) can be
# read; the job clears what its earlier run left in it before its first step.
# The printer job, its painted sheets (PNGs) and the steps' full listings stay
# in build/release/mainjob-output.
root="$top/build/release/mainjob-root"
PAL_ROOT="$root" ./build/release/mainjob/orbel-mainjob "$top/samples" "$top/build/release/mainjob-output"
