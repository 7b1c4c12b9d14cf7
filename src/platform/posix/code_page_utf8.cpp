// UTF-8 as Windows reads it (measured on every sequence of up to five bytes
// drawn from the byte classes a decoder tells apart):
// - a well-formed character gives its code point, as a surrogate pair above
//   U+FFFF;
// - a byte that cannot start a character (80..C1, F5..FF) gives U+FFFD;
// - a lead byte with fewer bytes left than its sequence needs ends the
//   conversion with one U+FFFD for all that is left, whatever those bytes are;
// - a lead byte whose second byte is a continuation byte outside the range
//   the lead allows (an overlong form, a surrogate, a value past U+10FFFF)
//   gives one U+FFFD for the two bytes; the continuation bytes after them
//   give one each;
// - a sequence cut short by a byte that is not a continuation byte gives one
//   U+FFFD for what it read, and decoding goes on at that byte.
#include "platform/posix/code_page_tables.h"
#include "util/byte_reader.h"

namespace pdfbytes::platform::codepages {

namespace {

constexpr char16_t kReplacement = 0xfffd;

struct LeadByte {
    unsigned length = 0;  // 0: the byte cannot start a character
    uint8_t secondFirst = 0x80, secondLast = 0xbf;
    unsigned payloadMask = 0;
};

LeadByte classify(uint8_t b) {
    if (b >= 0xc2 && b <= 0xdf) {
        return {2, 0x80, 0xbf, 0x1f};
    }
    if (b >= 0xe0 && b <= 0xef) {
        uint8_t first = b == 0xe0 ? 0xa0 : 0x80;
        uint8_t last = b == 0xed ? 0x9f : 0xbf;
        return {3, first, last, 0x0f};
    }
    if (b >= 0xf0 && b <= 0xf4) {
        uint8_t first = b == 0xf0 ? 0x90 : 0x80;
        uint8_t last = b == 0xf4 ? 0x8f : 0xbf;
        return {4, first, last, 0x07};
    }
    return {};
}

bool isContinuation(uint8_t b) {
    return (b & 0xc0) == 0x80;
}

void putCodePoint(uint32_t codePoint, UnitSink& sink) {
    if (codePoint < 0x10000) {
        sink.put(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    sink.put(static_cast<char16_t>(0xd800 + (codePoint >> 10)));
    sink.put(static_cast<char16_t>(0xdc00 + (codePoint & 0x3ff)));
}

}  // namespace

void decodeUtf8(std::span<const char> bytes, UnitSink& sink) {
    util::LittleEndianReader reader(asUnsigned(bytes));
    while (!reader.atEnd()) {
        size_t start = reader.position();
        uint8_t b = reader.u8();
        if (b < 0x80) {
            sink.put(b);
            continue;
        }
        LeadByte lead = classify(b);
        if (lead.length == 0) {
            sink.put(kReplacement);
            continue;
        }
        if (reader.remaining() + 1 < lead.length) {
            sink.put(kReplacement);
            return;
        }
        size_t end = start + 1;
        while (end < start + lead.length && isContinuation(reader.u8At(end))) {
            ++end;
        }
        uint8_t second = reader.u8At(start + 1);
        bool secondInRange = second >= lead.secondFirst && second <= lead.secondLast;
        if (end == start + lead.length && secondInRange) {
            uint32_t codePoint = b & lead.payloadMask;
            for (size_t k = start + 1; k < end; ++k) {
                codePoint = codePoint << 6 | (reader.u8At(k) & 0x3f);
            }
            putCodePoint(codePoint, sink);
            reader.seek(end);
            continue;
        }
        sink.put(kReplacement);
        if (end > start + 1) {
            reader.seek(secondInRange ? end : start + 2);
        }
    }
}

}  // namespace pdfbytes::platform::codepages
