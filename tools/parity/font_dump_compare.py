#!/usr/bin/python3
"""Compares the font dumps of the Linux layer and of the Windows build.

usage: font_dump_compare.py linux.txt windows.txt

Every value must agree, with two allowances that are counted and shown:
  - widths (ABC widths, average and maximum character widths) may differ by
    one pixel and run extents by one pixel per hundred, which is what a
    different hinting of a glyph gives;
  - a face that is not installed may be served by its metric-compatible alias
    on Linux where Wine, whose fallback knows no aliases, serves its default
    face (ALIASES below).
Anything else (ascent, first character, substitution, font data) fails.
"""
import collections
import sys

# requested face -> (Linux family, Wine family)
ALIASES = {
    "Times New Roman": ("Liberation Serif", "Liberation Sans"),
    "Courier New": ("Liberation Mono", "Liberation Sans"),
}


def read_dump(path):
    values = {}
    with open(path, encoding="latin-1", newline=None) as dump:
        for line in dump:
            line = line.rstrip("\r\n")
            if " = " in line:
                key, value = line.split(" = ", 1)
                values[key] = value
    return values


def category(key):
    group = key.split("/", 1)[0]
    field = key.rsplit(" ", 1)[-1]
    kind = field.split(".")[0]
    if kind not in ("abc", "extentA", "extentW"):
        kind = field
    return group, kind


def is_width(kind):
    return kind in ("abc", "tm.averageCharWidth", "tm.maxCharWidth")


def within_hinting(kind, linux, windows):
    try:
        a = [int(x) for x in linux.split()]
        b = [int(x) for x in windows.split()]
    except ValueError:
        return False
    if len(a) != len(b):
        return False
    if is_width(kind):
        return all(abs(x - y) <= 1 for x, y in zip(a, b))
    if kind in ("extentA", "extentW"):
        return all(abs(x - y) <= max(1, y // 100) for x, y in zip(a, b))
    return False


def aliased_request(key, linux, windows):
    """The request of a substitution row whose faces are the expected pair."""
    parts = key.split("/")
    if parts[0] != "substitute" or parts[1] not in ALIASES:
        return None
    face_key = key.rsplit(" ", 1)[0] + " face"
    linux_family, windows_family = ALIASES[parts[1]]
    if linux.get(face_key, "").startswith(linux_family) and windows.get(
        face_key, ""
    ).startswith(windows_family):
        return parts[1]
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    linux = read_dump(sys.argv[1])
    windows = read_dump(sys.argv[2])
    compared = collections.Counter()
    equal = collections.Counter()
    hinted = collections.Counter()
    aliased = collections.Counter()
    failures = []
    for key in sorted(set(linux) | set(windows)):
        cat = category(key)
        compared[cat] += 1
        a, b = linux.get(key), windows.get(key)
        if a == b:
            equal[cat] += 1
        elif a is None or b is None:
            failures.append((key, a, b))
        elif aliased_request(key, linux, windows):
            aliased[cat] += 1
        elif within_hinting(cat[1], a, b):
            hinted[cat] += 1
        else:
            failures.append((key, a, b))
    failed = collections.Counter(category(key) for key, _, _ in failures)

    print("%-12s %-26s %9s %9s %9s %9s %7s" % (
        "group", "value", "compared", "equal", "hint+-1", "alias", "failed"))
    for cat in sorted(compared):
        print("%-12s %-26s %9d %9d %9d %9d %7d" % (
            cat[0], cat[1], compared[cat], equal[cat], hinted[cat], aliased[cat], failed[cat]))
    total = sum(compared.values())
    print("%-39s %9d %9d %9d %9d %7d" % (
        "total", total, sum(equal.values()), sum(hinted.values()),
        sum(aliased.values()), len(failures)))
    for key, a, b in failures[:50]:
        print("MISMATCH %s: linux %r, windows %r" % (key, a, b))
    if len(failures) > 50:
        print("... and %d more" % (len(failures) - 50))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
