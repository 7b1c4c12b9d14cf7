#!/usr/bin/env python3
"""What a Unicode subset's codes should draw, from fontTools' own reading of
the source face's GSUB.

    gsub_forms_oracle.py SUBSET SOURCE CODE:LETTER:FEATURE ...

LETTER is hexadecimal, FEATURE one of isol, init, medi, fina, or "-" for the
letter's nominal glyph. For each code it prints

    code CODE expected NAME got NAME advance THOUSANDTHS outline same|differs

where the expected glyph is the one the feature's lookups (in the arab
script's default language, else DFLT's) give for the letter's nominal glyph,
or the nominal glyph when they give none; the subset keeps glyph ids, so its
format 6 map is read back through the source's glyph order. FreeType must
load each glyph from the subset with the outline it has in the source.
"""
import sys

import freetype
from fontTools.ttLib import TTFont


def feature_lookups(gsub, tag):
    scripts = {record.ScriptTag: record.Script for record in gsub.ScriptList.ScriptRecord}
    script = scripts.get("arab") or scripts.get("DFLT")
    if script is None:
        return []
    lang = script.DefaultLangSys or (script.LangSysRecord[0].LangSys
                                     if script.LangSysRecord else None)
    if lang is None:
        return []
    indices = list(lang.FeatureIndex)
    if lang.ReqFeatureIndex != 0xFFFF:
        indices.append(lang.ReqFeatureIndex)
    lookups = set()
    for index in indices:
        record = gsub.FeatureList.FeatureRecord[index]
        if record.FeatureTag == tag:
            lookups.update(record.Feature.LookupListIndex)
    return sorted(lookups)


def apply_lookup(lookup, glyph):
    for subtable in lookup.SubTable:
        kind = lookup.LookupType
        if kind == 7:
            kind, subtable = subtable.ExtensionLookupType, subtable.ExtSubTable
        mapping = getattr(subtable, "mapping", None)
        if kind not in (1, 2) or mapping is None or glyph not in mapping:
            continue
        result = mapping[glyph]
        if kind == 2:
            return result[0] if len(result) == 1 else glyph
        return result
    return glyph


def main():
    subset_path, source_path = sys.argv[1:3]
    source = TTFont(source_path)
    subset = TTFont(subset_path)
    subset.ensureDecompiled()  # every table must parse
    order = source.getGlyphOrder()
    cmap = source.getBestCmap()
    gsub = source["GSUB"].table if "GSUB" in source else None
    format6 = {code: glyph for code, glyph in subset["cmap"].getcmap(1, 0).cmap.items()}
    upem = source["head"].unitsPerEm
    ft_source = freetype.Face(source_path)
    ft_subset = freetype.Face(subset_path)
    flags = freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING
    for item in sys.argv[3:]:
        code, letter, feature = item.split(":")
        glyph = cmap[int(letter, 16)]
        if feature != "-" and gsub is not None:
            for index in feature_lookups(gsub, feature):
                glyph = apply_lookup(gsub.LookupList.Lookup[index], glyph)
        got = order[subset.getGlyphID(format6[int(code)])]
        gid = source.getGlyphID(got)
        outlines = []
        for face in (ft_source, ft_subset):
            face.load_glyph(gid, flags)
            outline = face.glyph.outline
            outlines.append((list(outline.points), list(outline.tags), list(outline.contours)))
        advance = source["hmtx"][got][0] * 1000 // upem
        print("code", code, "expected", glyph, "got", got, "advance", advance, "outline",
              "same" if outlines[0] == outlines[1] else "differs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
