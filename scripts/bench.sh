#!/usr/bin/env bash
# Builds the release preset and runs every benchmark, then prints each of our
# cases beside the peer measured in the same run (libtiff, Net-SNMP,
# Ghostscript, pixman, the memcpy floor), and every measure's goal with
# whether the run meets it.
# Arguments are passed to every benchmark program, for example
# --benchmark_filter=Group4 or --benchmark_min_time=0.1. Without arguments
# each case runs in repetitions taken in random order, so that our cases and
# their peers' alternate through the run rather than one side running first;
# the table reads the medians.
# The discovery benchmark makes network namespaces and runs only as root.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/ensure-deps.sh
cmake --preset release
cmake --build --preset release -- -j6
if [ "$#" -eq 0 ]; then
  set -- --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
fi
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
mapfile -t programs < <(find build/release/bench -type f -name '*_bench' -perm -u+x | sort)
for program in "${programs[@]}"; do
  name=$(basename "$program")
  if [ "$name" = devquery_discovery_bench ] && [ "$(id -u)" -ne 0 ]; then
    echo "$name: skipped, network namespaces need root"
    continue
  fi
  echo "running $name"
  "$program" --benchmark_format=json --benchmark_out_format=json \
    --benchmark_out="$reports/$name.json" "$@" >/dev/null
done
echo
python3 scripts/bench-table.py "$reports"/*.json
