#!/usr/bin/env bash
# Builds one libFuzzer target with the fuzz preset and runs it for a while
# (60 seconds unless said otherwise) on a scratch copy of its seed corpus:
# new inputs and crash reproducers go to the scratch folder, never into the
# source tree. Without a target, lists the targets; with --list, lists each
# target with its corpus folder.
#   bash scripts/fuzz.sh core_dxd_text_fuzz 300
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Targets are <component>_<source name>; the seeds sit beside the source in
# tests/fuzz/corpus/<source name>.
targets() {
  { find platform driver device setup -path '*/tests/fuzz/*_fuzz.cpp' 2>/dev/null || true; } | sort | while read -r src; do
    dir=${src%/tests/fuzz/*}
    # The target is declared by the folder's own list or by its tests' list.
    prefix=$({ cat "$dir/CMakeLists.txt" "$dir/tests/CMakeLists.txt" 2>/dev/null || true; } |
      sed -n 's/.*[a-z]*_add_fuzzer(\([a-z]*_\).*/\1/p' | head -n1)
    echo "$prefix$(basename "$src" .cpp) $dir/tests/fuzz/corpus/$(basename "$src" .cpp)"
  done
}

# --list: one line per target, its name and its corpus folder.
if [ "${1:-}" = "--list" ]; then
  targets
  exit 0
fi
if [ $# -lt 1 ]; then
  echo "usage: bash scripts/fuzz.sh TARGET [SECONDS]"
  echo "targets:"
  targets | awk '{print "  " $1}'
  exit 2
fi
target=$1
seconds=${2:-60}
corpus=$(targets | awk -v t="$target" '$1 == t {print $2}')
if [ -z "$corpus" ]; then
  echo "no fuzz target $target; run without arguments for the list" >&2
  exit 2
fi

bash scripts/ensure-deps.sh
cmake --preset fuzz
cmake --build --preset fuzz --target "$target" -- -j6
program=$(find build/fuzz -type f -name "$target" -perm -u+x | head -n1)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/$target.XXXXXX")
mkdir -p "$scratch/corpus" "$scratch/crashes"
[ -d "$corpus" ] && cp -R "$corpus/." "$scratch/corpus/"
echo "fuzzing $target for $seconds s in $scratch"
status=0
"$program" -max_total_time="$seconds" -artifact_prefix="$scratch/crashes/" "$scratch/corpus" || status=$?
echo
echo "corpus with the new inputs: $scratch/corpus ($(ls "$scratch/corpus" | wc -l) files, $(ls "$corpus" 2>/dev/null | wc -l) seeds)"
if [ -n "$(ls -A "$scratch/crashes")" ]; then
  echo "crash reproducers: $scratch/crashes (replay one with: $program FILE)"
fi
exit $status
