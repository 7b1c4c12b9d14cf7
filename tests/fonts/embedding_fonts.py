#!/usr/bin/env python3
"""Copies of an installed font that differ only in name and embedding bits.

    embedding_fonts.py SOURCE OUTDIR

Writes OUTDIR/pdfbytes-embed-<tag>.ttf for each font below, with family,
full, unique and PostScript names made from its face name, so that the
platform's font lookup finds each by name once it is installed:
    PdfBytes Embed Restricted   fsType 0x0002 (restricted licence: no embedding)
    PdfBytes Embed Preview      fsType 0x0004 (preview and print)
    PdfBytes Embed Reserved     fsType 0xFFFF (every bit: the defined ones that
                                grant embedding win over the restriction)
    PdfBytes Embed Editable     fsType 0x000A (restricted and editable)
"""
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

FONTS = [("restricted", "PdfBytes Embed Restricted", 0x0002),
         ("preview", "PdfBytes Embed Preview", 0x0004),
         ("reserved", "PdfBytes Embed Reserved", 0xFFFF),
         ("editable", "PdfBytes Embed Editable", 0x000A)]


def main():
    source, out = sys.argv[1], Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for tag, face, fs_type in FONTS:
        font = TTFont(source)
        font["OS/2"].fsType = fs_type
        for record in font["name"].names:
            if record.nameID in (1, 3, 4, 16):
                record.string = face
            elif record.nameID == 6:
                record.string = face.replace(" ", "")
            elif record.nameID == 2 or record.nameID == 17:
                record.string = "Regular"
        font.save(str(out / ("pdfbytes-embed-%s.ttf" % tag)))


if __name__ == "__main__":
    main()
