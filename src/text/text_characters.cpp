/*
 * Builds tables that mark which byte values open a two-byte character and picks one by code page
 * number. A code page without a case gets the all-false table, so its text counts as single bytes.
 */
#include "text/text_characters.h"

#include <initializer_list>

namespace pdfbytes::text {

namespace {

struct LeadRange {
    uint8_t first;
    uint8_t last;
};

LeadByteTable tableOf(std::initializer_list<LeadRange> ranges) {
    LeadByteTable table{};
    for (const auto& range : ranges) {
        for (unsigned b = range.first; b <= range.last; ++b) {
            table[b] = true;
        }
    }
    return table;
}

}  // namespace

const LeadByteTable& leadBytesOf(uint16_t codePage) {
    // Function statics are built on the first call and last until exit, so TextCharacters can hold
    // a reference.
    static const LeadByteTable none{};
    static const LeadByteTable shiftJis = tableOf({{0x81, 0x9f}, {0xe0, 0xfc}});
    static const LeadByteTable wholeHighHalf = tableOf({{0x81, 0xfe}});
    static const LeadByteTable johab = tableOf({{0x84, 0xd3}, {0xd8, 0xde}, {0xe0, 0xf9}});
    switch (codePage) {
        case 932:
            return shiftJis;
        case 936:
        case 949:
        case 950:
            return wholeHighHalf;
        case 1361:
            return johab;
        default:
            return none;
    }
}

}  // namespace pdfbytes::text
