// Prints what the platform layer answers about the fonts the library
// measures with: metrics, ABC widths, extents, face substitution and font
// data. The same program runs on both binaries; font_dump_compare.py
// compares the two dumps.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "text/measure_context.h"

namespace {

using namespace pdfbytes;
using platform::FontSelection;

// Italic comes before bold here, the order in which makeFont hands them to buildLogFont, so
// {"bold", 0, 1} is upright and bold.
struct Style {
    const char* name;
    uint16_t italic;
    uint16_t bold;
};

// dumpSubstitution picks entries by index (0 regular, 1 bold, 2 italic), so reordering them
// changes its requests and its keys.
constexpr Style kStyles[] = {{"regular", 0, 0}, {"bold", 0, 1}, {"italic", 1, 0}};
constexpr const char* kFaces[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                  "DejaVu Sans"};
constexpr int16_t kSizes[] = {80, 100, 120};

// Sentences in code page 1252 bytes; the UTF-16 runs are their conversions.
constexpr const char* kSentences[] = {
    "The quick brown fox jumps over the lazy dog.",
    "Pack my box with five dozen liquor jugs, 1234567890!",
    "WAVE Ta Yo fi fl ff -- (brackets) [and] {braces}",
    "Caf\xe9 na\xefve \xc5ngstr\xf6m \xab\x80 12,50\xbb \x96 \xdf\xfc\xe4",
    "iiiiiiiiiilllllllllmmmmmmmmmmWWWWWWWWW.........",
};

// FNV-1a, enough to tell two byte strings apart.
uint64_t digest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    // The product wraps modulo 2^64, which is well defined for unsigned values. Empty input
    // returns the starting value, so a failed read still prints a digest.
    for (uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

// Code page 1252 has one unit for each byte, so a buffer as long as the input is enough. A failed
// conversion gives an empty string, which printWidths then measures like any other.
std::u16string latin1252(const std::string& bytes) {
    std::u16string out(bytes.size(), u'\0');
    int n = platform::multiByteToWideChar(1252, platform::kPrecomposed, bytes, out);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Goes through buildLogFont, so the request is put together by the text module rather than by this
// program. Callers test the result for null before they select it.
std::unique_ptr<platform::Font> makeFont(const platform::DisplayContext& dc, const char* face,
                                         int16_t size, const Style& style, uint16_t codePage) {
    platform::LogFont lf;
    text::buildLogFont(dc, lf, face, size, style.italic, style.bold, codePage);
    return platform::Font::create(lf);
}

// Every line starts with key, which ties a value to its font. A failure is printed as a line of
// its own, so it shows up in a comparison instead of leaving a gap.
void printMetrics(const std::string& key, const FontSelection& sel) {
    platform::TextMetrics tm;
    if (!sel.textMetrics(tm)) {
        std::printf("%s tm = failed\n", key.c_str());
        return;
    }
    std::printf("%s tm.height = %d\n", key.c_str(), tm.height);
    std::printf("%s tm.ascent = %d\n", key.c_str(), tm.ascent);
    std::printf("%s tm.descent = %d\n", key.c_str(), tm.descent);
    std::printf("%s tm.internalLeading = %d\n", key.c_str(), tm.internalLeading);
    std::printf("%s tm.externalLeading = %d\n", key.c_str(), tm.externalLeading);
    std::printf("%s tm.averageCharWidth = %d\n", key.c_str(), tm.averageCharWidth);
    std::printf("%s tm.maxCharWidth = %d\n", key.c_str(), tm.maxCharWidth);
    std::printf("%s tm.weight = %d\n", key.c_str(), tm.weight);
    std::printf("%s tm.firstChar = %d\n", key.c_str(), tm.firstChar);
    std::printf("%s tm.lastChar = %d\n", key.c_str(), tm.lastChar);
    std::printf("%s tm.defaultChar = %d\n", key.c_str(), tm.defaultChar);
    std::printf("%s tm.breakChar = %d\n", key.c_str(), tm.breakChar);
    std::printf("%s tm.italic = %d\n", key.c_str(), tm.italic);
    std::printf("%s tm.charSet = %d\n", key.c_str(), tm.charSet);
}

void printIdentity(const std::string& key, const FontSelection& sel) {
    std::string face;
    std::printf("%s face = %s\n", key.c_str(),
                sel.outlineFaceName(face) ? face.c_str() : "(failed)");
    uint16_t fsType = 0;
    if (sel.embeddingType(fsType)) {
        std::printf("%s fsType = %u\n", key.c_str(), fsType);
    } else {
        std::printf("%s fsType = failed\n", key.c_str());
    }
}

// One table by its tag, "cmap" as the platform stores a tag.
constexpr uint32_t kCmapTag = 0x70616D63;

// Reads the data named by tag in several ways: size only, whole, a short head, and around the end.
// The empty span asks for the size, and an answer of zero or less ends the function after the size
// line. tagName only labels the output and must differ between calls that share a key.
void printFontData(const std::string& key, const FontSelection& sel, uint32_t tag,
                   const char* tagName) {
    int64_t size = sel.fontData(tag, 0, {});
    // int64_t is not the same type on every platform, so the cast makes the argument match %lld.
    std::printf("%s data.%s.size = %lld\n", key.c_str(), tagName, static_cast<long long>(size));
    if (size <= 0) {
        return;
    }
    if (tag == 0 && size > 1000000) {
        // A collection member: how far the member's own bytes reach.
        std::vector<uint8_t> probe(4);
        // Bisects on the end of a four-byte read, taking it that reads work up to some point and
        // fail beyond it. For a size of 2000000 the first mid is 1000000, which reads bytes 999996
        // to 999999; success raises low, failure lowers high. The starting high is never probed,
        // so when every read works the result is size - 1.
        int64_t low = 0, high = size;
        while (low + 1 < high) {
            int64_t mid = (low + high) / 2;
            bool ok = sel.fontData(tag, static_cast<uint32_t>(mid - 4), probe) == 4;
            (ok ? low : high) = mid;
        }
        std::printf("%s data.%s.readableEnd = %lld\n", key.c_str(), tagName,
                    static_cast<long long>(low));
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int64_t got = sel.fontData(tag, 0, bytes);
    // Cut to what was really read, so that the digest does not cover the zeros the buffer was
    // filled with.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    // The head needs four bytes; with fewer it prints as 00000000, which also keeps the indexing
    // within the vector.
    std::printf("%s data.%s.read = %lld digest %016llx head %02x%02x%02x%02x\n", key.c_str(),
                tagName, static_cast<long long>(got),
                static_cast<unsigned long long>(digest(bytes)), bytes.size() > 3 ? bytes[0] : 0,
                bytes.size() > 3 ? bytes[1] : 0, bytes.size() > 3 ? bytes[2] : 0,
                bytes.size() > 3 ? bytes[3] : 0);
    // A buffer that may be smaller than the data, to show what count is returned then. It starts
    // as 16 zeros, so the six bytes printed exist even when the read fails.
    std::vector<uint8_t> head(16);
    int64_t headCount = sel.fontData(tag, 0, head);
    std::printf("%s data.%s.head16 = %lld %02x%02x%02x%02x%02x%02x\n", key.c_str(), tagName,
                static_cast<long long>(headCount), head[0], head[1], head[2], head[3], head[4],
                head[5]);
    // An area running past the end, and an offset at and past the end.
    std::vector<uint8_t> tail(100);
    // For a size of 5000 the offset is 4990, which leaves ten bytes for a buffer of 100. The next
    // call asks from the same offset with no buffer.
    auto offset = static_cast<uint32_t>(size - 10);
    std::printf("%s data.%s.tail = %lld\n", key.c_str(), tagName,
                static_cast<long long>(sel.fontData(tag, offset, tail)));
    std::printf("%s data.%s.sizeFromOffset = %lld\n", key.c_str(), tagName,
                static_cast<long long>(sel.fontData(tag, offset, {})));
    std::printf("%s data.%s.atEnd = %lld\n", key.c_str(), tagName,
                static_cast<long long>(sel.fontData(tag, static_cast<uint32_t>(size), tail)));
    std::printf("%s data.%s.pastEnd = %lld\n", key.c_str(), tagName,
                static_cast<long long>(sel.fontData(tag, static_cast<uint32_t>(size + 5), tail)));
}

void printWidths(const std::string& key, const FontSelection& sel) {
    // One entry for each code from 32 to 255, both included: 255 - 32 + 1 = 224. Entry i belongs
    // to code i + 32, so "A" (65) is at index 33, and the printed key uses the code.
    std::vector<platform::AbcWidth> abc(224);
    if (!sel.abcWidths(32, 255, abc)) {
        std::printf("%s abc = failed\n", key.c_str());
    } else {
        for (size_t i = 0; i < abc.size(); ++i) {
            std::printf("%s abc.%zu = %d %u %d\n", key.c_str(), i + 32, abc[i].a, abc[i].b,
                        abc[i].c);
        }
    }
    // Each sentence is measured twice, as code page bytes and as the UTF-16 made from them, so the
    // two ways can be compared within one dump as well as across dumps.
    for (size_t i = 0; i < std::size(kSentences); ++i) {
        std::string bytes = kSentences[i];
        int32_t cx = -1;
        bool ok = sel.textExtent(std::span<const char>(bytes), cx);
        // Prints -1 on failure, whatever the call may have left in cx.
        std::printf("%s extentA.%zu = %d\n", key.c_str(), i, ok ? cx : -1);
        std::u16string wide = latin1252(bytes);
        cx = -1;
        ok = sel.textExtent(std::span<const char16_t>(wide), cx);
        std::printf("%s extentW.%zu = %d\n", key.c_str(), i, ok ? cx : -1);
    }
}

// Covers every face, style and size combination, 4 * 3 * 3 = 36 fonts, under keys such as
// "metrics/Liberation Sans/bold/100". A font that cannot be created gets one line and the loop
// goes on.
void dumpFamilies(const platform::DisplayContext& dc) {
    for (const char* face : kFaces) {
        for (const auto& style : kStyles) {
            for (int16_t size : kSizes) {
                std::string key =
                    std::string("metrics/") + face + "/" + style.name + "/" + std::to_string(size);
                auto font = makeFont(dc, face, size, style, 1252);
                if (!font) {
                    std::printf("%s create = failed\n", key.c_str());
                    continue;
                }
                auto& ctx = const_cast<platform::DisplayContext&>(dc);
                // Declared after font, so it is destroyed first and the font outlives its
                // selection in every round.
                FontSelection sel(ctx, *font);
                printIdentity(key, sel);
                printMetrics(key, sel);
                printWidths(key, sel);
            }
        }
    }
}

// Faces that are not installed, and the character sets of other code pages.
void dumpSubstitution(const platform::DisplayContext& dc) {
    // Face, style and code page together form the key, so a new request must differ from the
    // others in at least one of them. The size is fixed at 100 and is not part of the key.
    struct Request {
        const char* face;
        uint16_t codePage;
        Style style;
    };
    const Request requests[] = {
        {"Arial", 1252, kStyles[0]},
        {"Arial", 1252, kStyles[1]},
        {"Times New Roman", 1252, kStyles[0]},
        {"Times New Roman", 1252, kStyles[2]},
        {"Courier New", 1252, kStyles[0]},
        {"Courier New", 1252, kStyles[1]},
        {"No Such Face", 1252, kStyles[0]},
        {"No Such Face", 1252, kStyles[1]},
        {"", 1252, kStyles[0]},
        {"Liberation Sans", 1251, kStyles[0]},
        {"Liberation Sans", 1253, kStyles[0]},
        {"Liberation Sans", 65001, kStyles[0]},
        {"DejaVu Sans", 1255, kStyles[0]},
        {"WenQuanYi Zen Hei", 936, kStyles[0]},
        {"Liberation Sans", 936, kStyles[0]},
        {"Liberation Sans", 932, kStyles[0]},
        {"Liberation Sans", 42, kStyles[0]},
        {"DejaVu Sans", 874, kStyles[0]},
        {"Liberation Sans", 874, kStyles[0]},
        {"Liberation Sans Bold", 1252, kStyles[0]},
        {"liberation serif", 1252, kStyles[0]},
        {"DejaVu Sans Light", 1252, kStyles[0]},
        {"DejaVu Sans Condensed", 1252, kStyles[1]},
        {"WenQuanYi Zen Hei", 936, kStyles[1]},
        {"Helvetica", 1252, kStyles[0]},
        {"Tahoma", 1252, kStyles[0]},
    };
    for (const auto& r : requests) {
        // An empty face is spelled out, giving "substitute/(empty)/regular/1252" instead of a key
        // with a blank part.
        std::string key = std::string("substitute/") + (r.face[0] ? r.face : "(empty)") + "/" +
                          r.style.name + "/" + std::to_string(r.codePage);
        auto font = makeFont(dc, r.face, 100, r.style, r.codePage);
        if (!font) {
            std::printf("%s create = failed\n", key.c_str());
            continue;
        }
        FontSelection sel(const_cast<platform::DisplayContext&>(dc), *font);
        printIdentity(key, sel);
        platform::TextMetrics tm;
        // Only the metrics that help to tell which font was chosen. Unlike printMetrics, a failure
        // here prints nothing.
        if (sel.textMetrics(tm)) {
            std::printf("%s tm.height = %d\n", key.c_str(), tm.height);
            std::printf("%s tm.ascent = %d\n", key.c_str(), tm.ascent);
            std::printf("%s tm.weight = %d\n", key.c_str(), tm.weight);
            std::printf("%s tm.italic = %d\n", key.c_str(), tm.italic);
            std::printf("%s tm.charSet = %d\n", key.c_str(), tm.charSet);
        }
        // Size of the data under tag 0, asked for without a buffer. It can reveal a different font
        // even where names and metrics agree.
        std::printf("%s data.size = %lld\n", key.c_str(),
                    static_cast<long long>(sel.fontData(0, 0, {})));
    }
}

// Positive heights ask for the cell height instead of the character height.
void dumpCellHeights(const platform::DisplayContext& dc) {
    for (const char* face : kFaces) {
        for (int32_t height : {12, 20, 133}) {
            platform::LogFont lf;
            text::buildLogFont(dc, lf, face, 10, 0, 0, 1252);
            // Has to stand between buildLogFont, which fills the structure, and Font::create,
            // which reads it.
            lf.height = height;
            std::string key = std::string("cell/") + face + "/" + std::to_string(height);
            auto font = platform::Font::create(lf);
            if (!font) {
                std::printf("%s create = failed\n", key.c_str());
                continue;
            }
            FontSelection sel(const_cast<platform::DisplayContext&>(dc), *font);
            printMetrics(key, sel);
        }
    }
}

// Asks each face for the data under tag 0, under the collection tag and for the cmap table, all
// under one key; the tag names keep the lines apart.
void dumpFontData(const platform::DisplayContext& dc) {
    const char* faces[] = {"Liberation Sans", "DejaVu Sans", "WenQuanYi Zen Hei",
                           "WenQuanYi Zen Hei Mono", "WenQuanYi Zen Hei Sharp"};
    for (const char* face : faces) {
        std::string key = std::string("data/") + face;
        auto font = makeFont(dc, face, 100, kStyles[0], 1252);
        if (!font) {
            std::printf("%s create = failed\n", key.c_str());
            continue;
        }
        FontSelection sel(const_cast<platform::DisplayContext&>(dc), *font);
        printIdentity(key, sel);
        printFontData(key, sel, 0, "table0");
        printFontData(key, sel, platform::kCollectionTag, "ttcf");
        printFontData(key, sel, kCmapTag, "cmap");
    }
}

}  // namespace

// One display context serves all four dumps and lives until the end. Without it nothing can be
// measured and the exit code is 1. Fonts that fail later are reported only in the text, and the
// exit code stays 0.
int main() {
    auto dc = text::openMeasureDC();
    if (!dc) {
        std::printf("display = failed\n");
        return 1;
    }
    dumpFamilies(*dc);
    dumpSubstitution(*dc);
    dumpCellHeights(*dc);
    dumpFontData(*dc);
    return 0;
}
