// The double-byte code pages that ICU carries (932, 936, 949, 950), read
// into our own tables with the rules Windows follows where ICU stops:
// - the bytes 0x00..0x7F are ASCII (ICU's 932 table is IBM's, which swaps
//   0x1A, 0x1C and 0x7F);
// - a lead byte with any trail byte but 0x00 is one character: the pair's
//   mapping, or the page's default character when the pair is undefined;
// - a lead byte at the end of the text or before 0x00 is the default
//   character alone, and the 0x00 that follows stays U+0000;
// - single bytes the page leaves undefined follow UndefinedByteNumbering.
#include "platform/posix/code_page_tables.h"
#include "platform/posix/icu_converter.h"
#include "util/byte_reader.h"

namespace pdfbytes::platform::codepages {

namespace {

struct DoubleBytePage {
    uint32_t codePage;
    const char* icuName;
    char16_t defaultChar;     // what Windows gives for a pair it cannot map
    char16_t privateUseBase;  // measured, as for the single-byte pages
};

constexpr DoubleBytePage kPages[] = {
    {932, "windows-31j", 0x30fb, 0xf8f0},
    {936, "windows-936", 0x003f, 0xf8f5},
    {949, "windows-949", 0x003f, 0xf8f7},
    {950, "windows-950", 0x003f, 0xf8f8},
};

const DoubleBytePage* findPage(uint32_t codePage) {
    for (const DoubleBytePage& page : kPages) {
        if (page.codePage == codePage) {
            return &page;
        }
    }
    return nullptr;
}

bool readLeadBytes(const IcuConverter& converter, DoubleByteTable& table) {
    if (!converter.leadBytes(table.isLead)) {
        return false;
    }
    for (unsigned b = 0; b < DoubleByteTable::kFirstLead; ++b) {
        if (table.isLead[b]) {
            return false;
        }
    }
    return true;
}

void readSingleBytes(const IcuConverter& converter, const DoubleBytePage& page,
                     DoubleByteTable& table) {
    UndefinedByteNumbering undefined(page.privateUseBase);
    for (unsigned b = 0; b < 256; ++b) {
        if (b < 0x80) {
            table.single[b] = static_cast<char16_t>(b);
            continue;
        }
        if (table.isLead[b]) {
            table.single[b] = page.defaultChar;
            continue;
        }
        const char bytes[1] = {static_cast<char>(b)};
        std::optional<char16_t> unit = converter.decodeOne(bytes);
        table.single[b] = unit ? *unit : undefined.unitFor(b);
    }
}

void readPairs(const IcuConverter& converter, const DoubleBytePage& page, DoubleByteTable& table) {
    for (unsigned lead = DoubleByteTable::kFirstLead; lead < 256; ++lead) {
        if (!table.isLead[lead]) {
            continue;
        }
        for (unsigned trail = 0; trail < 256; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            table.pair(lead, trail) = converter.decodeOne(bytes).value_or(page.defaultChar);
        }
    }
}

}  // namespace

bool buildIcuDoubleByteTable(uint32_t codePage, DoubleByteTable& table) {
    const DoubleBytePage* page = findPage(codePage);
    if (!page) {
        return false;
    }
    std::optional<IcuConverter> converter = IcuConverter::open(page->icuName);
    if (!converter || !readLeadBytes(*converter, table)) {
        return false;
    }
    readSingleBytes(*converter, *page, table);
    readPairs(*converter, *page, table);
    return true;
}

void decodeDoubleByte(const DoubleByteTable& table, std::span<const char> bytes, UnitSink& sink) {
    util::LittleEndianReader reader(asUnsigned(bytes));
    while (!reader.atEnd()) {
        uint8_t b = reader.u8();
        // Past the end the reader gives 0, which ends a lead byte's pair too.
        uint8_t trail = reader.u8At(reader.position());
        if (table.isLead[b] && trail != 0) {
            sink.put(table.pair(b, trail));
            reader.skip(1);
            continue;
        }
        sink.put(table.single[b]);
    }
}

}  // namespace pdfbytes::platform::codepages
