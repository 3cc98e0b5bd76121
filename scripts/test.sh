#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test. This is what CI runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/ensure-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
