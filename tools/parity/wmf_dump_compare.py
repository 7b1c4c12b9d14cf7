#!/usr/bin/python3
"""Compares the metafile dumps of the Linux layer and of the Windows build.

usage: wmf_dump_compare.py linux.txt windows.txt

Every value must agree (results, header fields, record types, sizes and
coordinates, the DIB header and masks, the pixel digests), with one allowance
that is counted and shown: Wine 8 loads bitmaps whose rows are stored top-down
as black, so the pixel digest of a top-down case may differ. Anything else,
and a value present on one side only, fails.
"""
import sys

from font_dump_compare import read_dump


def allowed(key):
    case = key.split("/", 1)[0]
    return case.endswith("_topdown") and key.endswith(".dib.pixels")


def main():
    linux, windows = read_dump(sys.argv[1]), read_dump(sys.argv[2])
    failures, allowances = [], []
    for key in sorted(set(linux) | set(windows)):
        a, b = linux.get(key), windows.get(key)
        if a == b:
            continue
        (allowances if a is not None and b is not None and allowed(key) else failures).append(
            f"{key}: linux {a} windows {b}")
    same = sum(1 for key in linux if linux.get(key) == windows.get(key))
    print(f"{len(set(linux) | set(windows))} values compared; {same} identical, "
          f"{len(allowances)} top-down pixel digests (Wine loads those bitmaps black), "
          f"{len(failures)} failed")
    for line in allowances + failures:
        print("  " + line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
