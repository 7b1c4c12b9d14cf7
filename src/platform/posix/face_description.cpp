/*
 * Builds a description of an open FreeType face from its name records, its OS/2 table and, where
 * those are lacking, FreeType's own fields. describeFace turns away faces that are not scalable
 * sfnt fonts, then asks sfntName for the family and full names. Names are decoded to single bytes,
 * so distinct names outside Latin-1 can come out equal.
 */
#include "platform/posix/face_description.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <span>

namespace pdfbytes::platform::posix {

namespace {

constexpr FT_UShort kEnglishUs = 0x409;
constexpr FT_UShort kFsSelectionItalic = 0x1;

// Windows name records are UTF-16BE; the byte interface reports the name in
// the ANSI code page, so characters beyond Latin-1 become '?'.
std::string decodeUtf16Be(std::span<const FT_Byte> bytes) {
    std::string out;
    // An odd last byte is dropped. A surrogate pair counts as two units and so gives two question
    // marks.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned unit = static_cast<unsigned>(bytes[i]) << 8 | bytes[i + 1];
        out.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    return out;
}

}  // namespace

std::string sfntName(FT_Face face, unsigned nameId) {
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    std::string fallback;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId ||
            name.platform_id != TT_PLATFORM_MICROSOFT) {
            continue;
        }
        std::string text = decodeUtf16Be({name.string, name.string_len});
        if (name.language_id == kEnglishUs) {
            return text;
        }
        // The first non-empty Windows name in another language is kept, and used only if the loop
        // finds no US English record.
        if (fallback.empty()) {
            fallback = std::move(text);
        }
    }
    return fallback;
}

std::optional<FaceDescription> describeFace(FT_Face face, const std::string& path, int index) {
    if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face)) {
        return std::nullopt;
    }
    FaceDescription out;
    out.path = path;
    out.index = index;
    out.family = sfntName(face, TT_NAME_ID_FONT_FAMILY);
    out.fullName = sfntName(face, TT_NAME_ID_FULL_NAME);
    if (out.family.empty() && face->family_name) {
        out.family = face->family_name;
    }
    if (out.fullName.empty()) {
        out.fullName = out.family;
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. Without the table codePages stays
    // 0, so the face claims no character set.
    if (os2 && os2->version != 0xFFFF) {
        out.hasOs2 = true;
        out.weight = os2->usWeightClass;
        out.italic = (os2->fsSelection & kFsSelectionItalic) != 0;
        out.codePages = static_cast<uint32_t>(os2->ulCodePageRange1);
    } else {
        out.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
        out.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    }
    return out;
}

}  // namespace pdfbytes::platform::posix
