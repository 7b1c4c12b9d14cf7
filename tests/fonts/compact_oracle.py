#!/usr/bin/env python3
"""Checks a compact subset against its source with fontTools and FreeType.

    compact_oracle.py SOURCE SUBSET [--glyphs 3,36-40] [--member N]
                      [--chars 0x41,0x42] [--format6] [--glyph-ids]

--glyphs are the glyphs the text asked for (by default those the source maps
--chars to; with --format6 those of the subset's own map); glyph 0 and the
components of composites join them. What must hold:
  - no cvt, prep, fpgm, post (nor hdmx, VDMX, LTSH, kern); every table
    fontTools reads; each directory checksum the table's own and
    head.checkSumAdjustment right for the whole file;
  - maxp numGlyphs = the last kept glyph + 1 (a CFF font keeps its post),
    loca one entry more, hmtx as long as hhea's numberOfHMetrics says;
  - every kept glyph loads in FreeType with the source's points, tags,
    contours and advance; every other slot is empty with advance 0;
  - --chars: the cmap is one Windows format 4 subtable mapping exactly those
    characters to the source's glyphs; --format6: one (1,0) format 6
    subtable; --glyph-ids: no cmap.
Exit status 0 when all hold, 1 with each finding printed.
"""
import argparse
import io
import struct
import sys

import freetype
from fontTools.ttLib import TTFont

FT_FLAGS = freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP
NEVER = {"cvt ", "prep", "fpgm", "post", "hdmx", "VDMX", "LTSH", "kern"}


def numbers(text):
    out = set()
    for part in filter(None, text.split(",")):
        if "-" in part:
            first, last = part.split("-")
            out.update(range(int(first, 0), int(last, 0) + 1))
        else:
            out.add(int(part, 0))
    return out


def checksum(data):
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def outline(face, glyph):
    face.load_glyph(glyph, FT_FLAGS)
    o = face.glyph.outline
    return list(o.points), list(o.tags), list(o.contours), face.glyph.metrics.horiAdvance


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("subset")
    parser.add_argument("--glyphs", default="")
    parser.add_argument("--member", type=int, default=0)
    parser.add_argument("--chars", default="")
    parser.add_argument("--format6", action="store_true")
    parser.add_argument("--glyph-ids", action="store_true")
    args = parser.parse_args()
    found = []

    def check(condition, text):
        if not condition:
            found.append(text)
            print(text)

    data = open(args.subset, "rb").read()
    source = TTFont(args.source, fontNumber=args.member)
    subset = TTFont(io.BytesIO(data))
    subset.ensureDecompiled()
    tags = set(subset.reader.keys())
    cff = "CFF " in tags  # keeps every glyph slot, and the post OpenType asks of it
    never = NEVER - {"post"} if cff else NEVER
    check(not tags & never, "tables that must go: %s" % sorted(tags & never))
    for tag, entry in subset.reader.tables.items():
        body = data[entry.offset:entry.offset + entry.length]
        if tag == "head":
            body = body[:8] + b"\0\0\0\0" + body[12:]
        check(entry.checkSum == checksum(body), "%s checksum is not the table's" % tag)
    check(checksum(data) == 0xB1B0AFBA, "head.checkSumAdjustment does not fit the file")

    order = source.getGlyphOrder()
    asked = numbers(args.glyphs)
    if not asked and args.format6:
        asked = {g for g in subset["cmap"].getcmap(1, 0).cmap.values()}
        asked = {subset.getGlyphID(name) for name in asked}
    elif not asked:
        symbol = source["cmap"].getcmap(3, 0)
        best = source.getBestCmap() or (symbol.cmap if symbol else {})
        asked = {source.getGlyphID(best[c]) for c in numbers(args.chars) if c in best}
    kept, todo = set(asked) | {0}, list(asked) + [0]
    glyf = source["glyf"] if not cff else None
    while todo and not cff:
        g = todo.pop()
        glyph = glyf[order[g]]
        if glyph.isComposite():
            for name in glyph.getComponentNames(glyf):
                if source.getGlyphID(name) not in kept:
                    kept.add(source.getGlyphID(name))
                    todo.append(source.getGlyphID(name))
    count = max(kept) + 1
    check(subset["maxp"].numGlyphs == count,
          "numGlyphs %d, the last kept glyph is %d" % (subset["maxp"].numGlyphs, count - 1))
    metrics = subset["hhea"].numberOfHMetrics
    hmtx_length = subset.reader.tables["hmtx"].length
    check(hmtx_length == 4 * metrics + 2 * (count - metrics),
          "hmtx is %d bytes for %d long metrics of %d glyphs" % (hmtx_length, metrics, count))
    if cff:
        check(subset.getGlyphOrder() == order[:count],
              "the charset does not name the kept slots as the source does")
    else:
        check(subset.reader.tables["loca"].length ==
              (count + 1) * (4 if subset["head"].indexToLocFormat else 2), "loca length")

    ft_source = freetype.Face(args.source, args.member)
    ft_subset = freetype.Face(args.subset)
    for g in range(count):
        if g in kept:
            check(outline(ft_subset, g) == outline(ft_source, g), "glyph %d differs" % g)
        else:
            points, _, _, advance = outline(ft_subset, g)
            check(not points and advance == 0, "glyph %d is not kept but drawn" % g)

    if args.glyph_ids:
        check("cmap" not in tags, "a cmap with glyph ids")
    elif args.format6:
        tables = subset["cmap"].tables
        check([(t.platformID, t.platEncID, t.format) for t in tables] == [(1, 0, 6)],
              "cmap is not one (1,0) format 6 subtable")
    else:
        tables = subset["cmap"].tables
        check(len(tables) == 1 and tables[0].platformID == 3 and tables[0].format == 4,
              "cmap is not one Windows format 4 subtable")
        best = source["cmap"].getcmap(3, tables[0].platEncID).cmap
        wanted = {c: source.getGlyphID(best[c]) for c in numbers(args.chars) if c in best}
        got = {c: subset.getGlyphID(name) for c, name in tables[0].cmap.items()}
        check(got == wanted, "cmap %s, expected %s" % (got, wanted))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
