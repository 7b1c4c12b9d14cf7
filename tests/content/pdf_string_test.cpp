/*
 * Checks mkPDFString, which escapes bytes for the body of a PDF literal string. The escape helper
 * runs it on a prefilled buffer and returns both the result and the bytes, which are then compared
 * with exact expectations or decoded again by readLiteralString. An empty line-end text turns CR
 * and LF into escapes, while a non-empty one replaces CR and drops LF. The optional table of 256
 * entries records which source bytes occurred.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pdfbytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Escaped {
    int32_t result;
    Bytes out;
};

// lineEnd must not be null here, since its length sizes the buffer; the test for null calls
// mkPDFString directly. A byte grows to at most two, or to the line-end text if that is longer:
// 300 CRs with five characters get 300 * 5 + 16 = 1516 bytes.
Escaped escape(const Bytes& source, const char* lineEnd, char* table = nullptr) {
    size_t lineEndLength = std::string(lineEnd).size();
    size_t room = source.size() * std::max<size_t>(2, lineEndLength) + 16;
    std::vector<char> out(room, '\x7f');
    int32_t result = mkPDFString(reinterpret_cast<const char*>(source.data()),
                                 static_cast<int32_t>(source.size()), lineEnd, out.data(), table);
    // Nothing beyond the bytes reported may be written.
    for (size_t i = static_cast<size_t>(std::max(result, 0)); i < room; ++i) {
        EXPECT_EQ(out[i], '\x7f') << "written beyond the result at " << i;
    }
    // A negative result counts as no output, so the iterators stay in range.
    return {result, Bytes(out.begin(), out.begin() + std::max(result, 0))};
}

// A PDF reader's decoding of a literal string body, as an independent
// inverse: backslash escapes, and a raw line end read as one line feed.
std::optional<Bytes> readLiteralString(const Bytes& body) {
    Bytes out;
    // Depth counts unescaped parentheses. They may nest in a PDF string, but a closing one without
    // a partner would end it.
    int depth = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        uint8_t c = body[i];
        if (c == '\\') {
            // The index moves on to the escaped character here; a backslash as the last byte has
            // nothing to escape.
            if (++i == body.size()) {
                return std::nullopt;
            }
            switch (body[i]) {
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case '(':
                case ')':
                case '\\':
                    out.push_back(body[i]);
                    break;
                default:
                    return std::nullopt;  // the encoder writes no other escape
            }
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return std::nullopt;  // would end the string early
        }
        out.push_back(c);
    }
    return depth == 0 ? std::optional<Bytes>(out) : std::nullopt;
}

Bytes allByteValues() {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<uint8_t>(i);
    }
    return all;
}

TEST(PdfString, EscapesTheReservedCharacters) {
    Escaped e = escape({0x61, 0x28, 0x62, 0x29, 0x63, 0x5C, 0x64}, "");
    EXPECT_EQ(e.result, 10);
    EXPECT_EQ(e.out, (Bytes{0x61, 0x5C, 0x28, 0x62, 0x5C, 0x29, 0x63, 0x5C, 0x5C, 0x64}));
}

struct LineEndCase {
    Bytes source;
    const char* lineEnd;
    Bytes expected;
};

// CR LF gives the text once because the CR writes it and the LF vanishes. CR CR LF LF therefore
// gives it twice, and LF alone gives nothing.
TEST(PdfString, LineEnds) {
    const LineEndCase cases[] = {
        {{0x78, 0x0D, 0x0A, 0x79}, "", {0x78, 0x5C, 0x72, 0x5C, 0x6E, 0x79}},
        {{0x78, 0x0D, 0x0A, 0x79}, "//", {0x78, 0x2F, 0x2F, 0x79}},
        {{0x78, 0x0A, 0x79}, "//", {0x78, 0x79}},
        {{0x78, 0x0D, 0x79}, "//", {0x78, 0x2F, 0x2F, 0x79}},
        {{0x0D, 0x0D, 0x0A, 0x0A}, "<br/>", {'<', 'b', 'r', '/', '>', '<', 'b', 'r', '/', '>'}},
        {{0x0D}, "\\(", {0x5C, 0x28}},  // the line-end text is written as it is
        {{0x0A, 0x0A}, "x", {}},
    };
    for (const LineEndCase& c : cases) {
        Escaped e = escape(c.source, c.lineEnd);
        EXPECT_EQ(e.out, c.expected) << c.lineEnd;
        EXPECT_EQ(e.result, static_cast<int32_t>(c.expected.size()));
    }
}

TEST(PdfString, AllByteValuesWithoutLineEndTextRoundTrip) {
    Bytes all = allByteValues();
    Escaped e = escape(all, "");
    // The seven are BS, TAB, LF, CR, both parentheses and the backslash, one extra byte each. Form
    // feed passes unescaped.
    EXPECT_EQ(e.result, 256 + 7);  // seven bytes are escaped
    auto decoded = readLiteralString(e.out);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, all);
    // No raw line-end byte is left for a reader to normalise.
    EXPECT_EQ(std::count(e.out.begin(), e.out.end(), '\r'), 0);
    EXPECT_EQ(std::count(e.out.begin(), e.out.end(), '\n'), 0);
}

TEST(PdfString, AllByteValuesWithLineEndText) {
    Bytes all = allByteValues();
    // The text goes in unescaped, even where it is a line end itself. With ABCDE the length is 256
    // - 2 + 5 + 5 = 264.
    for (const char* lineEnd : {"\n", "\r\n", "//", "ABCDE"}) {
        Escaped e = escape(all, lineEnd);
        std::string text(lineEnd);
        // LF dropped, CR replaced; the five other escapes stay.
        EXPECT_EQ(e.result, 256 - 2 + static_cast<int32_t>(text.size()) + 5) << text;
        Bytes expected;
        for (int b = 0; b < 256; ++b) {
            if (b == '\r') {
                expected.insert(expected.end(), text.begin(), text.end());
            } else if (b != '\n') {
                if (b == '\b' || b == '\t' || b == '(' || b == ')' || b == '\\') {
                    expected.push_back('\\');
                }
                expected.push_back(b == '\b' ? 'b' : b == '\t' ? 't' : static_cast<uint8_t>(b));
            }
        }
        EXPECT_EQ(e.out, expected) << text;
    }
}

TEST(PdfString, OutputFitsTheStatedArea) {
    // Worst cases: every byte escaped, every byte a CR with a long line end.
    Bytes parentheses(1000, '(');
    EXPECT_EQ(escape(parentheses, "").result, 2000);
    Bytes returns(300, '\r');
    EXPECT_EQ(escape(returns, "12345").result, 1500);
}

TEST(PdfString, UsedCharacterTable) {
    // Marking writes ! at the index of a source byte and leaves the other entries as they were.
    std::string table(256, ' ');
    escape({'A', 'B'}, "", table.data());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(table[i], i == 'A' || i == 'B' ? '!' : ' ') << i;
    }

    // A zero first entry switches marking off.
    std::string off(256, ' ');
    off[0] = '\0';
    escape(allByteValues(), "", off.data());
    std::string expectedOff(256, ' ');
    expectedOff[0] = '\0';
    EXPECT_EQ(off, expectedOff);

    // Entry 0 is marked like any other when a zero byte occurs.
    std::string withZero(256, '.');
    // Marks go by source byte, not by output: LF is written as a backslash and n, yet entry 0x0A
    // is marked and theirs are not. 0xFF must reach entry 255, so bytes have to index as unsigned.
    escape({0x00, 0xFF, 0x0A}, "", withZero.data());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(withZero[i], i == 0 || i == 0xFF || i == 0x0A ? '!' : '.') << i;
    }

    std::string all(256, 'u');
    // The LF is dropped from the output here and is still marked.
    escape(allByteValues(), "//", all.data());
    EXPECT_EQ(all, std::string(256, '!'));

    // Without a table nothing is marked and nothing fails.
    EXPECT_EQ(escape({'(', 'x'}, "", nullptr).result, 3);
}

TEST(PdfString, EmptyAndNegativeLengthsWriteNothing) {
    char out[4] = {'*', '*', '*', '*'};
    std::string table(256, ' ');
    EXPECT_EQ(mkPDFString("abc", 0, "", out, table.data()), 0);
    EXPECT_EQ(mkPDFString("abc", -1, "", out, table.data()), 0);
    EXPECT_EQ(mkPDFString("abc", INT32_MIN, "//", out, table.data()), 0);
    EXPECT_EQ(std::string(out, 4), "****");
    EXPECT_EQ(table, std::string(256, ' '));
    EXPECT_EQ(mkPDFString(nullptr, 3, "", out, nullptr), 0);
    EXPECT_EQ(mkPDFString("abc", 3, "", nullptr, nullptr), 0);
    // This call does write, so the check for untouched stars has to come before it. Its four bytes
    // fill out exactly, which leaves no room for a terminator.
    EXPECT_EQ(mkPDFString("a\rb", 3, nullptr, out, nullptr), 4);  // no line-end text: escape
    EXPECT_EQ(std::string(out, 4), "a\\rb");
}

}  // namespace
