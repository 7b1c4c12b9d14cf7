#!/usr/bin/env bash
# clang-tidy's checks of .clang-tidy over the library's sources (src/), as the
# Linux build compiles them (build/linux/compile_commands.json, made by
# scripts/build-all.sh), one file per core at once. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
database=build/linux
if [ ! -f "$database/compile_commands.json" ]; then
  echo "clang-tidy.sh: no $database/compile_commands.json; configure the linux preset first" >&2
  exit 1
fi
jobs=${PDFBYTES_JOBS:-$(nproc 2>/dev/null || echo 2)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Only the findings are shown; a clean run prints nothing.
if run-clang-tidy -quiet -j "$jobs" -p "$database" "$PWD/src/" >"$log" 2>&1; then
  exit 0
fi
# Without the colours clang-tidy writes for a terminal it does not have.
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E -A3 '(warning|error): ' >&2 || cat "$log" >&2
echo "clang-tidy: the findings above are errors (.clang-tidy names the checks)" >&2
exit 1
