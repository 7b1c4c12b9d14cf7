// Turns the UTF-8 text of the CSV file into the byte text of a Windows code
// page, which is what the library's measuring, wrapping and bidi exports
// take. The tables are the inverse of the library's own conversion, so the
// two binaries agree on every byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

enum class Script { latin, hebrew, arabic };

constexpr int32_t kLatinCodePage = 1252;
constexpr int32_t kHebrewCodePage = 1255;
constexpr int32_t kArabicCodePage = 1256;

int32_t codePageOf(Script script);

// Code points of UTF-8 text that isValidUtf8 accepted.
std::vector<uint32_t> decodeUtf8(std::string_view text);
std::string encodeUtf8(const std::vector<uint32_t>& codePoints);
// UTF-16 units of the code points (pairs beyond U+FFFF), and back.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view units);

// Hebrew when the text holds a Hebrew letter, Arabic when it holds an
// Arabic one (the first found wins), Latin otherwise.
Script scriptOf(std::string_view utf8);

// Bytes in the code page; characters it lacks become '?'.
std::string toCodePage(std::string_view utf8, int32_t codePage);

// Whether the code page has the character (so toCodePage keeps it).
bool inCodePage(uint32_t codePoint, int32_t codePage);

}  // namespace report
