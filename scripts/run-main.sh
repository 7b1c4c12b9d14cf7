#!/usr/bin/env bash
# The main job: install what is needed, build both binaries, print the
# export table of each, and write the sample reports with the report tool.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh >/dev/null
fi
# The build's progress lines go to a log; a failed build shows its end.
mkdir -p build
log=build/run-main.log
echo "Building both binaries (progress in $log) ..."
if ! scripts/build-all.sh >"$log" 2>&1; then
  tail -40 "$log"
  echo "The build failed; the whole log is $log" >&2
  exit 1
fi
echo "Binaries:"
echo "  $(pwd)/build/linux/bin/libpdfbytes.so"
echo "  $(pwd)/build/windows/bin/pdfbytes.dll"
echo
cmake -DBINARY=build/linux/bin/libpdfbytes.so -DTOOL=nm -DWINDOWS=OFF -P cmake/export_table.cmake
echo
cmake -DBINARY=build/windows/bin/pdfbytes.dll -DTOOL=x86_64-w64-mingw32-objdump -DWINDOWS=ON \
      -P cmake/export_table.cmake
echo

# The passwords of the encrypted sample are settings, handed to the tool on
# standard input so that they stay out of the process list.
: "${PDFBYTES_REPORT_USER_PASSWORD:=reader}"
: "${PDFBYTES_REPORT_OWNER_PASSWORD:=keeper}"
out=build/report
mkdir -p "$out"
tool=build/linux/bin/pdfbytes-report
"$tool" -o "$out/report.pdf"
printf '%s:%s\n' "$PDFBYTES_REPORT_USER_PASSWORD" "$PDFBYTES_REPORT_OWNER_PASSWORD" |
  "$tool" -o "$out/report-encrypted.pdf" --encrypt -
here=$(pwd)
echo "Sample report:    $here/$out/report.pdf"
echo "Encrypted report: $here/$out/report-encrypted.pdf" \
     "(user password from PDFBYTES_REPORT_USER_PASSWORD, owner password from" \
     "PDFBYTES_REPORT_OWNER_PASSWORD)"
