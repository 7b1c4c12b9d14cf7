// The single-byte code pages: ICU's tables, corrected to what Windows gives.
#include <optional>

#include "platform/posix/code_page_tables.h"
#include "platform/posix/icu_converter.h"

namespace pdfbytes::platform::codepages {

namespace {

struct SingleBytePage {
    uint32_t codePage;
    const char* icuName;
    // Where Windows numbers the bytes the page leaves undefined (measured);
    // 0 for the pages where Windows leaves none of 0xA0..0xFF undefined
    // (the parity dump would show an ICU table that starts to).
    char16_t privateUseBase;
};

constexpr SingleBytePage kPages[] = {
    {874, "windows-874", 0xf8c1},   {1250, "windows-1250", 0},      {1251, "windows-1251", 0},
    {1252, "windows-1252", 0},      {1253, "windows-1253", 0xf8f9}, {1254, "windows-1254", 0},
    {1255, "windows-1255", 0xf88d}, {1256, "windows-1256", 0},      {1257, "windows-1257", 0xf8fc},
    {1258, "windows-1258", 0},
};

constexpr uint32_t kSymbolCodePage = 42;

// Where Windows' table and ICU's differ: Windows' 1255 has U+05BA HEBREW
// POINT HOLAM HASER FOR VAV at 0xCA, a character added to the page after the
// table ICU carries was drawn up; Windows leaves 1253's 0xAA undefined where
// ICU's table (IBM's) reads it as U+00AA.
struct Correction {
    uint32_t codePage;
    uint8_t byte;
    std::optional<char16_t> unit;  // empty: undefined
};
constexpr Correction kCorrections[] = {{1255, 0xca, 0x05ba}, {1253, 0xaa, std::nullopt}};

// The symbol page passes the controls through and moves every other byte
// into the private use area at U+F000, where symbol fonts keep their glyphs.
void buildSymbolTable(SingleByteTable& table) {
    for (unsigned b = 0; b < 256; ++b) {
        table.units[b] = static_cast<char16_t>(b < 0x20 ? b : 0xf000 + b);
    }
}

const Correction* correction(uint32_t codePage, unsigned byte) {
    for (const Correction& c : kCorrections) {
        if (c.codePage == codePage && c.byte == byte) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

bool buildSingleByteTable(uint32_t codePage, SingleByteTable& table) {
    if (codePage == kSymbolCodePage) {
        buildSymbolTable(table);
        return true;
    }
    const SingleBytePage* page = nullptr;
    for (const SingleBytePage& candidate : kPages) {
        if (candidate.codePage == codePage) {
            page = &candidate;
        }
    }
    if (!page) {
        return false;
    }
    std::optional<IcuConverter> converter = IcuConverter::open(page->icuName);
    if (!converter) {
        return false;
    }
    UndefinedByteNumbering undefined(page->privateUseBase);
    for (unsigned b = 0; b < 256; ++b) {
        const char bytes[1] = {static_cast<char>(b)};
        const Correction* corrected = correction(codePage, b);
        std::optional<char16_t> unit = corrected ? corrected->unit : converter->decodeOne(bytes);
        table.units[b] = unit ? *unit : undefined.unitFor(b);
    }
    return true;
}

void decodeSingleByte(const SingleByteTable& table, std::span<const char> bytes, UnitSink& sink) {
    std::span<char16_t> out = sink.take(bytes.size());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = table.units[static_cast<uint8_t>(bytes[i])];
    }
}

}  // namespace pdfbytes::platform::codepages
