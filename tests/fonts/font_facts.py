#!/usr/bin/env python3
"""What fontTools reads from a font file, for the font parameter tests.

    font_facts.py FONT [--member N] [--chars 0x41,0x627,...] > facts.txt

One line per field, "name value value ...", integers in decimal, names as hex.

Prints the descriptor fields (OS/2, head, post, the English Windows names as
UTF-16BE hex, the Windows cmap subtables present), unitsPerEm, the advance of
every glyph in font units, and for each requested character the glyph that
the font's (3,1) map gives it (or the (3,0) map when it has no (3,1) map, the
(3,10) map beyond U+FFFF; -1 when the character is not mapped).
"""
import argparse
from fontTools.ttLib import TTFont


def english_name(font, name_id):
    chosen = b""
    for record in font["name"].names:
        if record.platformID == 3 and record.langID == 0x409 and record.nameID == name_id:
            chosen = record.toBytes() if hasattr(record, "toBytes") else record.string
            if isinstance(chosen, str):
                chosen = chosen.encode("utf-16-be")
    return chosen[:200].hex()


def windows_map(font):
    unicode = font["cmap"].getcmap(3, 1)
    symbol = font["cmap"].getcmap(3, 0)
    return unicode, symbol


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("font")
    parser.add_argument("--member", type=int, default=0)
    parser.add_argument("--chars", default="")
    args = parser.parse_args()
    font = TTFont(args.font, fontNumber=args.member)
    os2 = font["OS/2"]
    head = font["head"]
    unicode, symbol = windows_map(font)
    chosen = unicode or symbol
    order = font.getGlyphOrder()
    glyph_id = {name: i for i, name in enumerate(order)}
    chars = {}
    for text in filter(None, args.chars.split(",")):
        code = int(text, 0)
        # Beyond U+FFFF only the format 12 map (3,10) has the character.
        wide = font["cmap"].getcmap(3, 10) if code > 0xFFFF else None
        name = (wide or chosen).cmap.get(code) if (wide or chosen) else None
        chars[code] = glyph_id[name] if name is not None else -1
    panose = os2.panose
    facts = {
        "unitsPerEm": head.unitsPerEm,
        "panose": [panose.bFamilyType, panose.bSerifStyle, panose.bWeight, panose.bProportion,
                   panose.bContrast, panose.bStrokeVariation, panose.bArmStyle,
                   panose.bLetterForm, panose.bMidline, panose.bXHeight],
        "unicodeRanges": [os2.ulUnicodeRange1, os2.ulUnicodeRange2, os2.ulUnicodeRange3,
                          os2.ulUnicodeRange4],
        "codePageRanges": [getattr(os2, "ulCodePageRange1", 1), getattr(os2, "ulCodePageRange2", 0)],
        "fsType": os2.fsType,
        "fsSelection": os2.fsSelection,
        "firstChar": os2.usFirstCharIndex,
        "lastChar": os2.usLastCharIndex,
        "winAscent": os2.usWinAscent,
        "winDescent": os2.usWinDescent,
        "capHeight": getattr(os2, "sCapHeight", 1000) if os2.version >= 2 else 1000,
        "xHeight": getattr(os2, "sxHeight", 0) if os2.version >= 2 else 0,
        "widthClass": os2.usWidthClass,
        "weightClass": os2.usWeightClass,
        "bbox": [head.xMin, head.yMin, head.xMax, head.yMax],
        "italicAngle": round(font["post"].italicAngle * 65536),
        "hasGlyf": int("glyf" in font),
        "hasPost": int("post" in font),
        "hasUnicodeCmap": int(unicode is not None),
        "hasSymbolCmap": int(symbol is not None),
        "fullName": english_name(font, 4),
        "familyName": english_name(font, 1),
        "advances": [font["hmtx"][name][0] for name in order],
    }
    for key, value in facts.items():
        values = value if isinstance(value, list) else [value]
        print(key, *values)
    for code, glyph in chars.items():
        print("char", code, glyph)


if __name__ == "__main__":
    main()
