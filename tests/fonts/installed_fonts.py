#!/usr/bin/env python3
"""Copies of an installed font, renamed, for tests that need the platform to
select fonts that no system carries.

    installed_fonts.py SOURCE OUTDIR CFF2SOURCE

Writes OUTDIR/pdfbytes-<tag>.ttf for each font below, with family, full,
unique and PostScript names made from its face name, so that the platform's
font lookup finds each by name once it is installed. Fonts that differ only in
their embedding bits:
    PdfBytes Embed Restricted   fsType 0x0002 (restricted licence: no embedding)
    PdfBytes Embed Preview      fsType 0x0004 (preview and print)
    PdfBytes Embed Reserved     fsType 0xFFFF (every bit: the defined ones that
                                grant embedding win over the restriction)
    PdfBytes Embed Editable     fsType 0x000A (restricted and editable)
and a symbol font:
    PdfBytes Symbol             one (3,0) format 4 map: U+F020..U+F07E draw the
                                glyphs of U+0020..U+007E, U+F627 that of U+0627;
                                OS/2 code page ranges 0x80000000 and 0, first
                                char index 0xF020
and, from CFF2SOURCE (a font with CFF2 outlines), pdfbytes-cff2.otf:
    PdfBytes CFF2               outlines no PDF font file form takes
"""
import sys
from pathlib import Path

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

EMBEDDING = [("embed-restricted", "PdfBytes Embed Restricted", 0x0002),
             ("embed-preview", "PdfBytes Embed Preview", 0x0004),
             ("embed-reserved", "PdfBytes Embed Reserved", 0xFFFF),
             ("embed-editable", "PdfBytes Embed Editable", 0x000A)]


def renamed(source, face):
    font = TTFont(source)
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 16):
            record.string = face
        elif record.nameID == 6:
            record.string = face.replace(" ", "")
        elif record.nameID in (2, 17):
            record.string = "Regular"
    return font


def symbol_font(source):
    font = renamed(source, "PdfBytes Symbol")
    unicode = font.getBestCmap()
    table = CmapSubtable.newSubtable(4)
    table.platformID, table.platEncID, table.language = 3, 0, 0
    table.cmap = {0xF000 + c: unicode[c] for c in range(0x20, 0x7F) if c in unicode}
    table.cmap[0xF627] = unicode[0x0627]
    font["cmap"].tables = [table]
    os2 = font["OS/2"]
    os2.ulCodePageRange1, os2.ulCodePageRange2 = 0x80000000, 0
    os2.usFirstCharIndex, os2.usLastCharIndex = 0xF020, 0xF627
    return font


def main():
    source, out = sys.argv[1], Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for tag, face, fs_type in EMBEDDING:
        font = renamed(source, face)
        font["OS/2"].fsType = fs_type
        font.save(str(out / ("pdfbytes-%s.ttf" % tag)))
    symbol_font(source).save(str(out / "pdfbytes-symbol.ttf"))
    renamed(sys.argv[3], "PdfBytes CFF2").save(str(out / "pdfbytes-cff2.otf"))


if __name__ == "__main__":
    main()
