#!/usr/bin/env bash
# Runs the wrap dump on each binary twice, with the per-thread measured fonts
# and with PDFBYTES_UNCACHED_MEASURE set (a font made and every run measured
# whole in each call), and asks for the same bytes both ways.
# usage: measure_cache_compare.sh LINUX_TOOL WINDOWS_TOOL OUT_DIR
set -euo pipefail
linux_tool=$1 windows_tool=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
"$linux_tool" >"$out/linux.cached.txt"
PDFBYTES_UNCACHED_MEASURE=1 "$linux_tool" >"$out/linux.uncached.txt"
cmp "$out/linux.cached.txt" "$out/linux.uncached.txt"
echo "Linux: the same lines and counts with and without the measured fonts"
if [ ! -f "$windows_tool" ]; then
  echo "the Windows build is missing ($windows_tool): build the windows preset first"
  exit 77
fi
"$here/wine-run.sh" "$windows_tool" >"$out/windows.cached.txt"
PDFBYTES_UNCACHED_MEASURE=1 "$here/wine-run.sh" "$windows_tool" >"$out/windows.uncached.txt"
cmp "$out/windows.cached.txt" "$out/windows.uncached.txt"
echo "Windows: the same lines and counts with and without the measured fonts"
