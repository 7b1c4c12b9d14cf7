#!/usr/bin/env bash
# Runs one parity dump on both binaries and compares the outputs.
# usage: parity_compare.sh NAME LINUX_TOOL WINDOWS_TOOL OUT_DIR COMPARE_SCRIPT
set -euo pipefail
name=$1 linux_tool=$2 windows_tool=$3 out=$4 compare=$5
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
if [ ! -f "$windows_tool" ]; then
  echo "the Windows build of $name is missing ($windows_tool): build the windows preset first"
  exit 77
fi
"$linux_tool" >"$out/$name.linux.txt"
"$here/wine-run.sh" "$windows_tool" >"$out/$name.windows.txt"
if [ -f "$compare" ]; then
  /usr/bin/python3 "$compare" "$out/$name.linux.txt" "$out/$name.windows.txt"
else
  diff -u "$out/$name.windows.txt" "$out/$name.linux.txt" | head -100
fi
echo "$name: Linux and Windows agree"
