#!/usr/bin/env python3
"""Checks a subset font against its source with two independent readers.

    subset_oracle.py SOURCE SUBSET --glyphs 0,3,7-9 [--member N]
                     [--mode plain|ansi|unicode] [--glyph-ids] [--format6 1:40,2:0,3:41]
                     [--no-closure]

The subset keeps the source's glyph ids: it has as many glyphs as the source,
the kept ones (the given ids and, unless --no-closure, every component of a
kept composite to any depth) with their data, the others empty. What it must
hold, read with fontTools:
  - the directory: the source's known tables in source order, less post, less
    cmap with --glyph-ids, less cvt/prep/fpgm in the unicode mode; each record
    with the source's checksum, tables 4-byte aligned and zero-padded, the
    offset table fields of a directory of that size;
  - head, hhea, hmtx, maxp, name, OS/2 (and cvt, prep, fpgm where kept) byte
    for byte as in the source; cmap too in the plain and ansi modes;
  - in the unicode mode a single (1,0) format 6 cmap with firstCode 1 (and,
    with --format6, exactly those glyphs for codes 1..n);
  - loca with the source's number of entries, starting at 0, never
    decreasing, ending at the glyf length; each kept glyph's data the source's
    bytes followed by zero padding to 4 bytes; every other glyph empty.
Read with FreeType: the subset opens, and every kept glyph loads with the
same points, contours, tags and advance as in the source.

Exit status: 0 when everything agrees, 1 with each difference printed, 2 when
the fonts cannot be read at all.
"""
import argparse
import struct
import sys

import freetype
from fontTools.ttLib import TTFont

KNOWN_TABLES = ["cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post", "OS/2",
                "cvt ", "prep", "fpgm"]
COPIED_TABLES = ["head", "hhea", "hmtx", "maxp", "name", "OS/2", "cvt ", "prep", "fpgm"]
FT_FLAGS = freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP


class Differences:
    def __init__(self):
        self.found = []

    def add(self, text):
        self.found.append(text)
        print(text)

    def check(self, condition, text):
        if not condition:
            self.add(text)
        return condition


def parse_glyphs(text):
    glyphs = set()
    for part in filter(None, (p.strip() for p in text.split(","))):
        if "-" in part:
            first, last = part.split("-")
            glyphs.update(range(int(first, 0), int(last, 0) + 1))
        else:
            glyphs.add(int(part, 0))
    return glyphs


def parse_format6(text):
    mapping = {}
    for part in filter(None, (p.strip() for p in text.split(","))):
        code, glyph = part.split(":")
        mapping[int(code, 0)] = int(glyph, 0)
    return mapping


def directory(data, member=0):
    """(tag, checksum, offset, length) records in the order the file lists them (fontTools
    hands them out sorted by offset)."""
    base = struct.unpack_from(">I", data, 12 + 4 * member)[0] if data[:4] == b"ttcf" else 0
    count = struct.unpack_from(">H", data, base + 4)[0]
    records = []
    for i in range(count):
        tag, checksum, offset, length = struct.unpack_from(">4sIII", data, base + 12 + 16 * i)
        records.append((tag.decode("latin-1"), checksum, offset, length))
    return records


def raw(font, tag):
    return bytes(font.reader[tag])


def expected_tags(source_directory, mode, glyph_ids):
    dropped = {"post"}
    if glyph_ids:
        dropped.add("cmap")
    if mode == "unicode":
        dropped.update({"cvt ", "prep", "fpgm"})
    return [tag for tag, *_ in source_directory if tag in KNOWN_TABLES and tag not in dropped]


def check_layout(subset_bytes, source_directory, tags, diff):
    count, search_range, selector, range_shift = struct.unpack_from(">HHHH", subset_bytes, 4)
    diff.check(subset_bytes[:4] == b"\x00\x01\x00\x00", "sfnt version is not 0x00010000")
    power = 1 << (len(tags).bit_length() - 1) if tags else 0
    diff.check((count, search_range, selector, range_shift) ==
               (len(tags), 16 * power, max(power.bit_length() - 1, 0), 16 * len(tags) - 16 * power),
               "offset table (numTables, searchRange, entrySelector, rangeShift) = %s" %
               ((count, search_range, selector, range_shift),))
    records = directory(subset_bytes)
    diff.check([r[0] for r in records] == tags,
               "tables %s, expected %s" % ([r[0] for r in records], tags))
    source_sums = {tag: checksum for tag, checksum, _, _ in source_directory}
    position = 12 + 16 * len(records)
    for tag, checksum, offset, length in records:
        diff.check(checksum == source_sums.get(tag),
                   "%s checksum 0x%08X, source 0x%08X" % (tag, checksum, source_sums.get(tag, 0)))
        diff.check(offset == position, "%s at offset %d, expected %d" % (tag, offset, position))
        padded = offset + length + (-length % 4)
        diff.check(subset_bytes[offset + length:padded] == b"\0" * (padded - offset - length),
                   "%s padding is not zero" % tag)
        position = padded
    diff.check(len(subset_bytes) == position,
               "file is %d bytes, the tables end at %d" % (len(subset_bytes), position))


def check_copied(source, subset, mode, diff):
    present = set(subset.reader.keys())
    copied = COPIED_TABLES + (["cmap"] if mode != "unicode" else [])
    for tag in copied:
        if tag in present and tag in source.reader.keys():
            diff.check(raw(subset, tag) == raw(source, tag), "%s differs from the source" % tag)


def check_format6(subset, expected, kept, num_glyphs, diff):
    data = raw(subset, "cmap")
    version, count = struct.unpack_from(">HH", data, 0)
    if not diff.check((version, count) == (0, 1), "unicode cmap has %d subtables" % count):
        return
    platform, encoding, offset = struct.unpack_from(">HHI", data, 4)
    diff.check((platform, encoding, offset) == (1, 0, 12),
               "unicode cmap record (%d,%d) at %d, expected (1,0) at 12" %
               (platform, encoding, offset))
    form, length, language, first, entries = struct.unpack_from(">HHHHH", data, 12)
    if not diff.check(form == 6, "unicode cmap subtable has format %d" % form):
        return
    diff.check(length == 2 * entries + 10, "format 6 length %d for %d entries" % (length, entries))
    diff.check(language == 0 and first == 1, "format 6 language %d firstCode %d" %
               (language, first))
    diff.check(len(data) == 22 + 2 * entries, "cmap is %d bytes for %d entries" %
               (len(data), entries))
    glyphs = struct.unpack_from(">%dH" % entries, data, 22) if len(data) >= 22 + 2 * entries \
        else ()
    for code, glyph in enumerate(glyphs, start=first):
        if glyph not in (0, 0xFFFF):
            diff.check(glyph in kept and glyph < num_glyphs,
                       "format 6 code %d names glyph %d, which is not kept" % (code, glyph))
    if expected is not None:
        wanted = tuple(expected.get(code, 0) & 0xFFFF for code in range(1, len(expected) + 1))
        diff.check(glyphs == wanted, "format 6 glyphs %s, expected %s" % (glyphs, wanted))


def composite_closure(font, kept):
    glyf = font["glyf"]
    order = font.getGlyphOrder()
    index = {name: i for i, name in enumerate(order)}
    closed, todo = set(kept), list(kept)
    while todo:
        glyph_id = todo.pop()
        if glyph_id >= len(order):
            continue
        glyph = glyf[order[glyph_id]]
        for component in glyph.getComponentNames(glyf) if glyph.isComposite() else []:
            if index[component] not in closed:
                closed.add(index[component])
                todo.append(index[component])
    return closed


def locations(font):
    return list(font["loca"].locations)


def check_glyphs(source, subset, kept, diff):
    source_loca, subset_loca = locations(source), locations(subset)
    source_glyf, subset_glyf = raw(source, "glyf"), raw(subset, "glyf")
    if not diff.check(len(subset_loca) == len(source_loca),
                      "loca has %d entries, source %d" % (len(subset_loca), len(source_loca))):
        return
    diff.check(subset_loca[0] == 0, "loca entry 0 is %d" % subset_loca[0])
    diff.check(subset_loca[-1] == len(subset_glyf),
               "loca ends at %d, glyf is %d bytes" % (subset_loca[-1], len(subset_glyf)))
    for g in range(len(subset_loca) - 1):
        start, end = subset_loca[g], subset_loca[g + 1]
        if not diff.check(start <= end, "loca decreases at glyph %d" % g):
            continue
        data = subset_glyf[start:end]
        if g not in kept:
            diff.check(not data, "glyph %d is not kept but has %d bytes" % (g, len(data)))
            continue
        original = source_glyf[source_loca[g]:source_loca[g + 1]]
        padded = original + b"\0" * (-len(original) % 4)
        if len(data) != len(padded):
            diff.add("glyph %d has %d bytes, expected the source's %d padded to %d" %
                     (g, len(data), len(original), len(padded)))
        elif data != padded:
            diff.add("glyph %d data differs from the source's (or its padding is not zero)" % g)


def outline(face, glyph_id):
    face.load_glyph(glyph_id, FT_FLAGS)
    shape = face.glyph.outline
    return (list(shape.points), list(shape.contours), [t & 0xFF for t in shape.tags],
            face.glyph.metrics.horiAdvance)


def check_outlines(source_path, member, subset_path, kept, num_glyphs, diff):
    try:
        source_face = freetype.Face(source_path, member)
        subset_face = freetype.Face(subset_path)
    except freetype.FT_Exception as error:
        diff.add("FreeType cannot open the subset: %s" % error)
        return
    diff.check(subset_face.num_glyphs == num_glyphs,
               "FreeType sees %d glyphs, source %d" % (subset_face.num_glyphs, num_glyphs))
    for g in sorted(kept):
        if g >= num_glyphs:
            continue
        try:
            expected = outline(source_face, g)
        except freetype.FT_Exception:
            continue  # a glyph the source cannot draw either
        try:
            got = outline(subset_face, g)
        except freetype.FT_Exception as error:
            diff.add("FreeType cannot load glyph %d of the subset: %s" % (g, error))
            continue
        for what, a, b in zip(("points", "contours", "tags", "advance"), got, expected):
            diff.check(a == b, "glyph %d %s differ from the source" % (g, what))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                     fromfile_prefix_chars="@")
    parser.add_argument("source")
    parser.add_argument("subset")
    parser.add_argument("--glyphs", required=True, help="kept glyph ids: 0,3,7-9")
    parser.add_argument("--member", type=int, default=0, help="member of a collection source")
    parser.add_argument("--mode", choices=["plain", "ansi", "unicode"], default="plain")
    parser.add_argument("--glyph-ids", action="store_true",
                        help="the caller asked for glyph ids: the subset has no cmap")
    parser.add_argument("--format6", help="unicode mode: expected glyphs of codes 1..n, 1:40,2:0")
    parser.add_argument("--no-closure", action="store_true",
                        help="keep exactly the given glyphs, not their components")
    args = parser.parse_args()

    try:
        source = TTFont(args.source, fontNumber=args.member, lazy=True)
        with open(args.subset, "rb") as stream:
            subset_bytes = stream.read()
        with open(args.source, "rb") as stream:
            source_directory = directory(stream.read(), args.member)
        subset = TTFont(args.subset, lazy=True)
    except Exception as error:  # noqa: BLE001 - any reader failure is a verdict
        print("cannot read the fonts: %s" % error)
        return 2

    diff = Differences()
    tags = expected_tags(source_directory, args.mode, args.glyph_ids)
    check_layout(subset_bytes, source_directory, tags, diff)
    check_copied(source, subset, args.mode, diff)

    has_outlines = "glyf" in source.reader.keys() and "loca" in source.reader.keys()
    kept = parse_glyphs(args.glyphs)
    if has_outlines and not args.no_closure:
        kept = composite_closure(source, kept)
    num_glyphs = source["maxp"].numGlyphs
    if args.mode == "unicode" and not args.glyph_ids and "cmap" in subset.reader.keys():
        check_format6(subset, parse_format6(args.format6) if args.format6 else None, kept,
                      num_glyphs, diff)
    if has_outlines and "glyf" in subset.reader.keys() and "loca" in subset.reader.keys():
        check_glyphs(source, subset, kept, diff)
        check_outlines(args.source, args.member, args.subset, kept, num_glyphs, diff)

    if diff.found:
        print("%d differences" % len(diff.found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
