// Prints what the platform's code page conversion answers, one canonical line
// per conversion, so that the Linux layer can be compared with Windows.
//
// Each line names the input and shows the result as "count: units" (hex
// UTF-16 units) or "0" when the conversion fails. With --all-pairs every
// two-byte sequence of the double-byte code pages is listed instead of a
// sample of trail bytes.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/platform.h"

namespace {

using pdfbytes::platform::kPrecomposed;
using pdfbytes::platform::multiByteToWideChar;

constexpr uint32_t kSingleByteCodePages[] = {0,    42,   874,  1250, 1251, 1252, 1253,
                                             1254, 1255, 1256, 1257, 1258, 65001};
constexpr uint32_t kDoubleByteCodePages[] = {932, 936, 949, 950, 1361};
constexpr uint32_t kCallerCodePages[] = {0,    42,   874,  932,  936,  949,  950,  1250, 1251,
                                         1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361, 65001};

// Trail bytes that cover every range boundary the double-byte code pages use.
constexpr uint8_t kTrailSample[] = {0x00, 0x01, 0x20, 0x30, 0x39, 0x3f, 0x40, 0x41, 0x4f, 0x50,
                                    0x5a, 0x5b, 0x5c, 0x60, 0x61, 0x70, 0x7a, 0x7e, 0x7f, 0x80,
                                    0x81, 0x8f, 0x90, 0x91, 0x9e, 0x9f, 0xa0, 0xa1, 0xa2, 0xb0,
                                    0xc0, 0xd0, 0xdf, 0xe0, 0xef, 0xf0, 0xfc, 0xfd, 0xfe, 0xff};

uint32_t callerFlags(uint32_t codePage) {
    return codePage == 42 || codePage == 65001 ? 0 : kPrecomposed;
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

std::string hexBytes(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += hex(static_cast<uint8_t>(c), 2);
    }
    return text.empty() ? "-" : text;
}

class Dump {
  public:
    // Converts with the given room; room 0 asks for the count only.
    std::string convert(uint32_t codePage, uint32_t flags, std::string_view bytes,
                        size_t room) const {
        std::vector<char16_t> out(room + 1, u'\xffff');
        int count = multiByteToWideChar(codePage, flags, std::span<const char>(bytes),
                                        std::span<char16_t>(out.data(), room));
        std::string text = std::to_string(count);
        if (room == 0 || count <= 0) {
            return text;
        }
        text += ':';
        for (int i = 0; i < count; ++i) {
            text += ' ';
            text += hex(out[static_cast<size_t>(i)], 4);
        }
        return text;
    }

    std::string convert(uint32_t codePage, std::string_view bytes) const {
        return convert(codePage, callerFlags(codePage), bytes, bytes.size() + 4);
    }

    void line(const std::string& text) {
        output_ += text;
        output_ += '\n';
    }

    void conversion(uint32_t codePage, std::string_view bytes) {
        line(std::to_string(codePage) + " [" + hexBytes(bytes) + "] " + convert(codePage, bytes));
    }

    const std::string& output() const { return output_; }

  private:
    std::string output_;
};

std::string bytesOf(std::initializer_list<unsigned> values) {
    std::string text;
    for (unsigned v : values) {
        text += static_cast<char>(v);
    }
    return text;
}

void dumpEveryByte(Dump& dump, uint32_t codePage) {
    for (unsigned b = 0; b < 256; ++b) {
        dump.conversion(codePage, bytesOf({b}));
    }
}

void dumpSingleBytePages(Dump& dump) {
    dump.line("# every byte alone");
    for (uint32_t codePage : kSingleByteCodePages) {
        dumpEveryByte(dump, codePage);
    }
    for (uint32_t codePage : kDoubleByteCodePages) {
        dumpEveryByte(dump, codePage);
    }
}

void dumpPairs(Dump& dump, bool allPairs) {
    dump.line("# lead and trail bytes");
    for (uint32_t codePage : kDoubleByteCodePages) {
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            // A few lead bytes get every trail byte, so the whole trail range shows.
            bool full = allPairs || lead == 0x81 || lead == 0x88 || lead == 0xa1 || lead == 0xb0 ||
                        lead == 0xd8 || lead == 0xe0 || lead == 0xf9 || lead == 0xfe;
            if (full) {
                for (unsigned trail = 0; trail < 256; ++trail) {
                    dump.conversion(codePage, bytesOf({lead, trail}));
                }
                continue;
            }
            for (uint8_t trail : kTrailSample) {
                dump.conversion(codePage, bytesOf({lead, trail}));
            }
        }
    }
    dump.line("# lead bytes in runs");
    for (uint32_t codePage : kDoubleByteCodePages) {
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            dump.conversion(codePage, bytesOf({0x41, lead}));
            dump.conversion(codePage, bytesOf({lead, lead, 0x41}));
            dump.conversion(codePage, bytesOf({lead, 0x0a, 0x41}));
        }
    }
}

// UTF-8 that a host may send: valid forms at every boundary, and every kind
// of damage (stray trail bytes, overlong forms, encoded surrogates, values
// past U+10FFFF, sequences cut short by the end or by another byte).
const std::initializer_list<unsigned> kUtf8Corpus[] = {
    {0x41},
    {0x7f},
    {0xc2, 0x80},
    {0xc3, 0xa9},
    {0xdf, 0xbf},
    {0xe0, 0xa0, 0x80},
    {0xe2, 0x82, 0xac},
    {0xed, 0x9f, 0xbf},
    {0xee, 0x80, 0x80},
    {0xef, 0xbb, 0xbf, 0x41},
    {0xef, 0xbf, 0xbd},
    {0xef, 0xbf, 0xbe},
    {0xef, 0xbf, 0xbf},
    {0xf0, 0x90, 0x80, 0x80},
    {0xf0, 0x9f, 0x98, 0x80},
    {0xf4, 0x8f, 0xbf, 0xbf},
    {0x80},
    {0xbf},
    {0x80, 0x80, 0x41},
    {0xc0, 0x80},
    {0xc0, 0xaf},
    {0xc1, 0xbf},
    {0xe0, 0x80, 0x80},
    {0xe0, 0x9f, 0xbf},
    {0xf0, 0x80, 0x80, 0x80},
    {0xf0, 0x8f, 0xbf, 0xbf},
    {0xed, 0xa0, 0x80},
    {0xed, 0xbf, 0xbf},
    {0xed, 0xa0, 0xbd, 0xed, 0xb8, 0x80},
    {0xf4, 0x90, 0x80, 0x80},
    {0xf5, 0x80, 0x80, 0x80},
    {0xf7, 0xbf, 0xbf, 0xbf},
    {0xf8, 0x88, 0x80, 0x80, 0x80},
    {0xfc, 0x84, 0x80, 0x80, 0x80, 0x80},
    {0xfe},
    {0xff},
    {0xfe, 0xff},
    {0xc3},
    {0xe2},
    {0xe2, 0x82},
    {0xf0},
    {0xf0, 0x9f},
    {0xf0, 0x9f, 0x98},
    {0x41, 0xc3},
    {0xc3, 0x41},
    {0xe2, 0x41, 0x42},
    {0xe2, 0x82, 0x41},
    {0xf0, 0x9f, 0x41},
    {0xf0, 0x9f, 0x98, 0x41},
    {0xc3, 0xc3, 0xa9},
    {0xe2, 0xe2, 0x82, 0xac},
    {0xf0, 0xf0, 0x9f, 0x98, 0x80},
    {0xc3, 0xa9, 0xa9},
    {0xe2, 0x82, 0xac, 0xac},
    {0x00},
    {0x41, 0x00, 0x42},
    {0xc3, 0x00},
    {0xf4, 0x8f, 0xbf},
    {0xf8},
    {0xc2, 0xc0},
    {0xe0, 0xa0, 0xc0},
};

// Bytes standing for every class a UTF-8 decoder tells apart.
constexpr uint8_t kUtf8Classes[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0,
                                    0xbf, 0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xe1, 0xed,
                                    0xef, 0xf0, 0xf1, 0xf4, 0xf5, 0xff};

void dumpUtf8Sequences(Dump& dump, std::string& prefix, size_t length) {
    if (prefix.size() == length) {
        dump.conversion(65001, prefix);
        return;
    }
    for (uint8_t b : kUtf8Classes) {
        prefix.push_back(static_cast<char>(b));
        dumpUtf8Sequences(dump, prefix, length);
        prefix.pop_back();
    }
}

void dumpUtf8(Dump& dump, size_t longestSequence) {
    dump.line("# UTF-8 sequences of byte classes");
    for (size_t length = 1; length <= longestSequence; ++length) {
        std::string prefix;
        dumpUtf8Sequences(dump, prefix, length);
    }
    dump.line("# UTF-8");
    for (const auto& values : kUtf8Corpus) {
        dump.conversion(65001, bytesOf(values));
    }
    // Every lead byte before each kind of follower.
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        for (unsigned next : {0x41u, 0x80u, 0x90u, 0xa0u, 0xbfu, 0xc0u}) {
            dump.conversion(65001, bytesOf({lead, next, 0x80, 0x80}));
        }
    }
}

// Text whose conversion could depend on the flags (decomposed forms, combining bytes).
// Left out: MB_PRECOMPOSED with 65001, which Windows refuses and our layer
// with it, while Wine converts as with flags 0.
void dumpFlags(Dump& dump) {
    dump.line("# flags");
    const std::string samples[] = {"A", bytesOf({0x41, 0xec}), bytesOf({0x61, 0xcc, 0x81}),
                                   bytesOf({0xe9}), bytesOf({0x82, 0xa0})};
    for (uint32_t codePage : kCallerCodePages) {
        for (uint32_t flags : {0u, kPrecomposed}) {
            if (codePage == 65001 && flags == kPrecomposed) {
                continue;
            }
            for (const std::string& sample : samples) {
                dump.line(std::to_string(codePage) + " flags " + std::to_string(flags) + " [" +
                          hexBytes(sample) + "] " +
                          dump.convert(codePage, flags, sample, sample.size() + 4));
            }
        }
    }
}

// Left out: a room that cuts the surrogate pair of the text's last
// character, where Wine returns the units before the cut with the high
// surrogate as a success; Windows fails as for every other room too small,
// and our layer with it.
void dumpRoom(Dump& dump) {
    dump.line("# room");
    struct Case {
        uint32_t codePage;
        std::string bytes;
        bool endsInPair = false;
    };
    const Case cases[] = {
        {1252, "ABC"},
        {1252, bytesOf({0x80, 0x81, 0x82})},
        {42, "ABC"},
        {932, bytesOf({0x82, 0xa0, 0x41, 0x82})},
        {1361, bytesOf({0x88, 0x61, 0x41})},
        {65001, bytesOf({0xf0, 0x9f, 0x98, 0x80}), true},
        {65001, bytesOf({0x41, 0xf0, 0x9f, 0x98, 0x80, 0x42})},
        {65001, bytesOf({0xe2, 0x82, 0x80, 0xff})},
        {65001, bytesOf({0x41, 0xf0, 0x9f, 0x98, 0x80}), true},
        {65001, bytesOf({0xf0, 0x9f, 0x98, 0x80, 0xf0, 0x9f, 0x98, 0x80}), true},
        {65001, bytesOf({0xf0, 0x9f, 0x98, 0x80, 0x41})},
    };
    for (const Case& c : cases) {
        size_t needed = static_cast<size_t>(multiByteToWideChar(
            c.codePage, callerFlags(c.codePage), std::span<const char>(c.bytes), {}));
        for (size_t room = 0; room <= c.bytes.size() + 2; ++room) {
            if (c.endsInPair && room + 1 == needed) {
                continue;
            }
            dump.line(std::to_string(c.codePage) + " room " + std::to_string(room) + " [" +
                      hexBytes(c.bytes) + "] " +
                      dump.convert(c.codePage, callerFlags(c.codePage), c.bytes, room));
        }
    }
    dump.line("# empty input");
    for (uint32_t codePage : kCallerCodePages) {
        dump.line(std::to_string(codePage) + " [-] room 4 " +
                  dump.convert(codePage, callerFlags(codePage), "", 4) + " room 0 " +
                  dump.convert(codePage, callerFlags(codePage), "", 0));
    }
}

void dumpUnsupported(Dump& dump) {
    dump.line("# code pages without a converter");
    for (uint32_t codePage : {1200u, 1201u, 1259u, 12000u, 12345u, 65002u, 65535u, 70000u}) {
        for (uint32_t flags : {0u, kPrecomposed}) {
            dump.line(std::to_string(codePage) + " flags " + std::to_string(flags) + " " +
                      dump.convert(codePage, flags, "AB", 4));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool allPairs = false;
    size_t longestSequence = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--all-pairs") {
            allPairs = true;
        } else if (std::string_view(argv[i]) == "--long-utf8") {
            longestSequence = 5;
        }
    }
    Dump dump;
    dumpSingleBytePages(dump);
    dumpPairs(dump, allPairs);
    dumpUtf8(dump, longestSequence);
    dumpFlags(dump);
    dumpRoom(dump);
    dumpUnsupported(dump);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fwrite(dump.output().data(), 1, dump.output().size(), stdout);
    return 0;
}
