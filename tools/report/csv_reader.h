// Reads CSV text (RFC 4180: fields in double quotes may hold delimiters, line
// breaks and doubled quotes) into rows of UTF-8 fields. The delimiter is a
// comma, a semicolon or a tab.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace report {

using CsvRow = std::vector<std::string>;

struct CsvTable {
    CsvRow header;
    std::vector<CsvRow> rows;  // every row has header.size() fields
};

// Thrown for input that is not a usable table; what() names the line.
class CsvError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CsvOptions {
    char delimiter = 0;  // ',', ';' or '\t'; 0: the one the header line uses most
};

class CsvParser;

// Reads a table's records one at a time from UTF-8 text (checked by
// Utf8Check first), so that a table is never held whole. The header is
// read as parseCsv reads it; next() gives the records that follow as
// parseCsv gives its rows, and throws CsvError where parseCsv would.
class CsvRecords {
  public:
    CsvRecords(std::streambuf& text, const CsvOptions& options);
    ~CsvRecords();
    CsvRecords(const CsvRecords&) = delete;
    CsvRecords& operator=(const CsvRecords&) = delete;

    const CsvRow& header() const { return header_; }
    // False at the end of the text.
    bool next(CsvRow& row);

  private:
    std::unique_ptr<CsvParser> parser_;
    CsvRow header_;
};

// Checks text given in pieces (cut anywhere) for well-formed UTF-8; throws
// CsvError naming the line of the first byte that is not, as parseCsv does.
class Utf8Check {
  public:
    void add(std::string_view piece);
    // The end of the text: a sequence it cuts short is refused.
    void finish();

  private:
    void countLines(std::string_view text);
    [[noreturn]] void refuse() const;

    std::string held_;  // the start of a sequence cut by the end of a piece
    size_t line_ = 1;
    bool carriageReturn_ = false;  // the last byte counted
};

// Parses a whole file's text: the first record is the header, after any
// lines starting with '#' (comments; the line numbers of errors still count
// them). A UTF-8 byte order mark is skipped; CR LF, LF and CR all end a
// record outside quotes.
// Short records are padded with empty fields; a record with more fields than
// the header, an unterminated quote, a stray quote inside an unquoted field,
// text that is not UTF-8 or an empty header are refused.
CsvTable parseCsv(std::string_view text, const CsvOptions& options = {});

// The delimiter a header line uses most outside quotes (a comma when it uses
// none).
char detectDelimiter(std::string_view headerLine);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);
// The offset of the first byte that is not part of well-formed UTF-8, npos
// when there is none.
size_t firstInvalidUtf8(std::string_view text);

}  // namespace report
