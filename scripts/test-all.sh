#!/usr/bin/env bash
# Every test on both binaries: natively on Linux, and the Windows build under
# Wine. Fails when any test fails on either.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh >/dev/null
fi
scripts/build-all.sh

# One Wine prefix set up before the tests start, and one server kept running
# for all of them, so parallel tests neither race the set-up nor pay for it.
export PDFBYTES_WINEPREFIX="$PWD/build/windows/wineprefix"
mkdir -p "$PDFBYTES_WINEPREFIX"
WINEPREFIX="$PDFBYTES_WINEPREFIX" wineserver -p || true
trap 'WINEPREFIX="$PDFBYTES_WINEPREFIX" wineserver -k 2>/dev/null || true' EXIT
# The first start of a new prefix can report failure while it sets itself up.
for attempt in 1 2 3; do
  cmake/wine-run.sh cmd /c exit >/dev/null 2>&1 && break
  sleep 2
done

status=0
scripts/fuzz-smoke.sh || status=1
# The Linux tests again under AddressSanitizer and UBSan.
(cmake --preset asan >/dev/null && cmake --build --preset asan -j "$(nproc 2>/dev/null || echo 2)" &&
   ctest --preset asan) || status=1
ctest --preset linux || status=1
# The Linux tests again under valgrind memcheck (under a minute on 2 cores).
scripts/valgrind-tests.sh || status=1
ctest --preset windows || status=1
exit $status
