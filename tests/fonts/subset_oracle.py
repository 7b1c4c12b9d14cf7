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
A source with CFF outlines ('CFF ' and no glyf) gives an 'OTTO' subset that
also keeps post and 'CFF ' (with the checksum of its new bytes), whose
CharStrings INDEX has the source's glyphs in the source's order: glyph 0, the
kept ones and the glyphs their accent operators (seac) name draw the source's
outline, every other glyph is a lone endchar; every subroutine is the
source's or a bare return, their numbers, the font DICTs and FDSelect as in
the source.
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
COPIED_TABLES = ["head", "hhea", "hmtx", "maxp", "name", "OS/2", "cvt ", "prep", "fpgm", "post"]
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


def is_cff(source_directory):
    tags = {tag for tag, *_ in source_directory}
    return "CFF " in tags and "glyf" not in tags


def table_checksum(data):
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def expected_tags(source_directory, mode, glyph_ids):
    cff = is_cff(source_directory)
    known = KNOWN_TABLES + (["CFF "] if cff else [])
    dropped = set() if cff else {"post"}
    if glyph_ids:
        dropped.add("cmap")
    if mode == "unicode":
        dropped.update({"cvt ", "prep", "fpgm"})
    return [tag for tag, *_ in source_directory if tag in known and tag not in dropped]


def check_layout(subset_bytes, source_directory, tags, diff):
    count, search_range, selector, range_shift = struct.unpack_from(">HHHH", subset_bytes, 4)
    version = b"OTTO" if is_cff(source_directory) else b"\x00\x01\x00\x00"
    diff.check(subset_bytes[:4] == version, "sfnt version is not %r" % version)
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
        if tag == "CFF ":
            source_sums[tag] = table_checksum(subset_bytes[offset:offset + length])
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


def top_dict(font):
    return font["CFF "].cff.topDictIndex[0]


def char_strings(font):
    return top_dict(font).CharStrings.charStringsIndex


def seac_closure(font, kept):
    """Glyph 0 and the glyphs that accent operators (endchar with four more
    operands) draw, by their names in the standard encoding."""
    from fontTools.encodings.StandardEncoding import StandardEncoding
    order = font.getGlyphOrder()
    index = {name: i for i, name in enumerate(order)}
    programs = char_strings(font)
    closed, todo = set(kept) | {0}, list(set(kept) | {0})
    while todo:
        glyph_id = todo.pop()
        if glyph_id >= len(order):
            continue
        program = programs[glyph_id]
        program.decompile()
        ops = program.program
        if ops and ops[-1] == "endchar" and len(ops) >= 5 and all(
                isinstance(v, (int, float)) for v in ops[-5:-1]):
            for code in ops[-3:-1]:
                name = StandardEncoding[int(code)] if 0 <= int(code) < 256 else ".notdef"
                if name in index and index[name] not in closed:
                    closed.add(index[name])
                    todo.append(index[name])
    return closed


def subrs_of(private):
    return private.Subrs if hasattr(private, "Subrs") else []


def font_dicts(font):
    top = top_dict(font)
    return list(top.FDArray) if hasattr(top, "FDArray") else [top]


def check_cff(source_path, member, subset_path, kept, diff):
    """Fonts read afresh: a program that has run (drawn) no longer holds its bytes."""
    from fontTools.pens.recordingPen import RecordingPen
    source = TTFont(source_path, fontNumber=member, lazy=True)
    subset = TTFont(subset_path, lazy=True)
    source_top, subset_top = top_dict(source), top_dict(subset)
    source_programs, subset_programs = char_strings(source), char_strings(subset)
    if not diff.check(len(subset_programs) == len(source_programs),
                      "CharStrings holds %d glyphs, source %d" %
                      (len(subset_programs), len(source_programs))):
        return
    diff.check(subset.getGlyphOrder() == source.getGlyphOrder(), "the charset differs")
    if hasattr(source_top, "FDSelect"):
        diff.check(list(subset_top.FDSelect) == list(source_top.FDSelect), "FDSelect differs")
    pairs = [(source["CFF "].cff.GlobalSubrs, subset["CFF "].cff.GlobalSubrs, "global")]
    source_fds, subset_fds = font_dicts(source), font_dicts(subset)
    if diff.check(len(subset_fds) == len(source_fds), "%d font DICTs, source %d" %
                  (len(subset_fds), len(source_fds))):
        for i, (a, b) in enumerate(zip(source_fds, subset_fds)):
            pairs.append((subrs_of(a.Private), subrs_of(b.Private), "FD %d local" % i))
    for source_subrs, subset_subrs, what in pairs:
        if not diff.check(len(subset_subrs) == len(source_subrs), "%s subroutines: %d, source %d"
                          % (what, len(subset_subrs), len(source_subrs))):
            continue
        for i in range(len(source_subrs)):
            got = subset_subrs[i].bytecode
            diff.check(got in (source_subrs[i].bytecode, b"\x0b"),
                       "%s subroutine %d is neither the source's nor a return" % (what, i))
    names = source.getGlyphOrder()
    for g in range(len(source_programs)):
        if g not in kept:
            diff.check(subset_programs[g].bytecode == b"\x0e",
                       "glyph %d is not kept but is not a lone endchar" % g)
    for g in sorted(kept):
        if g >= len(source_programs):
            continue
        drawn = []
        for programs, font in ((source_programs, source), (subset_programs, subset)):
            pen = RecordingPen()
            programs[g].draw(pen)
            drawn.append(pen.value)
        diff.check(drawn[0] == drawn[1], "glyph %d (%s) draws otherwise than in the source" %
                   (g, names[g]))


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
    cff = is_cff(source_directory)
    kept = parse_glyphs(args.glyphs)
    if has_outlines and not args.no_closure:
        kept = composite_closure(source, kept)
    if cff:
        kept = seac_closure(source, kept)
    num_glyphs = source["maxp"].numGlyphs
    if args.mode == "unicode" and not args.glyph_ids and "cmap" in subset.reader.keys():
        check_format6(subset, parse_format6(args.format6) if args.format6 else None, kept,
                      num_glyphs, diff)
    if has_outlines and "glyf" in subset.reader.keys() and "loca" in subset.reader.keys():
        check_glyphs(source, subset, kept, diff)
        check_outlines(args.source, args.member, args.subset, kept, num_glyphs, diff)
    if cff and "CFF " in subset.reader.keys():
        check_cff(args.source, args.member, args.subset, kept, diff)
        check_outlines(args.source, args.member, args.subset, kept, num_glyphs, diff)

    if diff.found:
        print("%d differences" % len(diff.found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
