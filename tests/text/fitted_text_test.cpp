// Word wrap and trim through the exports, measured with real fonts; the
// widths are checked against the platform's own extents of each line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "text/fitted_text.h"
#include "text/measure_context.h"
#include "text/measure_units.h"
#include "text/trim_to_width.h"
#include "text/word_wrap.h"

namespace {

using namespace pdfbytes::text;
namespace platform = pdfbytes::platform;

// The default for every helper below, so that the exports and the sessions opened directly for
// comparison measure the same font. A test that wants another face passes it to wrapBytes and to
// Oracle alike.
constexpr const char* kFace = "Liberation Sans";
constexpr float kSize = 10;

// Latin-1 report text: words, punctuation, a CR LF paragraph break, accents.
const std::string kParagraph =
    "Quarterly figures for the northern region show a steady rise in orders, "
    "while deliveries to K\xf6ln and Li\xe8ge were held back by the strike.\r\n"
    "Totals: 1,234,567.89 EUR (up 4.5%); outstanding invoices remain below the "
    "agreed limit of 250,000 EUR.";

// One record as the wrap exports write it. first and last are 1-based and inclusive, so {1, 5, w}
// covers text[0] to text[4] and the line holds last - first + 1 characters of the measured text.
// Under a multi-byte page measured as bytes the positions count bytes.
struct Line {
    int32_t first;
    int32_t last;
    int32_t width;
};

// The output array of one wrap call, taken apart. The metrics are cell height, external leading
// and ascent in that order, in thousandths of an inch: a height of 160 means 0.16 inch.
struct Wrapped {
    int32_t result = 0;
    int32_t metrics[3] = {};
    std::vector<Line> lines;
};

// Reads the flat layout the exports fill: three metrics, then three numbers per line. The array
// must hold at least the metrics, because they are copied whatever the result is.
Wrapped unpack(int32_t result, const std::vector<int32_t>& out) {
    Wrapped wrapped;
    wrapped.result = result;
    std::copy(out.begin(), out.begin() + 3, wrapped.metrics);
    // A result of 0 or -1 leaves the list of lines empty. Record k starts at 3 + 3k, so the third
    // line (k = 2) is read from entries 9, 10 and 11.
    for (int32_t k = 0; k < result; ++k) {
        const size_t at = 3 + 3 * static_cast<size_t>(k);
        wrapped.lines.push_back({out[at], out[at + 1], out[at + 2]});
    }
    return wrapped;
}

// out sized as the header says, with guard values after it.
std::vector<int32_t> outFor(size_t length) {
    // Room for the metrics, one record more than the text has bytes, and four guards: ten bytes
    // give 3 + 33 + 4 = 40 entries. The byte count is also enough for text converted to UTF-16, as
    // a UTF-8 or single-byte character yields no more units than it had bytes.
    return std::vector<int32_t>(3 + 3 * (length + 1) + 4, -77);
}

// Wraps through ww and checks the guards before unpacking. The text travels as a bare pointer
// without a length, so UTF-16 passed here must carry its own two-byte terminator, which utf16le
// adds.
Wrapped wrapBytes(const std::string& text, float maxWidth, bool rescan, uint16_t codePage = 1252,
                  const char* face = kFace, int16_t italic = 0, int16_t bold = 0) {
    auto out = outFor(text.size());
    int32_t result =
        ww(text.c_str(), face, kSize, italic, bold, maxWidth, out.data(), rescan, codePage, 0);
    // The last four entries lie beyond the largest output the layout allows. A changed value here
    // means that more records were written than the text can have lines.
    for (size_t i = out.size() - 4; i < out.size(); ++i) {
        EXPECT_EQ(out[i], -77);
    }
    return unpack(result, out);
}

// The same call through wwW, in the same array layout, so that its result can be set against one
// from wrapBytes. It takes no style arguments and leaves the guards unchecked.
Wrapped wrapWide(const std::string& text, float maxWidth, bool rescan, uint16_t codePage) {
    auto out = outFor(text.size());
    int32_t result = wwW(text.c_str(), kFace, kSize, 0, 0, maxWidth, out.data(), rescan, codePage);
    return unpack(result, out);
}

// Turns the records into one string such as "2: (1, 5, 310) (6, 9, 240)". Comparing these strings
// makes a failing test print both complete sets of lines instead of the first number that differs.
std::string describe(const Wrapped& wrapped) {
    std::string text = std::to_string(wrapped.result) + ":";
    for (const Line& line : wrapped.lines) {
        text += " (" + std::to_string(line.first) + ", " + std::to_string(line.last) + ", " +
                std::to_string(line.width) + ")";
    }
    return text;
}

// The metrics are compared as numbers and the result and lines through their description, so two
// calls agree when their count, positions and widths are all equal.
void expectSame(const Wrapped& a, const Wrapped& b) {
    EXPECT_TRUE(std::equal(a.metrics, a.metrics + 3, b.metrics));
    EXPECT_EQ(describe(a), describe(b));
}

// Writes the low byte of a unit first, so U+20AC becomes AC 20. The two zero bytes at the end form
// a whole UTF-16 terminator; the single zero that c_str() supplies would be half a unit.
std::string utf16le(const std::u16string& units) {
    std::string bytes;
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xff);
        bytes += static_cast<char>(u >> 8);
    }
    bytes.append(2, '\0');
    return bytes;
}

// The platform's own width of a run, in the exports' unit.
class Oracle {
  public:
    // Opens a session of its own for the given face, style and code page. These must match the
    // arguments of the export under test, or the widths compared would come from different fonts.
    explicit Oracle(uint16_t codePage, const char* face = kFace, uint16_t italic = 0,
                    uint16_t bold = 0)
        : session_(MeasureSession::open(face, tenTimesSize(kSize), italic, bold, codePage)) {
        EXPECT_TRUE(session_);
        dpi_ = session_->context().deviceCaps(pdfbytes::platform::DeviceCap::LogPixelsX);
    }

    // Measures the run as a whole and converts the device extent with the horizontal resolution
    // read in the constructor. The result stays a fraction, whereas the exports report whole
    // numbers, so callers truncate it or allow a tolerance.
    float width(std::string_view run) const {
        int32_t cx = 0;
        EXPECT_TRUE(session_->font().textExtent(std::span<const char>(run.data(), run.size()), cx));
        return wrapWidth(cx, dpi_);
    }

  private:
    std::unique_ptr<MeasureSession> session_;
    int32_t dpi_ = 0;
};

// Every line fits (unless its measured part is one character), its width is
// the platform's extent of its characters, and the lines put together give
// back the text less the carriage returns (and, with rescan, first spaces of
// runs at breaks, which this text does not have).
void expectLinesOfText(const std::string& text, const Wrapped& wrapped, float maxWidth,
                       const Oracle& oracle) {
    // A failed ASSERT leaves this helper but not the test that called it. It stands first because
    // a result of 0 or -1 has no lines to check.
    ASSERT_GT(wrapped.result, 0);
    std::string joined;
    for (const Line& line : wrapped.lines) {
        ASSERT_GE(line.first, 1);
        ASSERT_LE(line.last, static_cast<int32_t>(text.size()));
        std::string_view range(text.data() + line.first - 1,
                               static_cast<size_t>(line.last - line.first + 1));
        joined += range;
        // last is 1-based, so text[line.last] is the byte just after the line. At
        // "strike.\r\nTotals" the line ends before the carriage return, which is put back here;
        // the line feed is not added, so it must already belong to a line for the joined text to
        // match.
        if (line.last < static_cast<int32_t>(text.size()) && text[line.last] == '\r') {
            joined += '\r';
        }
        // Trailing spaces stay in the record but do not count towards its width: "abc  " is
        // measured as "abc". For a line of spaces find_last_not_of gives npos, and npos + 1 wraps
        // round to 0, which leaves an empty view.
        std::string_view measured = range.substr(0, range.find_last_not_of(' ') + 1);
        if (measured.empty()) {
            // Spaces alone: unmeasured, or the one that opened the line at a
            // break and met a character too wide to join it.
            if (line.width != 0) {
                EXPECT_NEAR(line.width, truncatedWidth(oracle.width(range.substr(0, 1))), 1);
            }
            continue;
        }
        const float width = oracle.width(measured);
        EXPECT_NEAR(line.width, truncatedWidth(width), 1) << measured;
        // A single character wider than the column still has to be placed, so it is exempt from
        // the limit. The size is in bytes, so a lone two-byte character is not exempt and has to
        // fit.
        if (measured.size() > 1) {
            EXPECT_LE(width, maxWidth) << measured;
        }
    }
    // Together with the range checks this shows that no byte was dropped, repeated or moved
    // between lines.
    EXPECT_EQ(joined, text);
}

TEST(WrapExports, ParagraphLinesFitAndGiveBackTheText) {
    const Oracle oracle(1252);
    for (bool rescan : {false, true}) {
        for (float maxWidth : {500.0f, 1500.0f, 3000.0f, 6500.0f, 100000.0f}) {
            SCOPED_TRACE(::testing::Message() << "rescan " << rescan << " maxWidth " << maxWidth);
            const Wrapped wrapped = wrapBytes(kParagraph, maxWidth, rescan);
            expectLinesOfText(kParagraph, wrapped, maxWidth, oracle);
            if (maxWidth >= 100000) {
                EXPECT_EQ(wrapped.result, 2);  // only the carriage return breaks
            }
        }
    }
}

// The widths run from wide to narrow and the line count has to rise strictly at each step.
// Starting from 0 also demands at least one line at the widest setting.
TEST(WrapExports, NarrowerColumnsNeedMoreLines) {
    int32_t previous = 0;
    for (float maxWidth : {20000.0f, 6500.0f, 3000.0f, 1000.0f, 300.0f, 0.0f}) {
        const Wrapped wrapped = wrapBytes(kParagraph, maxWidth, true);
        EXPECT_GT(wrapped.result, previous) << maxWidth;
        // At width 0 no character fits, yet the scan must still advance and stop. The bound is the
        // number of records that outFor makes room for.
        EXPECT_LE(wrapped.result, static_cast<int32_t>(kParagraph.size()) + 1);
        previous = wrapped.result;
    }
}

TEST(WrapExports, MetricsOfTheFont) {
    // An empty text has no lines but still reports the font's metrics, so a caller can learn the
    // line height without wrapping anything.
    const Wrapped empty = wrapBytes("", 1000, false);
    EXPECT_EQ(empty.result, 0);
    // Liberation Sans at 10 points: about 0.16 inch of cell, 0.13 of ascent.
    EXPECT_GT(empty.metrics[0], 140);
    EXPECT_LT(empty.metrics[0], 180);
    EXPECT_GT(empty.metrics[2], 110);
    EXPECT_LT(empty.metrics[2], empty.metrics[0]);
    EXPECT_GE(empty.metrics[1], 0);
    // A null text is an empty one; a null array cannot take the metrics.
    std::vector<int32_t> out(6, -5);
    // The array has room for the metrics and one record. Entry 3 keeping its -5 shows that no
    // record was written for the null text.
    EXPECT_EQ(ww(nullptr, kFace, kSize, 0, 0, 1000, out.data(), 0, 1252, 0), 0);
    EXPECT_EQ(out[0], empty.metrics[0]);
    EXPECT_EQ(out[3], -5);
    // A text that converts to nothing is an empty text for the wide variant.
    std::fill(out.begin(), out.end(), -5);
    EXPECT_EQ(wwW("", kFace, kSize, 0, 0, 1000, out.data(), 0, 1252), 0);
    EXPECT_EQ(out[2], empty.metrics[2]);
    EXPECT_EQ(out[3], -5);
    EXPECT_EQ(ww("abc", kFace, kSize, 0, 0, 1000, nullptr, 0, 1252, 0), -1);
    EXPECT_EQ(wwW("abc", kFace, kSize, 0, 0, 1000, nullptr, 0, 1252), -1);
}

TEST(WrapExports, WideVariantsAgree) {
    // UTF-8 through ww is wwW; UTF-16 through ww is the same text again.
    const std::string utf8 =
        "Gr\xc3\xb6\xc3\x9f\x65 und Ma\xc3\x9f\x65: \xe2\x82\xac 12,50 f\xc3\xbcr je\xc3\xb1 "
        "\xc5\x81\xc3\xb3\x64\xc5\xba \xce\xb1\xce\xb2\xce\xb3 \xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd";
    // The same characters as the UTF-8 string above, so both spellings must give the same records.
    // That holds only if positions count UTF-16 units: the euro sign is three bytes there but one
    // unit here.
    const std::u16string units =
        u"Gr\u00f6\u00dfe und Ma\u00dfe: \u20ac 12,50 f\u00fcr je\u00f1 \u0141\u00f3d\u017a "
        u"\u03b1\u03b2\u03b3 \u0416\u0438\u0437\u043d";
    const std::string le = utf16le(units);
    std::string be = le;
    // Swaps the bytes of each unit to get big-endian text for code page 1201. The terminator is
    // two equal zero bytes and survives the swap.
    for (size_t i = 0; i + 1 < be.size(); i += 2) {
        std::swap(be[i], be[i + 1]);
    }
    for (bool rescan : {false, true}) {
        for (float maxWidth : {400.0f, 1200.0f, 5000.0f}) {
            const Wrapped wide = wrapWide(utf8, maxWidth, rescan, 65001);
            ASSERT_GT(wide.result, 0);
            expectSame(wrapBytes(utf8, maxWidth, rescan, 65001), wide);
            expectSame(wrapBytes(le, maxWidth, rescan, 1200), wide);
            expectSame(wrapBytes(be, maxWidth, rescan, 1201), wide);
            expectSame(wrapWide(le, maxWidth, rescan, 1200), wide);
        }
    }
    // Latin-1 text measured as bytes and as UTF-16 breaks the same way.
    for (float maxWidth : {700.0f, 2500.0f}) {
        // In code page 1252 each byte of this text becomes one UTF-16 unit, so even the positions
        // can be compared directly between the two ways of measuring.
        expectSame(wrapWide(kParagraph, maxWidth, false, 1252),
                   wrapBytes(kParagraph, maxWidth, false, 1252));
    }
}

TEST(WrapExports, StylesAndFacesChangeTheWidths) {
    const std::string text = "Bold and italic text is measured in its own face";
    // The column is wide enough to keep the sentence on one line, so the width of lines[0] is that
    // of the whole text and can be compared between styles.
    const Wrapped regular = wrapBytes(text, 100000, false);
    const Wrapped bold = wrapBytes(text, 100000, false, 1252, kFace, 0, 1);
    const Wrapped italic = wrapBytes(text, 100000, false, 1252, kFace, 1, 0);
    ASSERT_EQ(regular.result, 1);
    ASSERT_EQ(bold.result, 1);
    EXPECT_GT(bold.lines[0].width, regular.lines[0].width);
    expectLinesOfText(text, bold, 100000, Oracle(1252, kFace, 0, 1));
    // The italic widths are checked against the platform's and not required to differ from the
    // regular ones, since an italic face may share its upright's advances.
    expectLinesOfText(text, italic, 100000, Oracle(1252, kFace, 1, 0));
    // A face that is not installed is replaced, not refused.
    const Wrapped missing = wrapBytes(text, 1500, false, 1252, "No Such Face At All");
    EXPECT_GT(missing.result, 1);
    // The oracle asks for the same missing face, so both sides are measured with whatever font the
    // platform puts in its place.
    expectLinesOfText(text, missing, 1500, Oracle(1252, "No Such Face At All"));
}

TEST(WrapExports, HebrewAndJapaneseText) {
    // Hebrew in 1255 and Japanese in Shift-JIS, both with spaces between words.
    const std::string hebrew =
        "\xf9\xec\xe5\xed \xf2\xec\xe9\xeb\xed \xe3\xe5\xe7 \xf8\xe1\xf2\xe5\xf0\xe9 "
        "\xec\xf9\xf0\xfa 2026 \xe4\xe5\xe2\xf9 \xec\xe4\xf0\xe4\xec\xe4";
    const std::string japanese =
        "\x8e\x6c\x94\xbc\x8a\xfa\x82\xcc\x94\x84\x8f\xe3\x82\xcd \x91\x4f\x94\x4e\x82\xe6"
        "\x82\xe8 \x82\x54\x81\x93 \x91\x9d\x89\xc1\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
    struct Case {
        const std::string& text;
        uint16_t codePage;
    };
    // Case holds a reference to its text, which works because both strings are named variables
    // that outlive the loop.
    for (const Case& c : {Case{hebrew, 1255}, Case{japanese, 932}}) {
        const Oracle oracle(c.codePage);
        for (float maxWidth : {150.0f, 400.0f, 800.0f}) {
            SCOPED_TRACE(::testing::Message() << c.codePage << " maxWidth " << maxWidth);
            const Wrapped wrapped = wrapBytes(c.text, maxWidth, true, c.codePage);
            expectLinesOfText(c.text, wrapped, maxWidth, oracle);
            if (c.codePage == 932) {
                // No line ends on a lead byte.
                for (const Line& line : wrapped.lines) {
                    // Walks the line from its start, two bytes for a lead byte (81-9F or E0 and
                    // up) and one otherwise. If a line held 8E 6C 94, the index would go 0, 2, 4
                    // and overshoot the end at 3, which is how a split character shows.
                    size_t i = static_cast<size_t>(line.first - 1);
                    while (i < static_cast<size_t>(line.last)) {
                        const auto b = static_cast<uint8_t>(c.text[i]);
                        i += (b >= 0x81 && b <= 0x9f) || b >= 0xe0 ? 2 : 1;
                    }
                    EXPECT_EQ(i, static_cast<size_t>(line.last)) << line.first;
                }
            }
        }
    }
}

// The font is built at the integer part of ten times the size; sizes that
// its 16-bit argument cannot hold are pinned rather than left to an
// undefined conversion.
TEST(WrapExports, TenTimesTheSize) {
    // The conversion truncates: 0.05 gives 0.5 and then 0. The float nearest 3276.7 is about
    // 3276.69995, so ten times it is just under 32767 and gives 32766; a product rounded to float
    // would already be 32767. Not-a-number maps to 0 and the infinities to the ends of the 16-bit
    // range.
    const struct {
        float size;
        int16_t expected;
    } cases[] = {{10, 100},       {9.5f, 95},       {10.1f, 101},      {0.05f, 0},
                 {-3, -30},       {3276.7f, 32766}, {3276.8f, 32767},  {1e9f, 32767},
                 {-1e9f, -32768}, {NAN, 0},         {INFINITY, 32767}, {-INFINITY, -32768}};
    for (const auto& c : cases) {
        EXPECT_EQ(tenTimesSize(c.size), c.expected) << c.size;
    }
}

// ---- Trim ------------------------------------------------------------------

int32_t trimBytes(const std::string& text, float maxWidth, int16_t mode, uint16_t codePage = 1252) {
    // The modes as the tests use them: 0 cuts after any character, 2 after a space, 3 and 4 do the
    // same but leave room for an ellipsis, and 5 keeps a head and a tail with the ellipsis between
    // them.
    return _qvTrimA(text.c_str(), kFace, kSize, 0, 0, maxWidth, 0, codePage, mode, 0);
}

TEST(TrimExports, CountsAgreeWithThePlatformsWidths) {
    const Oracle oracle(1252);
    const std::string text = "Outstanding invoices of the northern region";
    // Byte 85 is the ellipsis in code page 1252, a single character. It is measured apart from the
    // text and added to it, as the trim options carry its width separately.
    const float ellipsis = oracle.width("\x85");
    ASSERT_GT(ellipsis, 0);
    for (float maxWidth : {300.0f, 1000.0f, 1900.0f}) {
        SCOPED_TRACE(::testing::Message() << "maxWidth " << maxWidth);
        const auto kept = static_cast<size_t>(trimBytes(text, maxWidth, 0));
        // Some text must have been cut off, or the prefix one byte longer, measured below, would
        // not exist and the comparison would prove nothing.
        ASSERT_LT(kept, text.size());
        EXPECT_LE(oracle.width(text.substr(0, kept)), maxWidth);
        // The two checks together pin the count exactly: the kept prefix fits and one more
        // character does not.
        EXPECT_GT(oracle.width(text.substr(0, kept + 1)), maxWidth);

        const auto withEllipsis = static_cast<size_t>(trimBytes(text, maxWidth, 3));
        // The sum of two converted widths is subject to float rounding, so both sides of the limit
        // get a tolerance of 0.01.
        EXPECT_LE(oracle.width(text.substr(0, withEllipsis)) + ellipsis, maxWidth + 0.01f);
        EXPECT_GT(oracle.width(text.substr(0, withEllipsis + 1)) + ellipsis, maxWidth - 0.01f);

        // Cutting at a word can keep no more than cutting at a character under the same limit. The
        // space before the cut is part of the count, and 0 means that no complete word fitted.
        for (int16_t mode : {2, 4}) {
            const auto atWord = static_cast<size_t>(trimBytes(text, maxWidth, mode));
            EXPECT_LE(atWord, mode == 2 ? kept : withEllipsis);
            if (atWord > 0) {
                EXPECT_EQ(text[atWord - 1], ' ');
            }
        }

        const int32_t middle = trimBytes(text, maxWidth, 5);
        ASSERT_GT(middle, 0);
        // Mode 5 packs two counts into one number, head * 100000 + tail: 700005 keeps the first
        // seven characters and the last five.
        const auto head = static_cast<size_t>(middle / 100000);
        const auto tail = static_cast<size_t>(middle % 100000);
        EXPECT_LT(oracle.width(text.substr(0, head)) +
                      oracle.width(text.substr(text.size() - tail)) + ellipsis,
                  maxWidth);
    }
    EXPECT_EQ(trimBytes(text, 100000, 0), static_cast<int32_t>(text.size()));
    // In mode 5 a text that fits whole gives -1, not its length, because there is no middle to cut
    // out. A result of 0 stands for a column too narrow to keep anything.
    EXPECT_EQ(trimBytes(text, 100000, 5), -1);
    EXPECT_EQ(trimBytes(text, 1, 5), 0);
    EXPECT_EQ(trimBytes("", 1000, 0), 0);
    EXPECT_EQ(_qvTrimW("", kFace, kSize, 0, 0, 1000, 0, 1252, 0), 0);
    EXPECT_EQ(_qvTrimW("", kFace, kSize, 0, 0, 1000, 0, 1252, 5), -1);
    // With no text the answer still depends on the width: -1 at 1000 but 0 at 1, as for a text
    // that has characters.
    EXPECT_EQ(_qvTrimW("", kFace, kSize, 0, 0, 1, 0, 1252, 5), 0);
}

TEST(TrimExports, WideVariantsAgree) {
    const std::u16string units =
        u"\u00c9tat des cr\u00e9ances \u2013 \u0141\u00f3d\u017a, "
        u"\u0416\u0438\u0437\u043d\u044c \u05e9\u05dc\u05d5\u05dd";
    const std::string le = utf16le(units);
    const std::string utf8 =
        "\xc3\x89tat des cr\xc3\xa9\x61nces \xe2\x80\x93 \xc5\x81\xc3\xb3\x64\xc5\xba, "
        "\xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    for (int16_t mode : {0, 2, 3, 4, 5}) {
        for (float maxWidth : {200.0f, 900.0f, 1700.0f, 50000.0f}) {
            // The UTF-16 result serves as the reference for the three calls below. Equal answers
            // mean that the counts, and both halves of a mode 5 result, are in UTF-16 units even
            // when the input was UTF-8.
            const int32_t wide = _qvTrimW(le.c_str(), kFace, kSize, 0, 0, maxWidth, 0, 1200, mode);
            EXPECT_EQ(trimBytes(le, maxWidth, mode, 1200), wide) << mode << " " << maxWidth;
            EXPECT_EQ(trimBytes(utf8, maxWidth, mode, 65001), wide) << mode << " " << maxWidth;
            EXPECT_EQ(_qvTrimW(utf8.c_str(), kFace, kSize, 0, 0, maxWidth, 0, 65001, mode), wide);
        }
    }
}

TEST(TrimExports, JapaneseCountsEndBetweenCharacters) {
    // Six two-byte characters.
    const std::string text = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8e\x9a";
    for (float maxWidth : {100.0f, 250.0f, 400.0f, 650.0f}) {
        for (int16_t mode : {0, 3}) {
            // The count is in bytes and this text has two bytes per character, so an odd count
            // would cut a character in half.
            EXPECT_EQ(trimBytes(text, maxWidth, mode, 932) % 2, 0) << maxWidth;
        }
        const int32_t middle = trimBytes(text, maxWidth, 5, 932);
        // 0 and -1 carry no head and tail. For a positive result both halves must be even: 400002
        // keeps two characters at the front and one at the end.
        if (middle > 0) {
            EXPECT_EQ(middle / 100000 % 2, 0) << maxWidth;
            EXPECT_EQ(middle % 100000 % 2, 0) << maxWidth;
        }
    }
}

// The exports answer from running sums of remembered character extents; the
// scans with every run measured whole by a fresh session must give the very
// same records and counts, also where a character is two bytes or two units
// and on one line far longer than a prefix-by-prefix scan could afford.
struct SummedCase {
    const char* name;
    std::string text;
    uint16_t codePage;
    float maxWidth;
};

std::vector<SummedCase> summedCases() {
    std::string longLine;
    // The phrase is 32 characters long, so the loop stops after 188 copies, at 6016 characters.
    while (longLine.size() < 6000) {
        longLine += "account balance carried forward ";
    }
    return {
        {"paragraph", kParagraph, 1252, 1500},
        {"long line", longLine, 1252, 1e9f},
        {"long line wrapped", longLine, 1252, 2600},
        {"utf-8 with a supplementary character",
         "Invoice \xf0\x9d\x84\x9e total \xe2\x82\xac 12,50 "
         "\xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c "
         "\xf0\x9f\x98\x80 fin",
         65001, 700},
        {"japanese", "\x8e\x6c\x94\xbc\x8a\xfa\x82\xcc\x94\x84 \x91\x4f\x94\x4e \x82\x54\x81\x93",
         932, 500},
    };
}

template <class Char>
struct WholeRuns {
    MeasureSession& session;
    bool operator()(std::basic_string_view<Char> run, int32_t& cx) const {
        return session.font().textExtent(std::span<const Char>(run.data(), run.size()), cx);
    }
};

template <class Char>
std::vector<int32_t> wholeRunWrap(const TextCharacters<Char>& characters, uint16_t codePage,
                                  float maxWidth, bool rescan) {
    // A session opened for this one call, so no extent can carry over from the export whose answer
    // is being checked.
    auto session = MeasureSession::open(kFace, tenTimesSize(kSize), 0, 0, codePage);
    EXPECT_TRUE(session);
    platform::TextMetrics metrics;
    EXPECT_TRUE(session->font().textMetrics(metrics));
    const int32_t dpi = session->context().deviceCaps(platform::DeviceCap::LogPixelsY);
    // Built in the order in which the exports write their metrics, so that the finished vector can
    // be compared entry by entry with a trimmed export array.
    std::vector<int32_t> out = {metricUnits(metrics.height, dpi),
                                metricUnits(metrics.externalLeading, dpi),
                                metricUnits(metrics.ascent, dpi)};
    // The records are written into this vector, which therefore has to outlive them. It is sized
    // for the largest number of lines, and just the part that was filled is appended to the
    // result.
    std::vector<int32_t> room(LineRecords::roomFor(characters.text().size()));
    LineRecords records(room);
    const WrapOptions options{maxWidth, rescan, dpi};
    EXPECT_TRUE(wrapLines(characters, options, WholeRuns<Char>{*session}, records));
    out.insert(out.end(), room.begin(), room.begin() + 3 * records.count());
    return out;
}

template <class Char>
int32_t wholeRunTrim(const TextCharacters<Char>& characters, uint16_t codePage, float maxWidth,
                     int16_t mode) {
    auto session = MeasureSession::open(kFace, tenTimesSize(kSize), 0, 0, codePage);
    int32_t ellipsis = 0;
    const char ellipsisByte = '\x85';
    // The ellipsis is measured as a byte even when the text is UTF-16, and its width goes to the
    // scan as an option instead of being part of a run.
    EXPECT_TRUE(session->font().textExtent(std::span<const char>(&ellipsisByte, 1), ellipsis));
    const int32_t dpi = session->context().deviceCaps(platform::DeviceCap::LogPixelsX);
    const TrimOptions options{mode, maxWidth, trimWidth(ellipsis, dpi), dpi};
    // A scan without an answer becomes kNoMeasurement, so the result is a plain number to compare
    // with what the export returns.
    return trimToWidth(characters, options, WholeRuns<Char>{*session}).value_or(kNoMeasurement);
}

std::vector<int32_t> exportWrap(const SummedCase& c, bool rescan) {
    auto out = outFor(c.text.size());
    const int32_t count =
        ww(c.text.c_str(), kFace, kSize, 0, 0, c.maxWidth, out.data(), rescan, c.codePage, 0);
    EXPECT_GT(count, 0) << c.name;
    // Cuts off unused records and guards, leaving three metrics and three numbers per line. The
    // check above does not stop the function, so a count of -1 is raised to 0 here before it can
    // turn into a huge size.
    out.resize(3 + 3 * static_cast<size_t>(std::max(count, 0)));
    return out;
}

TEST(SummedExtents, SameLinesAndCountsAsRunsMeasuredWhole) {
    for (const SummedCase& c : summedCases()) {
        // The reference scan has to read the text in the form the export does, as units or as
        // bytes, because positions and counts are in that form.
        const bool wide = measuresAsUtf16(c.codePage);
        const auto units = toWideString(c.text.c_str(), c.codePage).value_or(std::u16string());
        const TextCharacters<char16_t> wideCharacters(units);
        const TextCharacters<char> byteCharacters(c.text, c.codePage);
        for (bool rescan : {false, true}) {
            const auto expected =
                wide ? wholeRunWrap(wideCharacters, c.codePage, c.maxWidth, rescan)
                     : wholeRunWrap(byteCharacters, c.codePage, c.maxWidth, rescan);
            EXPECT_EQ(exportWrap(c, rescan), expected) << c.name << (rescan ? " rescan" : "");
        }
        for (int16_t mode : {0, 2, 3, 4, 5}) {
            // Each text is trimmed at its own width and at 900. For the unwrapped long line the
            // first is 1e9, where everything fits, and the second forces a cut.
            for (float width : {c.maxWidth, 900.0f}) {
                const int32_t expected =
                    wide ? wholeRunTrim(wideCharacters, c.codePage, width, mode)
                         : wholeRunTrim(byteCharacters, c.codePage, width, mode);
                EXPECT_EQ(
                    _qvTrimA(c.text.c_str(), kFace, kSize, 0, 0, width, 0, c.codePage, mode, 0),
                    expected)
                    << c.name << " mode " << mode << " width " << width;
            }
        }
    }
}

// UTF-16 text converted from a single-byte code page is read byte by byte
// from a table of the units' extents: the wide exports must give what the
// scans over the converted text give with every run measured whole.
TEST(SummedExtents, WideTextOfSingleByteCodePagesAsRunsMeasuredWhole) {
    std::string longLine;
    while (longLine.size() < 3000) {
        // The literal is split after \xdf because a hexadecimal escape takes in all hex digits
        // that follow, and the "e" would become part of it. The carriage return makes lines end
        // for a reason other than width.
        longLine +=
            "Stra\xdf"
            "e \x80 12,50  carried\r\nforward ";
    }
    const SummedCase cases[] = {
        {"windows-1252 paragraph", kParagraph, 1252, 1500},
        {"windows-1252 long", longLine, 1252, 2600},
        {"windows-1251", "\xd1\xf7\xe5\xf2 \xed\xe0 \xee\xef\xeb\xe0\xf2\xf3 \xb9 1024", 1251, 400},
        {"windows-1250",
         "P\xf8\xedli\x9a \x9elu\x9d"
         "eou\xe8k\xfd k\xf9\xf2 \xfa"
         "p\xecl",
         1250, 500},
    };
    for (const SummedCase& c : cases) {
        const auto units = toWideString(c.text.c_str(), c.codePage).value_or(std::u16string());
        // One byte becomes one unit in these code pages, so an array sized from the byte length
        // also fits the records of the converted text.
        const TextCharacters<char16_t> characters(units);
        for (bool rescan : {false, true}) {
            auto out = outFor(c.text.size());
            const int32_t count =
                wwW(c.text.c_str(), kFace, kSize, 0, 0, c.maxWidth, out.data(), rescan, c.codePage);
            // Stops the test on a failed call, since the count is used as a size just below.
            ASSERT_GT(count, 0) << c.name;
            out.resize(3 + 3 * static_cast<size_t>(count));
            EXPECT_EQ(out, wholeRunWrap(characters, c.codePage, c.maxWidth, rescan))
                << c.name << (rescan ? " rescan" : "");
        }
        for (int16_t mode : {0, 2, 3, 4, 5}) {
            for (float width : {c.maxWidth, 300.0f}) {
                EXPECT_EQ(_qvTrimW(c.text.c_str(), kFace, kSize, 0, 0, width, 0, c.codePage, mode),
                          wholeRunTrim(characters, c.codePage, width, mode))
                    << c.name << " mode " << mode << " width " << width;
            }
        }
    }
}

// The running sums are taken some way ahead of the run asked for; where that
// point falls between the two units of a surrogate pair the pair is still
// summed whole, never its second unit alone.
TEST(SummedExtents, SurrogatePairWhereTheSumsAheadEnd) {
    // The pair takes units 255 and 256 after 255 letters, and 511 and 512 after 511, so it lies
    // across a multiple of 256. After 254 letters it takes 254 and 255 and ends exactly at one.
    for (size_t before : {255, 254, 511}) {
        const std::string text =
            std::string(before, 'a') + "\xf0\x9d\x84\x9e tail \xf0\x9f\x98\x80";
        const auto units = toWideString(text.c_str(), 65001).value_or(std::u16string());
        const TextCharacters<char16_t> characters(units);
        // At 1e9 the text stays on one line, so the sums run across the pair without a break; at
        // 2600 lines also end and start along the way.
        for (float width : {1e9f, 2600.0f}) {
            auto out = outFor(text.size());
            const int32_t count =
                wwW(text.c_str(), kFace, kSize, 0, 0, width, out.data(), 0, 65001);
            ASSERT_GT(count, 0);
            out.resize(3 + 3 * static_cast<size_t>(count));
            EXPECT_EQ(out, wholeRunWrap(characters, 65001, width, false))
                << before << " before, width " << width;
            // Mode 3 checks the same sums through the trim export, with the ellipsis width taken
            // off the room for the text.
            EXPECT_EQ(_qvTrimW(text.c_str(), kFace, kSize, 0, 0, width, 0, 65001, 3),
                      wholeRunTrim(characters, 65001, width, 3))
                << before << " before, width " << width;
        }
    }
}

}  // namespace
