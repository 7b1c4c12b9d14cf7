// The report tool's CSV reader: RFC 4180 quoting, line ends, delimiters and
// comment lines, and the text it refuses with the line it names; and the
// conversion of a table in a code page through the library.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csv_input.h"
#include "csv_reader.h"

namespace {

using report::CsvRow;

// Runs tables of text through report::parseCsv and through the piecewise path, a Utf8Check
// followed by CsvRecords over a one-byte stream, and demands the same records or the same error
// text from both. ReadCase entries feed the CsvRead tests and RefusedCase entries the CsvRefused
// tests, so a new case is one more entry and is read both ways at every cut position. The
// CsvEncoding tests stand apart and check encodingCodePage and toUtf8.
struct ReadCase {
    // Also becomes the gtest parameter name, so it must be unique in its suite and made of
    // letters, digits and underscores.
    const char* name;
    std::string text;
    CsvRow header;
    std::vector<CsvRow> rows;
    char delimiter = 0;  // detected
};

// Printed by name: gtest would otherwise dump the struct's bytes, padding
// included.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// A stream that gives its text one byte per refill, as a pipe may.
class Trickle : public std::streambuf {
  public:
    explicit Trickle(std::string text) : text_(std::move(text)) {}

  private:
    int_type underflow() override {
        // underflow may be called while a byte is still unread. It is handed back without moving
        // next_, so that no byte is skipped.
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        if (next_ >= text_.size()) {
            return traits_type::eof();
        }
        // The get area is a single byte inside text_ itself, so text_ must not change while the
        // stream is in use. next_ moves on here, and the following refill starts at the byte after
        // this one.
        char* at = text_.data() + next_++;
        setg(at, at, at + 1);
        return traits_type::to_int_type(*at);
    }

    std::string text_;
    size_t next_ = 0;
};

// The text checked in two pieces cut at `cut`, then read record by record
// from a stream.
std::vector<CsvRow> readInPieces(const std::string& text, size_t cut, char delimiter) {
    report::Utf8Check check;
    // A cut inside a multi-byte sequence puts its first bytes in one piece and the rest in the
    // other, so the check has to carry its state across calls. A cut at text.size() is valid for
    // substr and gives an empty second piece.
    check.add(std::string_view(text).substr(0, cut));
    check.add(std::string_view(text).substr(cut));
    check.finish();
    Trickle stream(text);
    report::CsvRecords records(stream, {delimiter});
    // The header comes apart from the rows and is put first, to line up with the expected list
    // that starts with c.header.
    std::vector<CsvRow> out = {records.header()};
    CsvRow row;
    while (records.next(row)) {
        out.push_back(row);
    }
    return out;
}

class CsvRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvRead, GivesTheFields) {
    const ReadCase& c = GetParam();
    report::CsvTable table = report::parseCsv(c.text, {c.delimiter});
    EXPECT_EQ(table.header, c.header);
    EXPECT_EQ(table.rows, c.rows);
}

// The report reads a table in pieces, never whole: wherever the text is cut,
// the same records.
TEST_P(CsvRead, GivesTheSameRecordsReadInPieces) {
    const ReadCase& c = GetParam();
    std::vector<CsvRow> expected = {c.header};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    // The end is included, so an empty first piece and an empty second piece are both tried: "a,b"
    // is read four times, with cuts 0 to 3.
    for (size_t cut = 0; cut <= c.text.size(); ++cut) {
        EXPECT_EQ(readInPieces(c.text, cut, c.delimiter), expected) << "cut at " << cut;
    }
}

// A case without a fifth value leaves the delimiter to detection. The header "a;b" selects the
// semicolon, so 1,5 stays one field; in "a;b;c",d the two semicolons are quoted and the single
// comma wins. The header a,b;c has one of each, which is why that case names its delimiter.
INSTANTIATE_TEST_SUITE_P(
    Rfc4180, CsvRead,
    ::testing::Values(
        ReadCase{"crlf", "a,b\r\n1,2\r\n", {"a", "b"}, {{"1", "2"}}},
        ReadCase{"lf_and_lone_cr", "a,b\n1,2\r3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        ReadCase{"quoted_comma_quote_and_line_breaks",
                 "a,b\r\n\"x, \"\"y\"\"\",\"two\r\nlines\"\r\n",
                 {"a", "b"},
                 {{"x, \"y\"", "two\r\nlines"}}},
        ReadCase{
            "empty_quoted_and_trailing_empty", "a,b,c\n\"\",,\n", {"a", "b", "c"}, {{"", "", ""}}},
        ReadCase{"short_rows_padded_blank_lines_skipped",
                 "a,b,c\n\n1\n\n",
                 {"a", "b", "c"},
                 {{"1", "", ""}}},
        ReadCase{"byte_order_mark_and_utf8",
                 "\xEF\xBB\xBFname\n\xD7\xA9\xD7\x9C\n",
                 {"name"},
                 {{"\xD7\xA9\xD7\x9C"}}},
        ReadCase{"header_only", "a,b", {"a", "b"}, {}},
        ReadCase{"shorter_than_a_byte_order_mark", "a", {"a"}, {}},
        ReadCase{"comments_then_semicolons",
                 "# exported\r\n#\na;b\n1,5;\"x;y\"\n",
                 {"a", "b"},
                 {{"1,5", "x;y"}}},
        ReadCase{"tabs", "a\tb c\n1\t2\n", {"a", "b c"}, {{"1", "2"}}},
        ReadCase{
            "quoted_semicolons_do_not_count", "\"a;b;c\",d\n1,2\n", {"a;b;c", "d"}, {{"1", "2"}}},
        ReadCase{"a_hash_after_the_header_is_data", "a,b\n#x,2\n", {"a", "b"}, {{"#x", "2"}}},
        ReadCase{"delimiter_given", "a,b;c\n1;2\n", {"a,b", "c"}, {{"1", "2"}}, ';'}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string text;
    // Searched for inside the error text, so it holds just the part that the case is about.
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CsvRefused, NamesTheFault) {
    const RefusedCase& c = GetParam();
    try {
        report::parseCsv(c.text);
        FAIL() << "accepted";
    } catch (const report::CsvError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

// Turns the outcome into text, so that two ways of reading can be compared by one equality. Only
// CsvError is caught; another exception type leaves the helper and fails the test.
std::string faultOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const report::CsvError& error) {
        return error.what();
    }
    return "accepted";
}

TEST_P(CsvRefused, NamesTheSameFaultReadInPieces) {
    const RefusedCase& c = GetParam();
    // The whole message is the reference, line number included, so a cut that upset the line count
    // would show.
    std::string whole = faultOf([&] { report::parseCsv(c.text); });
    for (size_t cut = 0; cut <= c.text.size(); ++cut) {
        EXPECT_EQ(faultOf([&] { readInPieces(c.text, cut, 0); }), whole) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CsvRefused,
    ::testing::Values(RefusedCase{"empty", "", "no header"},
                      RefusedCase{"blank_header", "\n1,2\n", "no header"},
                      RefusedCase{"unclosed_quote", "a\n1\n\"open\n\n", "line 3"},
                      RefusedCase{"text_after_quote", "a,b\n\"x\"y,2\n", "line 2"},
                      RefusedCase{"quote_inside_field", "a\nx\"y\n", "line 2"},
                      RefusedCase{"too_many_fields", "a,b\n1,2\n\"q\nq\",2,3\n", "line 3"},
                      RefusedCase{"latin1", "a\nb\r\ncaf\xE9\n", "line 3: not UTF-8"},
                      RefusedCase{"lone_carriage_returns", "a\rb\r\xFF", "line 3: not UTF-8"},
                      RefusedCase{"comment_lines_counted", "# one\n# two\na\n\"open\n", "line 4"},
                      RefusedCase{"overlong_utf8", "a\n\xC0\xAF\n", "UTF-8"},
                      RefusedCase{"surrogate", "a\n\xED\xA0\x80\n", "UTF-8"},
                      RefusedCase{"truncated_sequence", "a\n\xE2\x82", "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvEncoding, ConvertsACodePageThroughTheLibrary) {
    // The names show three accepted forms: a windows- prefix, a cp prefix and the bare number.
    struct Case {
        const char* name;
        int32_t codePage;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"windows-1252", 1252, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"cp1251", 1251, "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"932", 932, "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t codePage = report::encodingCodePage(c.name);
        EXPECT_EQ(codePage, c.codePage);
        EXPECT_EQ(report::toUtf8(c.bytes, codePage), c.utf8);
    }
    // 65001 is the number Windows gives to UTF-8. The next name shows that a capital letter in the
    // prefix does no harm.
    EXPECT_EQ(report::encodingCodePage("UTF-8"), 65001);
    EXPECT_EQ(report::encodingCodePage("Windows-1250"), 1250);
    EXPECT_THROW(report::encodingCodePage("latin1"), std::invalid_argument);
    EXPECT_THROW(report::encodingCodePage("1259"), std::invalid_argument);
}

// Long text is converted in pieces that end at line feeds, so a double-byte
// character never straddles two, however long a line is.
TEST(CsvEncoding, LongShiftJisTextIsConvertedWhole) {
    std::string bytes, utf8;
    // Each line takes 7 bytes in and 9 bytes out, so the input reaches 840,000 bytes.
    for (int i = 0; i < 120000; ++i) {
        bytes += "\x93\xFA\x96\x7B,x\n";
        utf8 += "\xE6\x97\xA5\xE6\x9C\xAC,x\n";
    }
    // The text ends in a character without a line feed, so the last piece has no line end to stop
    // at.
    bytes += "\x93\xFA";
    utf8 += "\xE6\x97\xA5";
    EXPECT_EQ(report::toUtf8(bytes, 932), utf8);
    // One line longer than a piece, starting at an odd offset.
    std::string line = "x", lineUtf8 = "x";
    // The line grows to 1,200,001 bytes. After the leading x each character starts at an odd
    // offset, so a cut at an even offset would split one.
    for (int i = 0; i < 600000; ++i) {
        line += "\x93\xFA";
        lineUtf8 += "\xE6\x97\xA5";
    }
    EXPECT_EQ(report::toUtf8(line + "\n" + line, 932), lineUtf8 + "\n" + lineUtf8);
}

}  // namespace
