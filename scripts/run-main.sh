#!/usr/bin/env bash
# The main job: install what is needed, build both binaries and print the
# export table of each.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh >/dev/null
fi
scripts/build-all.sh
cmake -DBINARY=build/linux/bin/libpdfbytes.so -DTOOL=nm -DWINDOWS=OFF -P cmake/export_table.cmake
cmake -DBINARY=build/windows/bin/pdfbytes.dll -DTOOL=x86_64-w64-mingw32-objdump -DWINDOWS=ON \
      -P cmake/export_table.cmake
