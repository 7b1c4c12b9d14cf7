// Reading fixture and installed fonts into a TrueTypeFont, and reading the
// subset files back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fonts/sfnt_builder.h"
#include "fonts/true_type_font.h"

namespace pdfbytes::fonts::testing {

// Shared helpers that put a font into a TrueTypeFont and take a written font file apart again.
// readBytes hands over the bytes before it calls readFont, and its face name matters for
// collections, where it selects the member. The directory helpers build on u16At and u32At, whose
// at() calls throw on a short buffer. utf16be and nameField bring expected and parsed names to the
// same byte form for comparison.
inline std::unique_ptr<TrueTypeFont> readBytes(std::vector<uint8_t> bytes,
                                               const char* face = "Fixture Sans") {
    auto font = std::make_unique<TrueTypeFont>(face);
    font->useFontBytes(std::move(bytes));
    font->readFont();
    return font;
}

inline constexpr const char* kDejaVuSans = PDFBYTES_TEST_FONTS "/DejaVuSans.ttf";
inline constexpr const char* kLiberationSans = PDFBYTES_TEST_FONTS "/LiberationSans-Regular.ttf";
inline constexpr const char* kLiberationSerif = PDFBYTES_TEST_FONTS "/LiberationSerif-Regular.ttf";
inline constexpr const char* kZenHei = PDFBYTES_TEST_FONTS "/wqy-zenhei.ttc";
inline constexpr const char* kDroidFallback = PDFBYTES_TEST_FONTS "/DroidSansFallbackFull.ttf";
// Faces with CFF outlines, in the font set "cff" (tests/CMakeLists.txt): the
// cases that read them run on that set, whose folder PDFBYTES_TEST_FONTS
// names at run time.
inline constexpr const char* kNimbusSans = "NimbusSans-Regular.otf";
inline constexpr const char* kNimbusRoman = "NimbusRoman-Regular.otf";
inline constexpr const char* kNotoSansCjk = "NotoSansCJK-Regular.ttc";
inline constexpr int kNotoSansCjkScMember = 2;

inline std::string cffTestFont(const char* name) {
    const char* dir = std::getenv("PDFBYTES_TEST_FONTS");
    // A variable that is set but empty counts as unset, and the folder fixed at compile time is
    // used.
    return std::string(dir && *dir ? dir : PDFBYTES_TEST_FONTS) + "/" + name;
}

// Big-endian fields of a subset file.
inline uint16_t u16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1));
}
inline uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    // Widened before the shift: a uint16_t would be promoted to int, where 0x8000 << 16 does not
    // fit.
    return uint32_t{u16At(b, at)} << 16 | u16At(b, at + 2);
}

struct DirectoryEntry {
    std::string tag;
    uint32_t checkSum;
    uint32_t offset;
    uint32_t length;
};
inline std::vector<DirectoryEntry> directoryOf(const std::vector<uint8_t>& font) {
    std::vector<DirectoryEntry> out;
    for (uint16_t i = 0; i < u16At(font, 4); ++i) {
        // Records follow the 12-byte header at 16 bytes each, so record 2 starts at 44.
        size_t at = 12 + 16 * size_t{i};
        out.push_back({std::string(font.begin() + at, font.begin() + at + 4), u32At(font, at + 4),
                       u32At(font, at + 8), u32At(font, at + 12)});
    }
    return out;
}
inline std::vector<std::string> tagsOf(const std::vector<uint8_t>& font) {
    std::vector<std::string> tags;
    for (const auto& entry : directoryOf(font)) {
        tags.push_back(entry.tag);
    }
    return tags;
}
inline std::vector<uint8_t> tableOf(const std::vector<uint8_t>& font, const std::string& tag) {
    for (const auto& entry : directoryOf(font)) {
        if (entry.tag == tag) {
            return {font.begin() + entry.offset, font.begin() + entry.offset + entry.length};
        }
    }
    // An absent table and one of length 0 both come back empty.
    return {};
}

inline std::string utf16be(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        out.push_back(static_cast<char>(unit >> 8));
        out.push_back(static_cast<char>(unit & 0xFF));
    }
    return out;
}
inline std::string nameField(const std::array<uint8_t, kNameFieldBytes>& field) {
    std::string out(field.begin(), field.end());
    // Removes the zero padding. Expected text must not end in a unit whose low byte is 0, such as
    // U+4E00, since that byte is cut too.
    while (!out.empty() && out.back() == 0) {
        out.pop_back();
    }
    return out;
}

}  // namespace pdfbytes::fonts::testing
