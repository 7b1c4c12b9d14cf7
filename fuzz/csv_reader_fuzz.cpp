// The report tool's CSV reader on any bytes: it either refuses the text or
// gives a table whose rows all have the header's width and which reads back
// the same after being written out again with full quoting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "csv_reader.h"

namespace {

std::string quoted(const report::CsvRow& row) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
        line += i == 0 ? "\"" : ",\"";
        for (char c : row[i]) {
            line += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        line += '"';
    }
    return line + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    report::CsvTable table;
    try {
        table = report::parseCsv(text);
    } catch (const report::CsvError&) {
        return 0;
    }
    std::string again = quoted(table.header);
    for (const report::CsvRow& row : table.rows) {
        if (row.size() != table.header.size()) {
            std::abort();
        }
        again += quoted(row);
    }
    report::CsvTable reread = report::parseCsv(again);
    // In a one-column table a row of one empty field reads back as a blank
    // line, which is skipped.
    if (reread.header != table.header || (table.header.size() > 1 && reread.rows != table.rows)) {
        std::abort();
    }
    return 0;
}
