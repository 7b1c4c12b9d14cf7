// Reads CSV text (RFC 4180: fields in double quotes may hold commas, line
// breaks and doubled quotes) into rows of UTF-8 fields.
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

// Parses a whole file's text: the first record is the header. A UTF-8 byte
// order mark is skipped; CR LF, LF and CR all end a record outside quotes.
// Short records are padded with empty fields; a record with more fields than
// the header, an unterminated quote, a stray quote inside an unquoted field,
// text that is not UTF-8 or an empty header are refused.
CsvTable parseCsv(std::string_view text);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

}  // namespace report
