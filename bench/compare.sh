#!/usr/bin/env bash
# Every benchmark of the library beside its peer in one run: builds the
# optimised tree with its benchmarks and tools (Linux, and the self-timed
# benchmarks for Windows to run under Wine), then prints the ratio table with the machine's name and date and
# writes its plot. Outside CI: it takes several minutes.
#   bench/compare.sh [--only files_bench ...] [--repetitions 7] [--no-memory] [--table out.md]
# Benchmarks join by a `// ratio:` line in their source; see docs/PERFORMANCE.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${BENCH_BUILD_JOBS:-4}

self_timed=()
for source in bench/*_bench.cpp; do
  name=$(basename "$source" .cpp)
  grep -q '<benchmark/benchmark.h>' "$source" || self_timed+=("$name")
done

if [ "${BENCH_NO_BUILD:-0}" != 1 ]; then
  cmake --preset bench >/dev/null
  # The whole tree, tools included, so that a tool that no longer builds
  # optimised is found here rather than by the first user of the preset.
  cmake --build --preset bench -j "$jobs" >/dev/null
  if [ ${#self_timed[@]} -gt 0 ] && command -v wine >/dev/null; then
    cmake --preset bench-windows >/dev/null
    cmake --build --preset bench-windows -j "$jobs" --target "${self_timed[@]}" >/dev/null
  fi
fi
exec nice -n "${BENCH_NICE:-0}" /usr/bin/python3 bench/compare.py "$@"
