#!/usr/bin/env bash
# The security file exports (MD5, RC4 and AES) beside the standard tools: throughput ratios
# (ours / theirs) on the same 64 MiB inputs, from one run of security_bench,
# and the growth of peak resident memory from a 1 MiB to a 1 GiB input.
#   cmake --preset bench && cmake --build --preset bench && bench/security_ratios.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PDFBYTES_BENCH_BUILD:-$root/build/bench}
work=${PDFBYTES_BENCH_DIR:-/tmp/pdfbytes-bench}
bench=$build/bin/security_bench
library=$build/bin/libpdfbytes.so
python=/usr/bin/python3
if [ ! -x "$bench" ] || [ ! -f "$library" ]; then
  echo "build the bench preset first" >&2
  exit 1
fi
mkdir -p "$work"
json=$work/security_bench.json

# Repetitions in random order, so that a busy machine slows both sides alike.
PDFBYTES_BENCH_DIR=$work "$bench" --benchmark_filter='MD5File|md5sum|encryptFile|opensslRc4|opensslAes256' \
  --benchmark_repetitions="${REPETITIONS:-7}" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json \
  >/dev/null 2>"$work/security_bench.log"

"$python" - "$json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["benchmarks"]
median = {}
for r in results:
    if r.get("aggregate_name") == "median":
        name = r["run_name"].split("/")[0].removeprefix("BM_")
        kind = r.get("label", "")
        median[(name, kind)] = r["bytes_per_second"] / 2**20
pairs = [("MD5File", "md5sum", "md5sum", 1.0),
         ("encryptFile", "opensslRc4", "openssl enc -rc4", 0.9),
         ("encryptFileAES", "opensslAes256", "openssl enc -aes-256-cbc", 0.9)]
print(f"{'export':<14} {'input':<13} {'ours MiB/s':>10} {'peer':<24} {'theirs MiB/s':>12} {'ratio':>6} {'target':>7}")
for ours, theirs, label, target in pairs:
    for kind in ("random", "compressible"):
        a, b = median[(ours, kind)], median[(theirs, kind)]
        ratio = a / b
        mark = "ok" if ratio >= target else "BELOW"
        print(f"{ours:<14} {kind:<13} {a:>10.1f} {label:<24} {b:>12.1f} {ratio:>6.2f} {'>= ' + str(target):>7} {mark}")
PY

# Peak resident size of one export call in a fresh process (Python's own
# footprint cancels out in the difference).
peak_kib() {
  /usr/bin/time -f %M "$python" -c '
import ctypes, sys
lib = ctypes.CDLL(sys.argv[1])
digest = ctypes.create_string_buffer(16)
key = bytes(range(1, 17))
if sys.argv[2] == "MD5File":
    lib.MD5File(sys.argv[3].encode(), digest)
elif sys.argv[2] == "encryptFileAES":
    lib.encryptFileAES(sys.argv[3].encode(), sys.argv[4].encode(), 7, 0, bytes(range(32)), 6, None)
else:
    lib.encryptFile(sys.argv[3].encode(), sys.argv[4].encode(), 7, 0, key, 0, 0, 16)
' "$library" "$@" 2>&1 >/dev/null | tail -1
}
make_input() {  # a stream object header, then zeros up to the size (sparse)
  printf '7 0 obj\r\n<< >>\r\nstream\r\n' >"$1"
  truncate -s "$2" "$1"
}
make_input "$work/small.in" 1M
make_input "$work/large.in" 1G
echo
echo "peak resident memory (KiB)   1 MiB input   1 GiB input   growth (limit 2048)"
for export in MD5File encryptFile encryptFileAES; do
  small=$(peak_kib "$export" "$work/small.in" "$work/small.out")
  large=$(peak_kib "$export" "$work/large.in" "$work/large.out")
  printf '%-28s %11s   %11s   %6s\n' "$export" "$small" "$large" "$((large - small))"
done
rm -f "$work/small.in" "$work/small.out" "$work/large.in" "$work/large.out"
