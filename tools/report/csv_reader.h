// Reads CSV text (RFC 4180: fields in double quotes may hold delimiters, line
// breaks and doubled quotes) into rows of UTF-8 fields. The delimiter is a
// comma, a semicolon or a tab.
#pragma once

#include <stdexcept>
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
