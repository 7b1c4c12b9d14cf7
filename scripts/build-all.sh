#!/usr/bin/env bash
# Configures and builds both binaries: build/linux (libpdfbytes.so) and
# build/windows (pdfbytes.dll), each with its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
for preset in linux windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
