// Code page conversion as the library's callers use it. The same cases run
// on the Windows build under Wine, so every expectation here is also
// Windows' own answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

using pdfbytes::platform::kPrecomposed;
using pdfbytes::platform::multiByteToWideChar;
namespace support = pdfbytes::testing;

std::span<const char> text(std::string_view bytes) {
    return bytes;
}

uint32_t callerFlags(uint32_t codePage) {
    return codePage == 42 || codePage == 65001 ? 0 : kPrecomposed;
}

// The units of a conversion with ample room; empty when it fails.
std::u16string convert(uint32_t codePage, const std::string& bytes) {
    std::u16string out(bytes.size() + 1, u'\0');
    int count = multiByteToWideChar(codePage, callerFlags(codePage), bytes, out);
    out.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return out;
}

std::string hexUnits(const std::u16string& units) {
    std::string text;
    for (char16_t u : units) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04x ", static_cast<unsigned>(u));
        text += buffer;
    }
    return text;
}

struct MappingCase {
    uint32_t codePage;
    std::string bytes;
    std::u16string units;
};

TEST(CodePages, KnownMappings) {
    const MappingCase cases[] = {
        // The process ANSI code page is 1252.
        {0, "\x80\x41", u"\u20ac\u0041"},
        {1252, "\x80\x9f\xe9", u"\u20ac\u0178\u00e9"},
        {1250, "\x8a\xb9", u"\u0160\u0105"},
        {1251, "\xc0\xff", u"\u0410\u044f"},
        {1253, "\xc1\xa2", u"\u0391\u0386"},
        {1254, "\xd0\xfe", u"\u011e\u015f"},
        {1255, "\xe0\xca", u"\u05d0\u05ba"},
        {1256, "\xc7\x81", u"\u0627\u067e"},
        {1257, "\xc0\xe6", u"\u0104\u0119"},
        {1258, "\xc3\xec", u"\u0102\u0301"},
        {874, "\xa1\xdf", u"\u0e01\u0e3f"},
        // Undefined bytes: C1 controls below 0xA0, private use above.
        {1252, "\x81\x8d\x8f\x90\x9d", u"\u0081\u008d\u008f\u0090\u009d"},
        {1253, "\xaa\xd2\xff", u"\uf8f9\uf8fa\uf8fb"},
        {1255, "\xd9\xff", u"\uf88d\uf896"},
        {1257, "\xa1\xa5", u"\uf8fc\uf8fd"},
        {874, "\xdb\xff", u"\uf8c1\uf8c8"},
        // The symbol page keeps the controls and moves the rest to U+F0xx.
        {42, "\x1f\x20\x41\xff", u"\u001f\uf020\uf041\uf0ff"},
        {932, "\x82\xa0\x5c\x7e\xa1\xdf", u"\u3042\u005c\u007e\uff61\uff9f"},
        {932, "\x1a\x1c\x7f\x80\xa0\xfd", u"\u001a\u001c\u007f\u0080\uf8f0\uf8f1"},
        {936, "\xb0\xa1\x80\xff", u"\u554a\u20ac\uf8f5"},
        {949, "\xb0\xa1\xc9\xa1", u"\uac00\ue000"},
        {950, "\xa4\x40\xa1\x40", u"\u4e00\u3000"},
        // Johab: syllables and lone letters by formula, symbols and Hanja
        // in the KS X 1001 rows, the user rows in private use.
        {1361, "\x88\x61\xd3\xbd", u"\uac00\ud7a3"},
        {1361, "\x88\x41\x84\x61\x84\x42", u"\u1100\u1161\u11a8"},
        {1361, "\xd9\x31\xe0\x31\xd8\x31", u"\u3000\u4f3d\ue000"},
        {1361, "\xda\xd4\xda\xfe", u"\u115f\u11a1"},
        {1361, "\x5c\x80\xd4\xff", u"\u005c\u0080\uf8ec\uf8f6"},
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(hexUnits(convert(c.codePage, c.bytes)), hexUnits(c.units))
            << "code page " << c.codePage;
    }
}

// A lead byte takes any trail byte but 0x00: the pair, or the default
// character when the pair is undefined. Alone at the end or before 0x00 it
// is the default character by itself.
TEST(CodePages, LeadBytesWithoutATrail) {
    const MappingCase cases[] = {
        {932, "\x82", u"\u30fb"},
        {932, std::string("\x82\x00\x41", 3), std::u16string(u"\u30fb\u0000\u0041", 3)},
        {932, "\x81\x01\x41", u"\u30fb\u0041"},
        {932, "\x81\xad", u"\u30fb"},
        {936, "\x41\xb0", u"\u0041\u003f"},
        {936, "\x81\x7f", u"\u003f"},
        {949, "\xc9\x41", u"\u003f"},
        {950, "\xa4\x0a", u"\u003f"},
        {1361, "\x84\x41\x88", u"\u003f\u003f"},
        {1361, "\xda\xa1", u"\u003f"},
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(hexUnits(convert(c.codePage, c.bytes)), hexUnits(c.units))
            << "code page " << c.codePage;
    }
}

TEST(CodePages, Utf8AsWindowsReadsIt) {
    const MappingCase cases[] = {
        {65001, "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
        {65001, "\xf0\x9f\x98\x80", u"\U0001f600"},
        {65001, "\xef\xbb\xbf\x41", u"\ufeff\u0041"},
        // Bytes that start nothing: one replacement each.
        {65001, "\x80\xbf\x41", u"\ufffd\ufffd\u0041"},
        {65001, "\xc0\xaf\xc1\xbf", u"\ufffd\ufffd\ufffd\ufffd"},
        {65001, "\xf5\x80\xfe\xff", u"\ufffd\ufffd\ufffd\ufffd"},
        // Overlong forms, surrogates and values past U+10FFFF: the lead and
        // its second byte give one replacement, each further byte one.
        {65001, "\xe0\x80\x80", u"\ufffd\ufffd"},
        {65001, "\xf0\x80\x80\x80", u"\ufffd\ufffd\ufffd"},
        {65001, "\xed\xa0\x80", u"\ufffd\ufffd"},
        {65001, "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd"},
        // Cut short by another byte: one replacement, then that byte.
        {65001, "\xe2\x82\x41\x42", u"\ufffd\u0041\u0042"},
        {65001, "\xc3\xc3\xa9", u"\ufffd\u00e9"},
        // Cut short by the end: one replacement for everything left.
        {65001, "\x41\xe2\x82", u"\u0041\ufffd"},
        {65001, "\xf0\x9f\x41", u"\ufffd"},
        {65001, "\xe0\x41", u"\ufffd"},
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(hexUnits(convert(c.codePage, c.bytes)), hexUnits(c.units))
            << "bytes of " << hexUnits(c.units);
    }
}

TEST(CodePages, FlagsRule) {
    std::u16string out(4, u'\0');
    EXPECT_EQ(multiByteToWideChar(42, kPrecomposed, text("AB"), out), 0);
    EXPECT_EQ(multiByteToWideChar(42, 0, text("AB"), out), 2);
    EXPECT_EQ(multiByteToWideChar(65001, 0, text("AB"), out), 2);
    // Windows refuses any flag for UTF-8; Wine converts anyway, so only the
    // Linux layer is held to it here.
    if (!support::runningOnWindows()) {
        EXPECT_EQ(multiByteToWideChar(65001, kPrecomposed, text("AB"), out), 0);
    }
    for (uint32_t codePage : {0u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u,
                              1255u, 1256u, 1257u, 1258u, 1361u}) {
        EXPECT_EQ(multiByteToWideChar(codePage, kPrecomposed, text("AB"), out), 2) << codePage;
        EXPECT_EQ(multiByteToWideChar(codePage, 0, text("AB"), out), 2) << codePage;
    }
}

TEST(CodePages, OutputRoom) {
    struct RoomCase {
        uint32_t codePage;
        std::string bytes;
        int units;
    };
    const RoomCase cases[] = {
        {1252, "ABC", 3},
        {932, "\x82\xa0\x41\x82", 3},
        {1361, "\x88\x61\x41", 2},
        {65001, "\x41\xf0\x9f\x98\x80\x42", 4},
    };
    for (const RoomCase& c : cases) {
        uint32_t flags = callerFlags(c.codePage);
        // An empty output asks for the count.
        EXPECT_EQ(multiByteToWideChar(c.codePage, flags, c.bytes, {}), c.units) << c.codePage;
        for (int room = 1; room <= c.units + 1; ++room) {
            std::u16string out(static_cast<size_t>(room), u'\0');
            int expected = room < c.units ? 0 : c.units;
            EXPECT_EQ(multiByteToWideChar(c.codePage, flags, c.bytes, out), expected)
                << c.codePage << " room " << room;
        }
    }
}

TEST(CodePages, EmptyInputAndUnsupportedCodePages) {
    std::u16string out(4, u'\0');
    for (uint32_t codePage : {0u, 42u, 932u, 1252u, 1361u, 65001u}) {
        EXPECT_EQ(multiByteToWideChar(codePage, callerFlags(codePage), text(""), out), 0)
            << codePage;
        EXPECT_EQ(multiByteToWideChar(codePage, callerFlags(codePage), text(""), {}), 0)
            << codePage;
    }
    for (uint32_t codePage : {1200u, 1201u, 1259u, 12345u, 65002u, 70000u}) {
        EXPECT_EQ(multiByteToWideChar(codePage, 0, text("AB"), out), 0) << codePage;
        EXPECT_EQ(multiByteToWideChar(codePage, kPrecomposed, text("AB"), out), 0) << codePage;
    }
}

// Every character that Python's codec for the page can write, read back in
// one conversion: an independent table against ours, over the whole page.
struct PythonCodec {
    uint32_t codePage;
    const char* codec;
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const PythonCodec& page, std::ostream* out) {
    *out << page.codePage << " (" << page.codec << ")";
}

class CodePageAgainstPython : public ::testing::TestWithParam<PythonCodec> {};

TEST_P(CodePageAgainstPython, ReadsEveryCharacterPythonWrites) {
    const PythonCodec& page = GetParam();
    std::string dir = support::scratchDir();
    std::string bytesPath = dir + "/encoded.bin", utf16Path = dir + "/expected.u16";
    ASSERT_EQ(support::runPython({support::testScriptPath("platform/encode_code_page.py"),
                                  page.codec, bytesPath, utf16Path}),
              0);
    std::vector<uint8_t> encoded = support::readFile(bytesPath);
    std::vector<uint8_t> utf16 = support::readFile(utf16Path);
    ASSERT_FALSE(encoded.empty());
    std::u16string expected(utf16.size() / 2, u'\0');
    for (size_t i = 0; i < expected.size(); ++i) {
        expected[i] = static_cast<char16_t>(utf16[2 * i] | utf16[2 * i + 1] << 8);
    }
    std::string bytes(encoded.begin(), encoded.end());
    std::u16string actual = convert(page.codePage, bytes);
    ASSERT_EQ(actual.size(), expected.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] != expected[i] && ++mismatches <= 10) {
            ADD_FAILURE() << "U+" << hexUnits(expected.substr(i, 1)) << "read as U+"
                          << hexUnits(actual.substr(i, 1));
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageAgainstPython,
                         ::testing::Values(PythonCodec{874, "cp874"}, PythonCodec{932, "cp932"},
                                           PythonCodec{936, "gbk"}, PythonCodec{949, "cp949"},
                                           PythonCodec{950, "cp950"}, PythonCodec{1250, "cp1250"},
                                           PythonCodec{1251, "cp1251"}, PythonCodec{1252, "cp1252"},
                                           PythonCodec{1253, "cp1253"}, PythonCodec{1254, "cp1254"},
                                           PythonCodec{1255, "cp1255"}, PythonCodec{1256, "cp1256"},
                                           PythonCodec{1257, "cp1257"}, PythonCodec{1258, "cp1258"},
                                           PythonCodec{1361, "johab"}, PythonCodec{65001, "utf-8"}),
                         [](const auto& info) { return std::to_string(info.param.codePage); });

}  // namespace
