#!/usr/bin/env bash
# Peak resident memory and time of the report tool on tables of 10 000,
# 100 000 and 1 000 000 rows (wrapped notes, right-to-left names, amounts and
# dates), measured with /usr/bin/time -v. Outside CI: the largest table takes
# a minute or two.
#   bench/report_memory.sh [TOOL] [ROWS...]
# TOOL defaults to the bench preset's build (build/bench/bin/pdfbytes-report);
# a .exe runs under Wine through cmake/wine-run.sh. It exits non-zero when
# the peak grows by 16 MiB or more from the smallest table to the largest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/bench/bin/pdfbytes-report}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000 1000000)
runner=()
case "$tool" in *.exe) runner=("$root/cmake/wine-run.sh") ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

first_kib=""
last_kib=""
printf '| rows | CSV MiB | pages | wall s | CPU s | peak RSS MiB |\n|---:|---:|---:|---:|---:|---:|\n'
for count in "${counts[@]}"; do
  /usr/bin/python3 "$root/tests/report/ledger_table.py" "$work/rows.csv" "$count"
  /usr/bin/time -v -o "$work/time.txt" "${runner[@]}" "$tool" "$work/rows.csv" \
    -o "$work/report.pdf" --quiet --deterministic
  kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt" |
            awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ {s += $2} END {print s}' "$work/time.txt")
  pages=$(grep -a -c '/Type /Page ' "$work/report.pdf" || true)
  csv_mib=$(du -m "$work/rows.csv" | cut -f1)
  printf '| %d | %d | %d | %.1f | %.1f | %.1f |\n' "$count" "$csv_mib" "$pages" "$seconds" "$cpu" \
    "$(awk -v k="$kib" 'BEGIN {print k / 1024}')"
  first_kib=${first_kib:-$kib}
  last_kib=$kib
done
growth=$(( (last_kib - first_kib) / 1024 ))
echo "peak growth from ${counts[0]} to ${counts[-1]} rows: $growth MiB (asked: under 16)"
[ $(( last_kib - first_kib )) -lt $(( 16 * 1024 )) ]
