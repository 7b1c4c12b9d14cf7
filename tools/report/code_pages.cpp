/*
 * Converts between UTF-8, UTF-16 and the single bytes of a Windows code page, with code points as
 * the common form. decodeUtf8 feeds toUtf16, scriptOf and toCodePage, while fromUtf16 joins
 * surrogate pairs and hands the result to encodeUtf8. The way into a code page runs through a
 * table built on first use by converting single bytes with the library; toCodePage and inCodePage
 * share it, so they agree on which characters exist.
 */
#include "code_pages.h"

#include <array>
#include <map>
#include <stdexcept>

#include "pdfbytes.h"

namespace report {

namespace {

using ReverseTable = std::map<uint32_t, char>;

ReverseTable buildReverseTable(int32_t codePage) {
    ReverseTable table;
    for (int byte = 1; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        std::array<uint8_t, 2> unit{};
        if (_mo_ToUnicode(&in, 1, unit.data(), codePage) != 1) {
            continue;
        }
        uint32_t cp = (uint32_t{unit[0]} << 8) | unit[1];
        // Undefined bytes map to themselves or to U+FFFD; the first byte of
        // a character wins.
        if (cp != 0xFFFD && (byte < 0x80 || cp >= 0x80)) {
            table.emplace(cp, in);
        }
    }
    // Bytes 1 to 127 add at most 127 entries, so 128 are reached only when at least one byte from
    // 0x80 up converts too.
    if (table.size() < 128) {
        throw std::runtime_error("the library does not convert code page " +
                                 std::to_string(codePage));
    }
    return table;
}

const ReverseTable& reverseTable(int32_t codePage) {
    // The tables live until the program ends, and a std::map does not move its entries, so a
    // returned reference stays valid when other pages are added. A failed build throws before
    // anything is stored, and the next call tries again.
    static std::map<int32_t, ReverseTable> tables;
    auto found = tables.find(codePage);
    if (found == tables.end()) {
        found = tables.emplace(codePage, buildReverseTable(codePage)).first;
    }
    return found->second;
}

}  // namespace

int32_t codePageOf(Script script) {
    switch (script) {
        case Script::hebrew:
            return kHebrewCodePage;
        case Script::arabic:
            return kArabicCodePage;
        default:
            return kLatinCodePage;
    }
}

std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<uint8_t>(text[i]);
        size_t extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (size_t k = 1; k <= extra && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string encodeUtf8(const std::vector<uint32_t>& codePoints) {
    std::string out;
    for (uint32_t cp : codePoints) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp >= 0x10000) {
            // The 20 bits above 0x10000 are split in halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view units) {
    std::vector<uint32_t> codePoints;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // The increment consumes the low unit here, so the loop does not read it again as a
            // character of its own.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        codePoints.push_back(unit);
    }
    return encodeUtf8(codePoints);
}

Script scriptOf(std::string_view utf8) {
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp >= 0x05D0 && cp <= 0x05EA) {
            return Script::hebrew;
        }
        if (cp >= 0x0621 && cp <= 0x064A) {
            return Script::arabic;
        }
    }
    return Script::latin;
}

std::string toCodePage(std::string_view utf8, int32_t codePage) {
    const ReverseTable& table = reverseTable(codePage);
    std::string out;
    for (uint32_t cp : decodeUtf8(utf8)) {
        auto found = table.find(cp);
        out += found == table.end() ? '?' : found->second;
    }
    return out;
}

bool inCodePage(uint32_t codePoint, int32_t codePage) {
    return reverseTable(codePage).count(codePoint) != 0;
}

}  // namespace report
