// How a font draws its glyphs, told by the tables its directory lists.
#pragma once

#include <cstdint>
#include <span>

namespace pdfbytes::fonts {

// TrueType outlines (glyf), CFF outlines ('CFF ' and no glyf), or the
// variable CFF2 outlines, which no PDF font file form takes.
enum class OutlineFormat : int32_t { TrueType = 0, Cff = 1, Cff2 = 2 };

// glyf wins: a font that has both draws with its TrueType outlines.
constexpr OutlineFormat outlineFormatOf(bool glyf, bool cff, bool cff2) {
    if (!glyf && cff) {
        return OutlineFormat::Cff;
    }
    return !glyf && cff2 ? OutlineFormat::Cff2 : OutlineFormat::TrueType;
}

// The format of a font file's directory (of its first member for a
// collection); a directory that cannot be read is taken as TrueType.
OutlineFormat sfntOutlineFormat(std::span<const uint8_t> font);

}  // namespace pdfbytes::fonts
