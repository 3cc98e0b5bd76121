#!/usr/bin/env bash
# Builds the package and runs its main job on the bundled sample data.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/ensure-deps.sh
cmake --preset release
cmake --build --preset release --target orbel-mainjob
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# The printer job, its painted sheets (PNGs) and the steps' full listings stay
# in build/release/mainjob-output.
PAL_ROOT="$root" ./build/release/mainjob/orbel-mainjob "$top/samples" "$top/build/release/mainjob-output"
