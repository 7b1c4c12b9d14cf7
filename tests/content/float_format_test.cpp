/*
 * Tests a printf-like formatter that takes up to four floats and refuses anything but floating
 * conversions or text above 399 characters. Hand-written tables cover the format checker and the
 * limit, and the export is checked for leaving its buffer alone on a refusal. The bulk of the
 * values is compared with a Python script: cases go out as lines of hex, and the expected texts
 * come back in the same order. That comparison runs twice, the second time under a locale with a
 * decimal comma, which must make no difference.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "content/float_format.h"
#include "content_test_support.h"
#include "pdfbytes.h"
#include "support/test_support.h"

namespace {

using pdfbytes::content::formatFloats;
using pdfbytes::content::FormatOutcome;
using pdfbytes::content::TextArea;
using pdfbytes::testing::ContentText;

struct Formatted {
    FormatOutcome outcome;
    std::string text;
};

// The view refers to the local TextArea, so the text is copied before the area goes out of scope.
// Values left out by the caller are zero.
Formatted format(std::string_view text, std::array<float, 4> values) {
    TextArea area;
    auto outcome = formatFloats(text, {values[0], values[1], values[2], values[3]}, area);
    return {outcome, std::string(area.view())};
}

struct CheckCase {
    const char* format;
    FormatOutcome outcome;
};

TEST(FloatFormat, CheckerAcceptsOnlyFloatingConversions) {
    // Only four values exist, so a fifth conversion is refused, while "%%" uses none and may
    // follow four others. Numbers with too many digits for an integer must end as TooLong instead
    // of wrapping to a small width. Two fields of 200 are fine singly but make 400 together.
    const CheckCase cases[] = {
        {"", FormatOutcome::Formatted},
        {"no conversion at all", FormatOutcome::Formatted},
        {"%f %F %e %E", FormatOutcome::Formatted},
        {"%g %G %a %A", FormatOutcome::Formatted},
        {"%-+ #0f", FormatOutcome::Formatted},
        {"%--++  ##00f", FormatOutcome::Formatted},  // repeated flags
        {"%399.2f", FormatOutcome::Formatted},
        {"%.f %.0e %5.g %lf", FormatOutcome::Formatted},
        {"100%% %f%%", FormatOutcome::Formatted},
        {"%.1000g", FormatOutcome::Formatted},  // only zeros would follow: the same as %.399g
        {"%.100000g", FormatOutcome::TooLong},
        {"%.99999999999999999999g", FormatOutcome::TooLong},
        {"%f %f %f %f %f", FormatOutcome::RefusedFormat},
        {"%f %f %f %f %%", FormatOutcome::Formatted},
        {"%n", FormatOutcome::RefusedFormat},
        {"%f%n", FormatOutcome::RefusedFormat},
        {"%s", FormatOutcome::RefusedFormat},
        {"%d", FormatOutcome::RefusedFormat},
        {"%i %u %x %c %p %o", FormatOutcome::RefusedFormat},
        {"%*f", FormatOutcome::RefusedFormat},
        {"%.*f", FormatOutcome::RefusedFormat},
        {"%1$f", FormatOutcome::RefusedFormat},
        {"%Lf", FormatOutcome::RefusedFormat},
        {"%llf", FormatOutcome::RefusedFormat},
        {"%hf", FormatOutcome::RefusedFormat},
        {"%'f", FormatOutcome::RefusedFormat},
        {"%If", FormatOutcome::RefusedFormat},
        {"%5%", FormatOutcome::RefusedFormat},
        {"%", FormatOutcome::RefusedFormat},
        {"abc%", FormatOutcome::RefusedFormat},
        {"%5.", FormatOutcome::RefusedFormat},
        {"%.-2f", FormatOutcome::RefusedFormat},
        {"%Z", FormatOutcome::RefusedFormat},
        {"%400f", FormatOutcome::TooLong},
        {"%99999999999999999999f", FormatOutcome::TooLong},
        {"%.400f", FormatOutcome::TooLong},
        {"%.99999999999999e", FormatOutcome::TooLong},
        {"%#.400g", FormatOutcome::TooLong},
        {"%200f%200f", FormatOutcome::TooLong},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(format(c.format, {1, 2, 3, 4}).outcome, c.outcome) << c.format;
    }
}

TEST(FloatFormat, LiteralTextCountsTowardsTheLimit) {
    std::string longest(399, 'x');
    EXPECT_EQ(format(longest, {}).text, longest);
    EXPECT_EQ(format(longest + "x", {}).outcome, FormatOutcome::TooLong);
    // "%%" counts as the one character it prints: 398 + 1 = 399 still fits.
    EXPECT_EQ(format(std::string(398, 'x') + "%%", {}).text, std::string(398, 'x') + "%");
    EXPECT_EQ(format(std::string(390, 'x') + "%9.2f", {1}).outcome, FormatOutcome::Formatted);
    EXPECT_EQ(format(std::string(390, 'x') + "%10.2f", {1}).outcome, FormatOutcome::TooLong);
    // A field that fits is no guarantee: the value may be wider than it.
    EXPECT_EQ(format(std::string(380, 'x') + "%5.2f", {3e38f}).outcome, FormatOutcome::TooLong);
}

TEST(FloatFormat, ExportRefusesWithoutAppending) {
    ContentText content;
    // Existing content makes a partial append visible, and also a buffer that was emptied by a
    // refusal.
    uint8_t start[] = {'[', ']'};
    _zuFSO_Append(content.handle(), start, 2);
    for (const char* refused : {"%s", "%n", "%d%f", "%f%f%f%f%f", "%400f", "%*f"}) {
        EXPECT_EQ(_zuFSO_FormatString4Float(content.handle(), refused, 1, 2, 3, 4), -1) << refused;
    }
    EXPECT_EQ(_zuFSO_FormatString4Float(content.handle(), nullptr, 1, 2, 3, 4), -1);
    std::string unterminatedLong(5000, 'x');  // longer than any acceptable format
    EXPECT_EQ(_zuFSO_FormatString4Float(content.handle(), unterminatedLong.c_str(), 1, 2, 3, 4),
              -1);
    EXPECT_EQ(content.text(), "[]");
    // An empty format is accepted but appends nothing, hence 0, which differs from the -1 of a
    // refusal.
    EXPECT_EQ(_zuFSO_FormatString4Float(content.handle(), "", 1, 2, 3, 4), 0);
    EXPECT_EQ(content.text(), "[]");
}

// Formats and values that reach printf's corners: rounding ties, carries
// into a new digit, the %g style switch, padding with every flag, inf and
// nan, the largest and smallest single-precision values.
std::vector<std::string> oracleFormats() {
    // The bar behind left-justified fields marks where the padding ends. "%lf %lG" takes two
    // values, which is why each case carries more than one.
    return {"%f",      "%.0f",     "%5.2f",  "%3.2f",     "%-10.3e|",  "%+g",    "% g",
            "%#g",     "%#.0f",    "%#.0e",  "%010.4f",   "%-+08.2f|", "%a",     "%.0a",
            "%.1a",    "%.3A",     "%#a",    "%#.0a",     "%G",        "%E",     "%.10g",
            "%.17g",   "%.60f",    "%#.3g",  "%e",        "%.0e",      "%08.3e", "%F",
            "%5.1f%%", "%+.3a",    "%g",     "%.0g",      "%.1g",      "%#.1g",  "%.2g",
            "%-12g|",  "% 012.3G", "%.120g", "%.1000g",   "%#.50G",    "%20a",   "%-20.2A|",
            "%020a",   "% a",      "%.40e",  "%+#012.0f", "%lf %lG",   "%.13a",  "%.20a",
            "%-#8.0a|"};
}

std::vector<float> oracleValues() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values = {
        0.0f,        -0.0f,      1.0f,          -1.0f,       0.5f,           0.125f,     2.5f,
        0.375f,      1e38f,      3.4028235e38f, 1.4e-45f,    1.1754944e-38f, 0.1f,       1.0f / 3,
        123456.789f, 9.9999e-5f, 0.0001f,       1e-5f,       999999.5f,      9.5f,       0.95f,
        99.995f,     1.96875f,   1.03125f,      1e6f,        123456.0f,      1234567.0f, inf,
        -inf,        nan,        -nan,          16777216.0f, 0.99999994f,    5e-5f,      0.00015f};
    // Bit patterns from every exponent range.
    uint32_t state = 12345;
    for (int i = 0; i < 60; ++i) {
        // The arithmetic wraps at 32 bits and starts from a fixed state, so each run tests the
        // same values.
        state = state * 1664525u + 1013904223u;
        float value = std::bit_cast<float>(state);
        // Patterns that are infinite or not a number are skipped; the list above already has those
        // with both signs.
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    return values;
}

// Two digits per byte, high half first: '%' becomes "25". Formats contain spaces, which separate
// the fields of a case line, so they can't be written as they are. The loop variable is unsigned
// because a negative char would index outside the digits.
std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct OracleCase {
    std::string format;
    std::array<float, 4> values;
};

std::vector<OracleCase> oracleCases() {
    std::vector<OracleCase> cases;
    auto values = oracleValues();
    for (const std::string& f : oracleFormats()) {
        for (size_t i = 0; i < values.size(); ++i) {
            // The second value is the next in the list, wrapping from the last to the first;
            // formats with one conversion ignore it.
            cases.push_back({f, {values[i], values[(i + 1) % values.size()], 0, 0}});
        }
    }
    cases.push_back({"%f|%e|%g|%a", {0.1f, -2.5e-10f, 7e20f, -0.0f}});
    cases.push_back({"%8.3f %8.3f %8.3f %8.3f re", {1, -2, 30000, 4.0625f}});
    return cases;
}

// Where glibc leaves the C standard: "%#g" keeps its trailing zeros, also
// when rounding carries into a new digit (glibc writes "1.e+06" here).
struct Deviation {
    const char* format;
    float value;
    const char* standard;
};
// Rounded to six significant digits, 999999.5 becomes 1000000. Its exponent 6 is no longer below
// the precision, so the exponent style applies, and the flag keeps the five zeros.
const Deviation kGlibcDeviations[] = {{"%#g", 999999.5f, "1.00000e+06"}};

const char* standardText(const OracleCase& c) {
    for (const Deviation& d : kGlibcDeviations) {
        // An exact comparison works here because both sides come from the same float literal.
        if (c.format == d.format && c.values[0] == d.value) {
            return d.standard;
        }
    }
    return nullptr;
}

// The formatter against glibc's printf itself, on both binaries (the Windows
// build runs the Linux oracle from under Wine).
void expectOracleAgrees() {
    const std::string dir = pdfbytes::testing::scratchDir();
    const auto cases = oracleCases();
    std::ostringstream input;
    for (const OracleCase& c : cases) {
        input << hex(c.format);
        for (float v : c.values) {
            // The bits are passed instead of a decimal text, so nothing is rounded on the way and
            // the sign of zero and of nan survives. On a little-endian machine 1.0 is written as
            // 0000803f.
            uint32_t bits = std::bit_cast<uint32_t>(v);
            std::string le(reinterpret_cast<const char*>(&bits), 4);
            input << ' ' << hex(le);
        }
        input << '\n';
    }
    pdfbytes::testing::writeFile(dir + "/cases.txt", input.str());
    ASSERT_EQ(
        pdfbytes::testing::runPython({pdfbytes::testing::testScriptPath("content/printf_oracle.py"),
                                      dir + "/cases.txt", dir + "/expected.txt"}),
        0);
    std::istringstream expected(pdfbytes::testing::readText(dir + "/expected.txt"));
    size_t checked = 0;
    for (const OracleCase& c : cases) {
        std::string want;
        // One line is read for each case, also for those judged differently below, or the later
        // cases would be compared with the wrong lines.
        ASSERT_TRUE(std::getline(expected, want));
        Formatted got = format(c.format, c.values);
        // The script's mark for a text above the limit. It can't be mistaken for a result, as hex
        // has no letter 'l'.
        if (want == "long") {
            EXPECT_EQ(got.outcome, FormatOutcome::TooLong) << c.format << " " << c.values[0];
            continue;
        }
        ASSERT_EQ(got.outcome, FormatOutcome::Formatted) << c.format;
        if (const char* standard = standardText(c)) {
            EXPECT_EQ(got.text, standard);
            continue;
        }
        EXPECT_EQ(hex(got.text), want) << c.format << " of " << c.values[0] << " gave " << got.text;
        ++checked;
    }
    // Cases that end as "long" or as a known deviation are not counted. More than nine tenths must
    // have been compared with the script's text, so a run that skipped most of them fails.
    EXPECT_GT(checked, cases.size() * 9 / 10);
}

TEST(FloatFormat, AgreesWithGlibcPrintf) {
    expectOracleAgrees();
}

TEST(FloatFormat, AgreesWithGlibcPrintfUnderADecimalCommaLocale) {
    // The variable must live until the comparison is over, since its destruction restores the
    // former locale.
    auto locale = pdfbytes::testing::decimalCommaLocale();
    ASSERT_NE(locale, nullptr) << "no decimal-comma locale on this platform";
    expectOracleAgrees();
}

}  // namespace
