// The directory of an sfnt font: table tags and the records that say where
// each kept table lies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pdfbytes::fonts {

using Tag = std::array<uint8_t, 4>;

constexpr Tag makeTag(const char (&text)[5]) {
    return {static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]),
            static_cast<uint8_t>(text[2]), static_cast<uint8_t>(text[3])};
}

// One kept directory entry. The new offset and length are the subset's.
struct FontTableRecord {
    Tag tag{};
    uint32_t checkSum = 0;
    uint32_t offset = 0;  // from the start of the font data (the collection file for a member)
    uint32_t length = 0;
    uint32_t newOffset = 0;
    uint32_t newLength = 0;
};

// Limits that keep damaged fonts in bounded time and memory.
inline constexpr size_t kFaceNameMaxChars = 100;
inline constexpr uint32_t kMaxCollectionMembers = 256;
inline constexpr size_t kMaxKeptTables = 32;
inline constexpr int kMaxCompositeDepth = 32;

}  // namespace pdfbytes::fonts
