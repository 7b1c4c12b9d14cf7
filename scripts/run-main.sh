#!/usr/bin/env bash
# The main job: install what is needed, build both binaries, print the
# export table of each, and write the sample reports with the report tool.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh >/dev/null
fi
scripts/build-all.sh
cmake -DBINARY=build/linux/bin/libpdfbytes.so -DTOOL=nm -DWINDOWS=OFF -P cmake/export_table.cmake
cmake -DBINARY=build/windows/bin/pdfbytes.dll -DTOOL=x86_64-w64-mingw32-objdump -DWINDOWS=ON \
      -P cmake/export_table.cmake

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
