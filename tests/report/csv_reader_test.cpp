// The report tool's CSV reader: RFC 4180 quoting, line ends, and the text it
// refuses with the line it names.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "csv_reader.h"

namespace {

using report::CsvRow;

// The name becomes the last part of the test's name, so it must be unique in its list and hold
// only letters, digits and underscores.
struct ReadCase {
    const char* name;
    std::string text;
    CsvRow header;
    std::vector<CsvRow> rows;
};

// Printed by name: gtest would otherwise dump the struct's bytes, padding
// included.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvRead, GivesTheFields) {
    const ReadCase& c = GetParam();
    report::CsvTable table = report::parseCsv(c.text);
    EXPECT_EQ(table.header, c.header);
    EXPECT_EQ(table.rows, c.rows);
}

// The quoted case reads "x, ""y""" as x, "y": a doubled quote inside quotes gives one, and commas
// and line breaks there are plain text. A last row needs no line end, as 3,4 shows. A row of just
// 1 under three headers becomes 1 and two empty fields, blank lines give no row, and a leading
// byte order mark is not part of the first header.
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
        ReadCase{"header_only", "a,b", {"a", "b"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The message is only a part that the error text must contain, so the rest of the wording can
// change freely.
struct RefusedCase {
    const char* name;
    std::string text;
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
        // FAIL records the failure and returns from the test, so the handler below doesn't swallow
        // it. An exception of another type isn't caught here and fails the test too.
        FAIL() << "accepted";
    } catch (const report::CsvError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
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
                      RefusedCase{"latin1", "a\ncaf\xE9\n", "UTF-8"},
                      RefusedCase{"overlong_utf8", "a\n\xC0\xAF\n", "UTF-8"},
                      RefusedCase{"surrogate", "a\n\xED\xA0\x80\n", "UTF-8"},
                      RefusedCase{"truncated_sequence", "a\n\xE2\x82", "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
