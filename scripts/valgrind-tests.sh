#!/usr/bin/env bash
# Runs the Linux test programs under valgrind memcheck: any error or leak
# fails the run. Tests that move gigabytes (suites named Large*) are left to
# the optimised builds. Usage: scripts/valgrind-tests.sh [program ...]
# (default: every build/linux/bin/test_* program; VALGRIND_JOBS sets how many
# run side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build/linux/bin ] || { cmake --preset linux >/dev/null && cmake --build --preset linux -j 4; }
logs=build/linux/valgrind
mkdir -p "$logs"
scratch=$PWD/build/linux/test-scratch-valgrind
# The font set that ctest gives the test programs (cmake/test_fonts.cmake).
fonts=$PWD/build/linux/test-fonts/standard

if [ "$#" -gt 0 ]; then
  programs=("$@")
else
  programs=()
  for program in build/linux/bin/test_*; do
    [[ $program == *.font-cases ]] || programs+=("$program")
  done
fi

run_one() {
  local program=$1 name filter='-Large*'
  name=$(basename "$program")
  # Cases that need a font set of their own run in ctest on that set only.
  if [ -s "$program.font-cases" ]; then
    filter="$filter:$(cat "$program.font-cases")"
  fi
  if PDFBYTES_TEST_SCRATCH="$scratch/$name" FONTCONFIG_FILE="$fonts/fonts.conf" \
     PDFBYTES_WINEPREFIX="$fonts/wineprefix" PDFBYTES_TEST_FONTS="$fonts/fonts" valgrind --tool=memcheck --error-exitcode=99 \
       --leak-check=full --show-leak-kinds=definite,indirect,possible \
       --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
       --log-file="$logs/$name.log" \
       "$program" --gtest_brief=1 --gtest_filter="$filter" >"$logs/$name.out" 2>&1; then
    echo "valgrind $name: ok"
  else
    echo "valgrind $name: FAILED, see $logs/$name.log"
    grep -E "ERROR SUMMARY|definitely|indirectly|possibly" "$logs/$name.log" || true
    tail -20 "$logs/$name.out"
    return 1
  fi
}
export -f run_one
export logs scratch fonts
printf '%s\n' "${programs[@]}" | xargs -P "${VALGRIND_JOBS:-4}" -I{} bash -c 'run_one {}'
