#!/usr/bin/env bash
# Every test on both binaries: natively on Linux, and the Windows build under
# Wine. Fails when any test fails on either.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh >/dev/null
fi
scripts/build-all.sh

# The Wine prefixes set up before the tests start, and one server kept running
# for each, so parallel tests neither race the set-up nor pay for it: the
# default one, and one for each test font set (cmake/test_fonts.cmake) made
# under that set's fonts.
export PDFBYTES_WINEPREFIX="$PWD/build/windows/wineprefix"
prefixes=("$PDFBYTES_WINEPREFIX")
configs=("")
for set in "$PWD"/build/windows/test-fonts/* "$PWD"/build/linux/test-fonts/*; do
  if [ -f "$set/fonts.conf" ]; then
    prefixes+=("$set/wineprefix")
    configs+=("$set/fonts.conf")
  fi
done
trap 'for p in "${prefixes[@]}"; do WINEPREFIX="$p" wineserver -k 2>/dev/null || true; done' EXIT
for i in "${!prefixes[@]}"; do
  mkdir -p "${prefixes[$i]}"
  WINEPREFIX="${prefixes[$i]}" wineserver -p || true
  # The first start of a new prefix can report failure while it sets itself up.
  for attempt in 1 2 3; do
    if [ -n "${configs[$i]}" ]; then
      FONTCONFIG_FILE="${configs[$i]}" PDFBYTES_WINEPREFIX="${prefixes[$i]}" \
        cmake/wine-run.sh cmd /c exit >/dev/null 2>&1 && break
    else
      cmake/wine-run.sh cmd /c exit >/dev/null 2>&1 && break
    fi
    sleep 2
  done
done

status=0
# Every C and C++ file as the repository's .clang-format lays it out.
if ! git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "formatting: run clang-format -i on the files above" >&2
  status=1
fi
# clang-tidy's fixed checks (.clang-tidy) over src/, findings as errors.
scripts/clang-tidy.sh || status=1
scripts/fuzz-smoke.sh || status=1
# The Linux tests again under AddressSanitizer and UBSan.
(cmake --preset asan >/dev/null && cmake --build --preset asan -j "$(nproc 2>/dev/null || echo 2)" &&
   ctest --preset asan) || status=1
# The many-thread stress program and the handle table's tests under
# ThreadSanitizer (only those two are built): no report, no difference.
(cmake --preset tsan >/dev/null && cmake --build --preset tsan -j "$(nproc 2>/dev/null || echo 2)" &&
   ctest --preset tsan) || status=1
ctest --preset linux || status=1
# The Linux tests again under valgrind memcheck (under a minute on 2 cores).
scripts/valgrind-tests.sh || status=1
ctest --preset windows || status=1
exit $status
