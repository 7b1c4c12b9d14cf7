// Where each character of a text ends, so that neither a line break nor a
// trimmed count falls between the two bytes of a double-byte character or the
// two units of a surrogate pair: the host would draw half a character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pdfbytes::text {

inline constexpr unsigned kCarriageReturn = 13;
inline constexpr unsigned kSpace = 32;

// Which bytes open a two-byte character in a code page: the declared lead
// bytes of 932, 936, 949, 950 and 1361, none for every other code page.
using LeadByteTable = std::array<bool, 256>;
const LeadByteTable& leadBytesOf(uint16_t codePage);

inline unsigned unitValue(char c) {
    return static_cast<uint8_t>(c);
}
inline unsigned unitValue(char16_t c) {
    return c;
}

template <class Char>
class TextCharacters;

// Byte text in a code page: a lead byte takes the byte after it, unless that
// one ends the text or is a carriage return or a space, which keep their role.
template <>
class TextCharacters<char> {
  public:
    TextCharacters(std::string_view text, uint16_t codePage)
        : text_(text), leads_(leadBytesOf(codePage)) {}

    std::string_view text() const { return text_; }

    size_t end(size_t i) const {
        if (i + 1 < text_.size() && leads_[unitValue(text_[i])]) {
            unsigned trail = unitValue(text_[i + 1]);
            if (trail != kCarriageReturn && trail != kSpace) {
                return i + 2;
            }
        }
        return i + 1;
    }

  private:
    std::string_view text_;
    const LeadByteTable& leads_;
};

inline bool isHighSurrogate(char16_t u) {
    return u >= 0xd800 && u <= 0xdbff;
}
inline bool isLowSurrogate(char16_t u) {
    return u >= 0xdc00 && u <= 0xdfff;
}

// A character of UTF-16 text and the units it takes.
struct TextCharacter {
    uint32_t value = 0;
    size_t units = 1;
};

// The character that starts at text[i]: a high surrogate followed by a low
// one is one code point; any other unit, a lone surrogate too, is itself.
inline TextCharacter pairedCharacterAt(std::span<const char16_t> text, size_t i) {
    if (i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1])) {
        return {0x10000 + ((uint32_t{text[i]} - 0xd800) << 10) + (uint32_t{text[i + 1]} - 0xdc00),
                2};
    }
    return {text[i], 1};
}

// UTF-16: a high surrogate followed by a low one is one character.
template <>
class TextCharacters<char16_t> {
  public:
    explicit TextCharacters(std::u16string_view text) : text_(text) {}

    std::u16string_view text() const { return text_; }

    size_t end(size_t i) const {
        return i +
               pairedCharacterAt(std::span<const char16_t>(text_.data(), text_.size()), i).units;
    }

  private:
    std::u16string_view text_;
};

}  // namespace pdfbytes::text
