#!/usr/bin/env python3
"""Small fixture fonts for the TrueType engine's tests and fuzz seeds.

    font_builder.py OUTDIR                 writes every fixture into OUTDIR
    font_builder.py --fuzz-seeds DIR       writes the small ones (a few KiB) into DIR
    (both may be given in one call)

The bytes are deterministic: fontTools builds the tables, and this script lays
out the sfnt itself (tag-sorted directory, data in directory order, 4-byte
aligned, checksums and head.checkSumAdjustment computed), so a fixture can
carry what fontTools would tidy away (a cmap out of order, an OS/2 version
field that disagrees with its body, glyph 0 not at loca offset 0).

Every font but the CFF one has the base glyph order
    0 .notdef, 1 space, 2 A, 3 B, 4 C, 5 D, 6 E, 7 F, 8 G, 9 H
(10 glyphs, 11 loca entries), each simple glyph with its own outline (point
counts and an off-curve point differ, so outline comparisons see a swap),
unitsPerEm 2048, glyph A advance 1229 (600 thousandths), F, G, H all advance
1100 so hmtx has numberOfHMetrics 8 and two glyphs beyond the long metrics,
post italicAngle -12.0 (0xFFF40000), the hinting tables cvt (6 bytes), prep
(1 byte), fpgm (4 bytes), and an OS/2 table of version 4 with code page range
1 (Latin 1) and 0. The (3,1) map is format 4, space and A..H at U+0020 and
U+0041..U+0048, beside a (0,3) copy.

Fixture                      what it shows
basic.ttf                    the base font: 13 known tables (cmap cvt fpgm glyf head hhea hmtx loca
                             maxp name OS/2 post prep), short loca
extra_tables.ttf             basic plus DSIG and kern, which are not kept
no_fpgm.ttf                  12 known tables (no fpgm): a plain subset has 11 (post dropped)
symbol_f020.ttf              (3,0) map only, keyed 0xF020 (space) and 0xF041..0xF048; OS/2
                             ulCodePageRange1 0x80000000, range2 0, usFirstCharIndex 0xF020:
                             a symbol font
symbol_0020.ttf              the same with usFirstCharIndex 0x0020: the symbol flag is cleared
symbol_latin.ttf             the same as symbol_f020 with ulCodePageRange1 0x80000001: not symbol
symbol_map_only.ttf          the same as symbol_f020 with ulCodePageRange1 1: symbol by its map alone
symbol_no_os2.ttf            the same without OS/2: ranges 0 make it symbol by its map, but the
                             first char index stays 0, which clears the flag again
                             (every symbol font also maps 0xF627 to glyph 6, E)
no_space.ttf                 basic without U+0020 in its cmap: no replacement glyph
cmap_symbol_after_unicode.ttf  cmap records (3,1) then (3,0) (out of the sorted order); both map
                             U+0041..U+0048, the (3,0) one to the glyphs in reverse (A -> H's
                             glyph 9, ..., H -> 2), so the map read shows; range1 1: not symbol
cmap_format4.ttf             one (3,1) format 4 subtable made by hand:
                               0x20..0x22 idDelta -29 (0xFFE3), idRangeOffset 0 -> glyphs 3, 4, 5
                               0x41..0x44 idDelta 2, idRangeOffset into glyphIdArray [1, 0, 3, 4]
                                          -> glyphs 3, 0 (a 0 entry stays 0), 5, 6
                               0x61..0x61 idDelta 0, idRangeOffset into glyphIdArray [7] -> 7
                               0xFFFF..0xFFFF idDelta 1 (contributes nothing)
cmap_format4_unsorted.ttf    the same segments with 0x61 first and 0x41..0x44 before 0x20..0x22:
                             out of order, so read the slow way, with the same glyphs
loca_short.ttf               short loca, glyphs padded to 2 bytes only: some lengths are 2 mod 4
                             (the subset pads them to 4)
loca_long.ttf                long loca, glyphs not padded: odd glyph lengths; post version 3.0
loca_short_large.ttf         short loca over a glyf of more than 64 KiB (entries above 0x8000,
                             byte offsets above 65536); not a fuzz seed
os2_v0.ttf                   OS/2 with a full version-4 body whose version field says 0: code page
                             ranges read as 1 and 0, sxHeight 0, sCapHeight 1000
os2_v1.ttf                   the same body with version 1: its code page ranges (0x0000009F,
                             0x00000001) are read, sxHeight 0, sCapHeight 1000
os2_v4.ttf                   version 4 with distinctive values: weight 700, width 3, fsType 0x0008,
                             panose 2 11 6 4 2 2 2 2 2 4, Unicode ranges 0x11111111 0x22222222
                             0x33333333 0x04444444, fsSelection 0x0020, winAscent 1901,
                             winDescent 487, code page ranges 0x0000009F 0x00000001, sxHeight 1060,
                             sCapHeight 1456
names.ttf                    full name (ID 4) and family name (ID 1) in several records: Mac
                             (1,0,0) "Mac Full"/"Mac Family", Unicode (0,3,0) "Unicode Full",
                             (3,0,0x409) "Symbol Full", (3,1,0x409) "Windows Full"/"Fixture Names",
                             (3,1,0x407) "Deutscher Name", (3,10,0x409) "Last Full" and an empty
                             family record: the last English platform-3 record wins (full name
                             "Last Full"), the empty one is skipped (family "Fixture Names")
name_german_only.ttf         the only full name is in language 0x407: the full name stays empty
name_long.ttf                an English full name of 120 characters (240 bytes): cut at 200 bytes
collection.ttc               members "Fixture Sans" and "Fixture Sans Bold" (full names; the Bold
                             member's advances are 50 units wider); they share their glyf
collection_unnamed_first.ttc member 0 has no name table, member 1 is "Fixture Mono"
composites.ttf               glyphs 10 ring (simple), 11 c1 = ring scaled 0.5, 12 c2 = c1 (offset
                             300,-200: word arguments) + B (x/y scale 0.75, 1.25), 13 c3 = A (byte
                             offsets) + c2 (2x2 transform): c3 is three composite levels deep; cmap
                             U+00C0 -> c3, U+00C1 -> c2, U+00C2 -> c1
glyph0_offset.ttf            glyf starts with 4 bytes before glyph 0: loca entry 0 is 4 (2 stored)
no_glyf.otf                  a CFF font: no glyf, no loca, post present
embedding_restricted.ttf     fsType 0x0002 (no embedding)
embedding_preview.ttf        fsType 0x0004 (preview and print)
units_per_em_zero.ttf        head.unitsPerEm 0
arabic_gsub.ttf              Arabic letters mapped without their presentation forms (but U+FE91,
                             beh initial, mapped to A), shaped by a hand-made GSUB whose arab
                             script's default language has: init (type 1 format 2, coverage
                             format 1) beh 10 -> 11, qaf 14 -> 15, teh 21 -> 999 (no such glyph);
                             medi (format 1, delta +2, coverage format 2) beh -> 12, qaf -> 16;
                             fina (type 7 over type 1) beh -> 13, qaf -> 17, alef 19 -> 20; isol
                             (type 2) qaf -> [18], beh -> [10, 1] (two glyphs); the DFLT script's
                             isol maps qaf -> A (not to be taken). Glyphs 10.. are beh, beh.init,
                             beh.medi, beh.fina, qaf, qaf.init, qaf.medi, qaf.fina, qaf.isol,
                             alef, alef.fina, teh, each 1000 + 10 * index units wide
Damaged fonts (the readers must give a defined result, in bounded time and memory):
damaged_composite_loop.ttf   glyph 13 is a composite whose only component is itself
damaged_loca.ttf             long loca whose entry 4 is below entry 3 and whose entries 8 to 10 lie
                             beyond the end of glyf
damaged_cmap_full.ttf        a format 4 segment 0x0000..0xFFFE with idDelta 0 (65535 codes)
damaged_num_tables.ttf       offset table numTables 0xFFFF over the 13 real records
damaged_collection_count.ttc a collection header claiming 0x7FFFFFFF members with 2 offsets
"""
import argparse
import io
import os
import struct
import sys
from array import array

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import ttProgram

UNITS_PER_EM = 2048
BASE_GLYPHS = [".notdef", "space", "A", "B", "C", "D", "E", "F", "G", "H"]
BASE_CODES = {0x20: "space", **{0x41 + i: chr(0x41 + i) for i in range(8)}}
ADVANCES = {".notdef": 1024, "space": 512, "A": 1229, "B": 1300, "C": 1350, "D": 1410,
            "E": 1000, "F": 1100, "G": 1100, "H": 1100}
FIXED_TIME = 3_600_000_000  # head.created / modified, so the bytes never change


# --- outlines ---------------------------------------------------------------

def polygon(pen, points, curve=None):
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    if curve:
        pen.qCurveTo(*curve)
    pen.closePath()


def simple_glyph(index, size=1):
    """Glyph `index` of the base set: its own number of points and contours."""
    pen = TTGlyphPen(None)
    if index == 1:  # space: no outline
        return pen.glyph()
    base = 100 + 20 * index
    corners = 3 + index % 4
    points = [(base + 700 * (k % 2) + 13 * k, base + 90 * k) for k in range(corners)]
    polygon(pen, points, curve=[(base + 400, base + 1500), (base, base + 20)])
    if index % 2 == 0:  # a second contour on every other glyph
        polygon(pen, [(base + 200, 200), (base + 300, 260), (base + 260, 400)])
    for extra in range(size - 1):  # large glyphs for the big glyf fixture
        x = 37 * (extra % 40)
        y = 1000 + 41 * (extra // 40)
        polygon(pen, [(x, y), (x + 300 + extra % 7, y + 5), (x + 150, y + 400 + extra % 11)])
    return pen.glyph()


def ring_glyph():
    pen = TTGlyphPen(None)
    polygon(pen, [(100, 100), (900, 100), (900, 900), (100, 900)])
    polygon(pen, [(300, 300), (300, 700), (700, 700), (700, 300)])
    return pen.glyph()


def composite(glyph_set, components):
    """components: (glyph name, (dx, dy), transform 2x2 or None)."""
    pen = TTGlyphPen(glyph_set)
    for name, (dx, dy), transform in components:
        a, b, c, d = transform or (1, 0, 0, 1)
        pen.addComponent(name, (a, b, c, d, dx, dy))
    return pen.glyph()


# --- building tables with fontTools ------------------------------------------

def build_font(glyphs=None, order=None, codes=None, advances=None, names=None, os2=None,
               hinting=True, padding=4, post_format=2.0, upem=UNITS_PER_EM):
    order = order or BASE_GLYPHS
    glyphs = glyphs or {name: simple_glyph(i) for i, name in enumerate(BASE_GLYPHS)}
    advances = advances or ADVANCES
    codes = BASE_CODES if codes is None else codes
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(codes)
    fb.setupGlyf({name: glyphs[name] for name in order})
    fb.font["glyf"].padding = padding
    fb.setupHorizontalMetrics({name: (advances.get(name, 900), 0) for name in order})
    fb.setupHorizontalHeader(ascent=1900, descent=-500)
    fb.setupHead(unitsPerEm=upem, created=FIXED_TIME, modified=FIXED_TIME, fontRevision=1.0)
    os2_values = dict(version=4, usWeightClass=400, usWidthClass=5, fsType=0,
                      ulCodePageRange1=1, ulCodePageRange2=0, usWinAscent=1900,
                      usWinDescent=500, sxHeight=1000, sCapHeight=1400, achVendID="FIXT")
    os2_values.update(os2 or {})
    fb.setupOS2(**os2_values)
    fb.setupPost(formatType=post_format, italicAngle=-12.0, keepGlyphNames=post_format == 2.0)
    set_names(fb.font, names or english_names("Fixture Basic"))
    fb.setupMaxp()
    if hinting:
        fpgm = fb.font["fpgm"] = newTable("fpgm")
        fpgm.program = ttProgram.Program()
        fpgm.program.fromBytecode(bytes([0xB0, 0x00, 0x2C, 0x2D]))  # PUSHB 0, FDEF, ENDF
        prep = fb.font["prep"] = newTable("prep")
        prep.program = ttProgram.Program()
        prep.program.fromBytecode(bytes([0x00]))  # SVTCA[y]
        cvt = fb.font["cvt "] = newTable("cvt ")
        cvt.values = array("h", [0, 1400, -500])
        fb.font["maxp"].maxFunctionDefs = 1
        fb.font["maxp"].maxStackElements = 2
    return fb.font


def english_names(full, family=None):
    return [(3, 1, 0x409, 1, family or full), (3, 1, 0x409, 2, "Regular"),
            (3, 1, 0x409, 4, full), (3, 1, 0x409, 6, full.replace(" ", ""))]


def set_names(font, records):
    table = font["name"] = newTable("name")
    table.names = []
    for platform, encoding, language, name_id, text in records:
        table.setName(text, name_id, platform, encoding, language)


def table_bytes(font):
    """The compiled tables of a fontTools font, as raw bytes by tag."""
    font.recalcTimestamp = False
    stream = io.BytesIO()
    font.save(stream)
    compiled = TTFont(io.BytesIO(stream.getvalue()), lazy=True)
    return {tag: bytes(compiled.reader[tag]) for tag in compiled.reader.keys()}


# --- raw patches --------------------------------------------------------------

def put16(data, offset, value):
    return data[:offset] + struct.pack(">H", value & 0xFFFF) + data[offset + 2:]


def put32(data, offset, value):
    return data[:offset] + struct.pack(">I", value & 0xFFFFFFFF) + data[offset + 4:]


def loca_entries(tables):
    long_format = struct.unpack_from(">h", tables["head"], 50)[0] != 0
    data = tables["loca"]
    if long_format:
        return list(struct.unpack(">%dI" % (len(data) // 4), data)), True
    return [2 * v for v in struct.unpack(">%dH" % (len(data) // 2), data)], False


def pack_loca(entries, long_format):
    if long_format:
        return struct.pack(">%dI" % len(entries), *entries)
    return struct.pack(">%dH" % len(entries), *(e // 2 for e in entries))


def format4_subtable(segments, glyph_id_array):
    """segments: (start, end, idDelta, glyph id array index or None), in order."""
    count = len(segments)
    search = 2 * (1 << (count.bit_length() - 1))
    header_words = 8 + 4 * count
    ends = [s[1] for s in segments]
    starts = [s[0] for s in segments]
    deltas = [s[2] & 0xFFFF for s in segments]
    range_offsets = []
    for i, segment in enumerate(segments):
        if segment[3] is None:
            range_offsets.append(0)
        else:  # bytes from this idRangeOffset word to the array entry
            range_offsets.append(2 * (count - i) + 2 * segment[3])
    length = 2 * header_words + 2 * len(glyph_id_array)
    data = struct.pack(">HHHHHHH", 4, length, 0, 2 * count, search,
                       (search // 2).bit_length() - 1, 2 * count - search)
    data += struct.pack(">%dH" % count, *ends) + b"\0\0"
    data += struct.pack(">%dH" % count, *starts)
    data += struct.pack(">%dH" % count, *deltas)
    data += struct.pack(">%dH" % count, *range_offsets)
    data += struct.pack(">%dH" % len(glyph_id_array), *glyph_id_array)
    assert len(data) == length
    return data


def format4_from_map(mapping):
    """A format 4 subtable with one idDelta segment per run of consecutive codes."""
    segments = []
    for code in sorted(mapping):
        delta = (mapping[code] - code) & 0xFFFF
        if segments and segments[-1][1] == code - 1 and segments[-1][2] == delta:
            segments[-1][1] = code
        else:
            segments.append([code, code, delta, None])
    segments.append([0xFFFF, 0xFFFF, 1, None])
    return format4_subtable([tuple(s) for s in segments], [])


def cmap_table(records):
    """records: (platformID, encodingID, subtable bytes), written in the given order."""
    data = struct.pack(">HH", 0, len(records))
    offset = 4 + 8 * len(records)
    bodies = b""
    for platform, encoding, body in records:
        data += struct.pack(">HHI", platform, encoding, offset + len(bodies))
        bodies += body
    return data + bodies


# --- sfnt and collection layout ------------------------------------------------

def checksum(data):
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def offset_table(version, count, declared=None):
    power = 1 << (count.bit_length() - 1)
    declared = count if declared is None else declared
    return struct.pack(">IHHHH", version, declared, 16 * power, power.bit_length() - 1,
                       16 * count - 16 * power)


def sfnt(tables, version=0x00010000, declared_count=None):
    tags = sorted(tables)
    tables = dict(tables)
    if "head" in tables:
        tables["head"] = put32(tables["head"], 8, 0)
    header = offset_table(version, len(tags), declared_count)
    position = 12 + 16 * len(tags)
    directory, data, head_at = b"", b"", None
    for tag in tags:
        body = tables[tag]
        if tag == "head":
            head_at = position + len(data)
        directory += struct.pack(">4sIII", tag.encode("latin-1"), checksum(body),
                                 position + len(data), len(body))
        data += body + b"\0" * (-len(body) % 4)
    font = header + directory + data
    if head_at is not None:
        font = put32(font, head_at + 8, 0xB1B0AFBA - checksum(font))
    return font


def split_sfnt(font):
    count = struct.unpack_from(">H", font, 4)[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", font, 12 + 16 * i)
        tables[tag.decode("latin-1")] = font[offset:offset + length]
    return tables


def collection(members, declared_count=None):
    """members: table dicts. Identical table bytes are stored once."""
    laid_out = [split_sfnt(sfnt(m)) for m in members]
    header_size = 12 + 4 * len(members)
    directories = [12 + 16 * len(m) for m in laid_out]
    position = header_size + sum(directories)
    stored, data = {}, b""
    for member in laid_out:
        for tag in sorted(member):
            body = member[tag]
            if body not in stored:
                stored[body] = position + len(data)
                data += body + b"\0" * (-len(body) % 4)
    count = len(members) if declared_count is None else declared_count
    out = struct.pack(">4sII", b"ttcf", 0x00010000, count)
    member_offset = header_size
    for size in directories:
        out += struct.pack(">I", member_offset)
        member_offset += size
    for member in laid_out:
        tags = sorted(member)
        out += offset_table(0x00010000, len(tags))
        for tag in tags:
            body = member[tag]
            out += struct.pack(">4sIII", tag.encode("latin-1"), checksum(body), stored[body],
                               len(body))
    return out + data


# --- the fixtures ----------------------------------------------------------------

def basic_tables(**options):
    return table_bytes(build_font(**options))


def symbol_tables(first_char, range1):
    codes = {0xF000 + code: name for code, name in BASE_CODES.items()}
    codes[0xF627] = "E"
    tables = basic_tables(names=english_names("Fixture Symbol"))
    glyph_ids = {name: i for i, name in enumerate(BASE_GLYPHS)}
    tables["cmap"] = cmap_table([(3, 0, format4_from_map(
        {code: glyph_ids[name] for code, name in codes.items()}))])
    tables["OS/2"] = put16(tables["OS/2"], 64, first_char)
    tables["OS/2"] = put16(tables["OS/2"], 66, 0xF627)
    tables["OS/2"] = put32(tables["OS/2"], 78, range1)
    tables["OS/2"] = put32(tables["OS/2"], 82, 0)
    return tables


def cmap_symbol_after_unicode():
    tables = basic_tables()
    unicode_map = {code: BASE_GLYPHS.index(name) for code, name in BASE_CODES.items()}
    reversed_map = {0x41 + i: 9 - i for i in range(8)}
    tables["cmap"] = cmap_table([(3, 1, format4_from_map(unicode_map)),
                                 (3, 0, format4_from_map(reversed_map))])
    return tables


def cmap_format4():
    tables = basic_tables()
    subtable = format4_subtable([(0x20, 0x22, -29, None), (0x41, 0x44, 2, 0),
                                 (0x61, 0x61, 0, 4), (0xFFFF, 0xFFFF, 1, None)],
                                [1, 0, 3, 4, 7])
    tables["cmap"] = cmap_table([(3, 1, subtable)])
    return tables


def cmap_format4_unsorted():
    # The glyph id array segment comes before an earlier code range: the reader
    # must not take the quick path for ordered segments, and must still find
    # the glyphs the array gives.
    tables = basic_tables()
    subtable = format4_subtable([(0x61, 0x61, 0, 4), (0x41, 0x44, 2, 0),
                                 (0x20, 0x22, -29, None), (0xFFFF, 0xFFFF, 1, None)],
                                [1, 0, 3, 4, 7])
    tables["cmap"] = cmap_table([(3, 1, subtable)])
    return tables


def glyph_lengths(tables):
    entries, _ = loca_entries(tables)
    return [b - a for a, b in zip(entries, entries[1:])]


def loca_short():
    tables = basic_tables(padding=2)
    assert struct.unpack_from(">h", tables["head"], 50)[0] == 0
    assert any(length % 4 == 2 for length in glyph_lengths(tables))
    return tables


def loca_long():
    tables = basic_tables(padding=0, post_format=3.0)
    assert struct.unpack_from(">h", tables["head"], 50)[0] == 1
    assert any(length % 2 == 1 for length in glyph_lengths(tables))
    return tables


def loca_short_large():
    glyphs = {name: simple_glyph(i, size=1 if i < 2 else 900)
              for i, name in enumerate(BASE_GLYPHS)}
    tables = basic_tables(glyphs=glyphs)
    entries, long_format = loca_entries(tables)
    assert not long_format and entries[-1] > 0x10000 and max(e // 2 for e in entries) > 0x9000
    return tables


OS2_V4_VALUES = dict(usWeightClass=700, usWidthClass=3, fsType=0x0008,
                     ulUnicodeRange1=0x11111111, ulUnicodeRange2=0x22222222,
                     ulUnicodeRange3=0x33333333, ulUnicodeRange4=0x04444444,
                     fsSelection=0x0020, usWinAscent=1901, usWinDescent=487,
                     ulCodePageRange1=0x0000009F, ulCodePageRange2=0x00000001,
                     sxHeight=1060, sCapHeight=1456)


def os2_version(version):
    font = build_font(os2=OS2_V4_VALUES)
    font["head"].macStyle = 1  # bold, as fsSelection says
    from fontTools.ttLib.tables.O_S_2f_2 import Panose
    panose = Panose()
    for field, value in zip(("bFamilyType", "bSerifStyle", "bWeight", "bProportion",
                             "bContrast", "bStrokeVariation", "bArmStyle", "bLetterForm",
                             "bMidline", "bXHeight"), (2, 11, 6, 4, 2, 2, 2, 2, 2, 4)):
        setattr(panose, field, value)
    font["OS/2"].panose = panose
    tables = table_bytes(font)
    tables["OS/2"] = put16(tables["OS/2"], 0, version)
    return tables


def names():
    records = [
        (1, 0, 0, 1, "Mac Family"), (1, 0, 0, 4, "Mac Full"),
        (0, 3, 0, 4, "Unicode Full"),
        (3, 0, 0x409, 4, "Symbol Full"),
        (3, 1, 0x407, 4, "Deutscher Name"),
        (3, 1, 0x409, 1, "Fixture Names"), (3, 1, 0x409, 4, "Windows Full"),
        (3, 10, 0x409, 1, ""), (3, 10, 0x409, 4, "Last Full"),
    ]
    tables = basic_tables(names=records)
    assert count_name_records(tables["name"], 3, 10, 0x409, 1) == 1
    return tables


def count_name_records(name, platform, encoding, language, name_id):
    count = struct.unpack_from(">H", name, 2)[0]
    found = 0
    for i in range(count):
        record = struct.unpack_from(">6H", name, 6 + 12 * i)
        if record[:4] == (platform, encoding, language, name_id):
            found += 1
    return found


def name_german_only():
    return basic_tables(names=[(3, 1, 0x409, 1, "Fixture German"),
                               (3, 1, 0x407, 4, "Fixture Deutsch Vollname")])


def name_long():
    full = ("Fixture Long Name " * 7)[:120]
    return basic_tables(names=english_names(full, family="Fixture Long"))


def collection_members():
    regular = basic_tables(names=english_names("Fixture Sans"))
    wider = {name: advance + 50 for name, advance in ADVANCES.items()}
    bold = basic_tables(names=english_names("Fixture Sans Bold", family="Fixture Sans"),
                        advances=wider)
    return [regular, bold]


def collection_unnamed_first():
    unnamed = basic_tables()
    del unnamed["name"]
    return [unnamed, basic_tables(names=english_names("Fixture Mono"))]


COMPOSITE_ORDER = BASE_GLYPHS + ["ring", "c1", "c2", "c3"]


def composite_glyphs():
    glyphs = {name: simple_glyph(i) for i, name in enumerate(BASE_GLYPHS)}
    glyphs["ring"] = ring_glyph()
    glyphs["c1"] = composite(glyphs, [("ring", (0, 0), (0.5, 0, 0, 0.5))])
    glyphs["c2"] = composite(glyphs, [("c1", (300, -200), None), ("B", (10, 20), (0.75, 0, 0, 1.25))])
    glyphs["c3"] = composite(glyphs, [("A", (5, -7), None), ("c2", (40, 60), (0.875, 0.125, -0.125,
                                                                      0.875))])
    return glyphs


def composites():
    codes = {**BASE_CODES, 0xC0: "c3", 0xC1: "c2", 0xC2: "c1"}
    return basic_tables(glyphs=composite_glyphs(), order=COMPOSITE_ORDER, codes=codes)


def glyph0_offset():
    tables = basic_tables()
    entries, long_format = loca_entries(tables)
    tables["glyf"] = b"\0\0\0\0" + tables["glyf"]
    tables["loca"] = pack_loca([e + 4 for e in entries], long_format)
    return tables


def no_glyf():
    fb = FontBuilder(1000, isTTF=False)
    order = [".notdef", "space", "A", "B"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B"})
    charstrings = {}
    for i, name in enumerate(order):
        pen = T2CharStringPen(600, None)
        if name != "space":
            polygon(pen, [(50 + 10 * i, 0), (500, 0), (275, 650 + 10 * i)])
        charstrings[name] = pen.getCharString()
    fb.setupCFF("FixtureCFF", {"FullName": "Fixture CFF"}, charstrings, {})
    fb.setupHorizontalMetrics({name: (600, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupHead(unitsPerEm=1000, created=FIXED_TIME, modified=FIXED_TIME)
    fb.setupOS2(version=4, ulCodePageRange1=1, sxHeight=500, sCapHeight=650)
    fb.setupPost(italicAngle=0)
    set_names(fb.font, english_names("Fixture CFF"))
    fb.setupMaxp()
    return table_bytes(fb.font)


def cff_program(program, private=None, global_subrs=None):
    from fontTools.misc.psCharStrings import T2CharString
    return T2CharString(program=program, private=private, globalSubrs=global_subrs)


def cff_font_base(name, order, cmap):
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    return fb


def cff_finish(fb, name, order, widths):
    fb.setupHorizontalMetrics({g: (widths.get(g, 600), 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupHead(unitsPerEm=1000, created=FIXED_TIME, modified=FIXED_TIME)
    fb.setupOS2(version=4, ulCodePageRange1=1, sxHeight=500, sCapHeight=650)
    fb.setupPost(italicAngle=0)
    set_names(fb.font, english_names(name))
    fb.setupMaxp()
    return table_bytes(fb.font)


def cff_subrs():
    """Subroutines in every way a glyph program reaches them: local and global, nested, by a
    computed number, behind hint masks whose length follows the stems counted so far (also
    the implicit vertical stems before the first mask), and an accented glyph drawn by the
    accent operator from two others. Local 2 is called only through global 1 (by B); global
    2 is never called."""
    from fontTools.cffLib import GlobalSubrsIndex, SubrsIndex
    order = [".notdef", "space", "A", "B", "C", "acute", "Aacute", "D", "E"]
    fb = cff_font_base("Fixture CFF Subrs", order,
                       {0x20: "space", 0x41: "A", 0x42: "B", 0x43: "C", 0xB4: "acute",
                        0xC1: "Aacute", 0x44: "D", 0x45: "E"})
    # Private and global subroutines 0..3 (numbers as called: n - 107).
    square = [0, 0, "rmoveto", 400, 0, "rlineto", 0, 400, "rlineto", -400, 0, "rlineto"]
    local = [square + ["return"],                       # 0: a square
             [50, 50, "rmoveto", 100, 0, 0, 100, "rlineto", -107 + 0, "callsubr", "return"],
             [300, 0, 0, 300, "rlineto", "return"],      # 2: only through global 1
             [10, 20, 30, 40, "hstem", "return"]]        # 3: stems from a subroutine
    glob = [[0, 650, "rmoveto", 100, 100, "rlineto", 100, -100, "rlineto", "return"],
            [-107 + 2, "callsubr", "return"],             # 1: calls local 2 (as B's FD)
            [0, 0, "rmoveto", 5, 5, "rlineto", "return"]]  # 2: never called
    charstrings = {
        ".notdef": [600, "endchar"],
        "space": ["endchar"],
        # A: local 1, which calls local 0
        "A": [-107 + 1, "callsubr", "endchar"],
        # B: global 1, which calls local 2
        "B": [-107 + 1, "callgsubr", 0, 0, "rmoveto", "endchar"],
        # C: 3 hstems from a subroutine and two implied vstems: the mask has 1 byte,
        # and 0xFF would be a number if miscounted
        "C": [-107 + 3, "callsubr", 0, 10, 20, 30, "hintmask", bytes([0xFF]),
              -107 + 0, "callsubr", "endchar"],
        "acute": [-107 + 0, "callgsubr", "endchar"],
        # Aacute: accent operator with the standard codes of A (65) and acute (194)
        "Aacute": [0, 100, 0, 65, 194, "endchar"],
        # D and E: 9 stems -> two mask bytes; E also uses cntrmask
        "D": [0, 10, 20, 10, 40, 10, 60, 10, 80, 10, "hstemhm", 0, 5, 10, 5, 20, 5, 30, 5,
              "vstemhm", "hintmask", bytes([0xFF, 0x80]), -107 + 0, "callsubr", "endchar"],
        "E": [0, 10, 20, 10, 40, 10, 60, 10, 80, 10, "hstemhm", 0, 5, 10, 5, 20, 5, 30, 5,
              "vstemhm", "cntrmask", bytes([0xFF, 0x80]), 400, 0, "rmoveto", 10, 10, "rlineto",
              "endchar"],
    }
    fb.setupCFF("FixtureCFFSubrs", {"FullName": "Fixture CFF Subrs"},
                {name: cff_program(program) for name, program in charstrings.items()}, {})
    cff = fb.font["CFF "].cff
    top = cff.topDictIndex[0]
    gsubrs = GlobalSubrsIndex()
    for program in glob:
        gsubrs.append(cff_program(program))
    cff.GlobalSubrs = gsubrs
    subrs = SubrsIndex()
    for program in local:
        subrs.append(cff_program(program))
    top.Private.Subrs = subrs
    for name in order:
        top.CharStrings[name].private = top.Private
        top.CharStrings[name].globalSubrs = gsubrs
    for program in list(gsubrs) + list(subrs):
        program.private, program.globalSubrs = top.Private, gsubrs
    return cff_finish(fb, "Fixture CFF Subrs", order, {"space": 250})


def cff_cid(fd_select_format):
    """A CID-keyed font of two font DICTs, each with its own local subroutines, chosen per
    glyph by FDSelect in the given format."""
    from fontTools.cffLib import FDArrayIndex, FDSelect, FontDict, PrivateDict, SubrsIndex
    order = [".notdef", "cid00001", "cid00002", "cid00003", "cid00004"]
    fb = cff_font_base("Fixture CID", order,
                       {0x20: "cid00001", 0x4E00: "cid00002", 0x4E01: "cid00003",
                        0x41: "cid00004"})
    programs = {name: [600, "endchar"] for name in order}
    fb.setupCFF("FixtureCID", {"FullName": "Fixture CID"},
                {name: cff_program(p) for name, p in programs.items()}, {})
    cff = fb.font["CFF "].cff
    top = cff.topDictIndex[0]
    top.ROS = ("Adobe", "Identity", 0)
    top.CIDCount = len(order)
    fd_array = FDArrayIndex()
    privates = []
    for k in range(2):
        fd = FontDict()
        fd.setCFF2(False)
        private = PrivateDict()
        subrs = SubrsIndex()
        subrs.append(cff_program([0, 0, "rmoveto", 300 + 100 * k, 0, "rlineto", 0, 300,
                                  "rlineto", "return"]))
        subrs.append(cff_program([0, 0, "rmoveto", 50, 50, "rlineto", "return"]))
        for program in subrs:
            program.private = private
        private.Subrs = subrs
        private.StdVW = 80 + k
        fd.Private = private
        fd.FontMatrix = [1, 0, 0, 1, 0, 0]
        fd_array.append(fd)
        privates.append(private)
    top.FDArray = fd_array
    select = FDSelect()
    select.format = fd_select_format
    select.gidArray = [0, 0, 1, 1, 0]
    top.FDSelect = select
    bodies = {".notdef": [600, "endchar"], "cid00001": ["endchar"],
              "cid00002": [-107, "callsubr", "endchar"], "cid00003": [-107, "callsubr",
                                                                     "endchar"],
              "cid00004": [-106, "callsubr", "endchar"]}
    for gid, name in enumerate(order):
        private = privates[select.gidArray[gid]]
        top.CharStrings[name] = cff_program(bodies[name], private, cff.GlobalSubrs)
    top.rawDict.pop("Private", None)
    if "Private" in top.__dict__:
        del top.__dict__["Private"]
    return cff_finish(fb, "Fixture CID", order, {"cid00001": 250})


def cff2_variable():
    """Outlines in a CFF2 table, which no PDF font file form takes."""
    from fontTools.pens.t2CharStringPen import T2CharStringPen as Pen
    order = [".notdef", "space", "A"]
    fb = cff_font_base("Fixture CFF2", order, {0x20: "space", 0x41: "A"})
    charstrings = {}
    for name in order:
        pen = Pen(None, None, CFF2=True)
        if name == "A":
            polygon(pen, [(50, 0), (500, 0), (275, 650)])
        charstrings[name] = pen.getCharString(None, None)
    fb.setupCFF2(charstrings)
    return cff_finish(fb, "Fixture CFF2", order, {})


def extra_tables():
    tables = basic_tables()
    tables["DSIG"] = struct.pack(">IHH", 1, 0, 0)
    # kern version 0, one horizontal subtable with the pair A, B
    pair = struct.pack(">HHh", 2, 3, -120)
    subtable = struct.pack(">HHHHHHH", 0, 14 + len(pair), 0x0001, 1, 6, 0, 0) + pair
    tables["kern"] = struct.pack(">HH", 0, 1) + subtable
    return tables


def with_fs_type(fs_type):
    return basic_tables(os2={"fsType": fs_type})


def damaged_composite_loop():
    glyphs = composite_glyphs()
    tables = basic_tables(glyphs=glyphs, order=COMPOSITE_ORDER,
                          codes={**BASE_CODES, 0xC0: "c3"})
    entries, _ = loca_entries(tables)
    c3 = COMPOSITE_ORDER.index("c3")
    # The first component's glyph index sits behind the header and its flags.
    tables["glyf"] = put16(tables["glyf"], entries[c3] + 12, c3)
    flags = struct.unpack_from(">H", tables["glyf"], entries[c3] + 10)[0]
    tables["glyf"] = put16(tables["glyf"], entries[c3] + 10, flags & ~0x0020)
    return tables


def damaged_loca():
    tables = basic_tables()
    entries, long_format = loca_entries(tables)
    entries[4] = entries[2]
    for i in range(8, len(entries)):
        entries[i] = len(tables["glyf"]) + 4000 * i
    tables["loca"] = pack_loca(entries, True)
    tables["head"] = put16(tables["head"], 50, 1)
    return tables


def damaged_cmap_full():
    tables = basic_tables()
    tables["cmap"] = cmap_table([(3, 1, format4_subtable(
        [(0x0000, 0xFFFE, 0, None), (0xFFFF, 0xFFFF, 1, None)], []))])
    return tables


def units_per_em_zero():
    tables = basic_tables()
    tables["head"] = put16(tables["head"], 18, 0)
    return tables


ARABIC_ORDER = BASE_GLYPHS + ["beh", "beh.init", "beh.medi", "beh.fina", "qaf", "qaf.init",
                              "qaf.medi", "qaf.fina", "qaf.isol", "alef", "alef.fina", "teh"]


def coverage1(glyphs):
    return struct.pack(">HH%dH" % len(glyphs), 1, len(glyphs), *glyphs)


def coverage2(ranges):
    body = b"".join(struct.pack(">HHH", *r) for r in ranges)
    return struct.pack(">HH", 2, len(ranges)) + body


def lookup(kind, subtables):
    """A lookup whose subtables follow its header, in order."""
    header = 6 + 2 * len(subtables)
    offsets, body = [], b""
    for subtable in subtables:
        offsets.append(header + len(body))
        body += subtable
    return struct.pack(">HHH%dH" % len(offsets), kind, 0, len(offsets), *offsets) + body


def offset_list(items, head=b"", entry=lambda offset, index: struct.pack(">H", offset)):
    """A count, one record per item and the items behind them."""
    size = len(head) + 2 + len(entry(0, 0)) * len(items)
    records, body = b"", b""
    for index, item in enumerate(items):
        records += entry(size + len(body), index)
        body += item
    return head + struct.pack(">H", len(items)) + records + body


def arabic_gsub():
    single2 = lambda cover, out: (struct.pack(">HHH%dH" % len(out), 2, 6 + 2 * len(out), len(out),
                                              *out) + cover)
    init = single2(coverage1([10, 14, 21]), [11, 15, 999])
    medi = struct.pack(">HHh", 1, 6, 2) + coverage2([(10, 10, 0), (14, 14, 1)])
    fina = struct.pack(">HHI", 1, 1, 8) + single2(coverage1([10, 14, 19]), [13, 17, 20])
    beh_seq, qaf_seq = struct.pack(">HHH", 2, 10, 1), struct.pack(">HH", 1, 18)
    isol = struct.pack(">HHHHH", 1, 10 + len(beh_seq) + len(qaf_seq), 2, 10, 10 + len(beh_seq)) + \
        beh_seq + qaf_seq + coverage1([10, 14])
    wrong = single2(coverage1([14]), [2])
    lookups = [lookup(1, [init]), lookup(1, [medi]), lookup(7, [fina]), lookup(2, [isol]),
               lookup(1, [wrong])]
    features = [("init", 0), ("medi", 1), ("fina", 2), ("isol", 3), ("isol", 4)]
    feature_tables = [struct.pack(">HHH", 0, 1, index) for _, index in features]
    feature_list = offset_list(feature_tables, entry=lambda offset, i: struct.pack(
        ">4sH", features[i][0].encode(), offset))
    lang_sys = lambda indices: struct.pack(">HHH%dH" % len(indices), 0, 0xFFFF, len(indices),
                                           *indices)
    script = lambda indices: struct.pack(">HH", 4, 0) + lang_sys(indices)
    scripts = [("DFLT", script([4])), ("arab", script([3, 0, 1, 2]))]
    script_list = offset_list([body for _, body in scripts], entry=lambda offset, i: struct.pack(
        ">4sH", scripts[i][0].encode(), offset))
    lookup_list = offset_list(lookups)
    head = 10
    return struct.pack(">HHHHH", 1, 0, head, head + len(script_list),
                       head + len(script_list) + len(feature_list)) + script_list + \
        feature_list + lookup_list


def arabic_forms():
    glyphs = {name: simple_glyph(i) for i, name in enumerate(ARABIC_ORDER)}
    advances = {**ADVANCES, **{name: 1000 + 10 * i for i, name in enumerate(ARABIC_ORDER)
                               if i >= len(BASE_GLYPHS)}}
    codes = {**BASE_CODES, 0x0628: "beh", 0x0642: "qaf", 0x0627: "alef", 0x062A: "teh",
             0xFE91: "A"}
    tables = basic_tables(glyphs=glyphs, order=ARABIC_ORDER, codes=codes, advances=advances,
                          names=english_names("Fixture Arabic"))
    tables["GSUB"] = arabic_gsub()
    return tables


# name -> (bytes maker, fuzz seed)
FIXTURES = {
    "basic.ttf": (lambda: sfnt(basic_tables()), True),
    "extra_tables.ttf": (lambda: sfnt(extra_tables()), True),
    "no_fpgm.ttf": (lambda: sfnt({t: b for t, b in basic_tables().items() if t != "fpgm"}), True),
    "symbol_f020.ttf": (lambda: sfnt(symbol_tables(0xF020, 0x80000000)), True),
    "symbol_0020.ttf": (lambda: sfnt(symbol_tables(0x0020, 0x80000000)), True),
    "symbol_latin.ttf": (lambda: sfnt(symbol_tables(0xF020, 0x80000001)), True),
    "symbol_map_only.ttf": (lambda: sfnt(symbol_tables(0xF020, 1)), True),
    "symbol_no_os2.ttf": (lambda: sfnt({t: b for t, b in symbol_tables(0xF020, 0x80000000).items()
                                        if t != "OS/2"}), True),
    "no_space.ttf": (lambda: sfnt(basic_tables(codes={c: n for c, n in BASE_CODES.items()
                                                      if c != 0x20})), True),
    "cmap_symbol_after_unicode.ttf": (lambda: sfnt(cmap_symbol_after_unicode()), True),
    "cmap_format4.ttf": (lambda: sfnt(cmap_format4()), True),
    "cmap_format4_unsorted.ttf": (lambda: sfnt(cmap_format4_unsorted()), True),
    "loca_short.ttf": (lambda: sfnt(loca_short()), True),
    "loca_long.ttf": (lambda: sfnt(loca_long()), True),
    "loca_short_large.ttf": (lambda: sfnt(loca_short_large()), False),
    "os2_v0.ttf": (lambda: sfnt(os2_version(0)), True),
    "os2_v1.ttf": (lambda: sfnt(os2_version(1)), True),
    "os2_v4.ttf": (lambda: sfnt(os2_version(4)), True),
    "names.ttf": (lambda: sfnt(names()), True),
    "name_german_only.ttf": (lambda: sfnt(name_german_only()), True),
    "name_long.ttf": (lambda: sfnt(name_long()), True),
    "collection.ttc": (lambda: collection(collection_members()), True),
    "collection_unnamed_first.ttc": (lambda: collection(collection_unnamed_first()), True),
    "composites.ttf": (lambda: sfnt(composites()), True),
    "glyph0_offset.ttf": (lambda: sfnt(glyph0_offset()), True),
    "no_glyf.otf": (lambda: sfnt(no_glyf(), version=0x4F54544F), True),
    "cff_subrs.otf": (lambda: sfnt(cff_subrs(), version=0x4F54544F), True),
    "cff_cid.otf": (lambda: sfnt(cff_cid(3), version=0x4F54544F), True),
    "cff_cid_fdselect0.otf": (lambda: sfnt(cff_cid(0), version=0x4F54544F), True),
    "cff2_variable.otf": (lambda: sfnt(cff2_variable(), version=0x4F54544F), True),
    "embedding_restricted.ttf": (lambda: sfnt(with_fs_type(0x0002)), False),
    "embedding_preview.ttf": (lambda: sfnt(with_fs_type(0x0004)), False),
    "units_per_em_zero.ttf": (lambda: sfnt(units_per_em_zero()), True),
    "arabic_gsub.ttf": (lambda: sfnt(arabic_forms()), True),
    "damaged_composite_loop.ttf": (lambda: sfnt(damaged_composite_loop()), True),
    "damaged_loca.ttf": (lambda: sfnt(damaged_loca()), True),
    "damaged_cmap_full.ttf": (lambda: sfnt(damaged_cmap_full()), True),
    "damaged_num_tables.ttf": (lambda: sfnt(basic_tables(), declared_count=0xFFFF), True),
    "damaged_collection_count.ttc": (lambda: collection(collection_members(),
                                                        declared_count=0x7FFFFFFF), True),
}


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    parser = argparse.ArgumentParser(description="Writes the fixture fonts.")
    parser.add_argument("outdir", nargs="?", help="folder for every fixture")
    parser.add_argument("--fuzz-seeds", metavar="DIR", help="folder for the small fuzz seeds")
    args = parser.parse_args()
    if not args.outdir and not args.fuzz_seeds:
        parser.error("give an output folder, --fuzz-seeds DIR, or both")
    for name, (make, seed) in FIXTURES.items():
        data = make()
        if args.outdir:
            write(args.outdir, name, data)
        if args.fuzz_seeds and seed:
            write(args.fuzz_seeds, name, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
