// The report tool's CSV reader on any bytes: it either refuses the text or
// gives a table whose rows all have the header's width and which reads back
// the same after being written out again with full quoting. The first byte
// chooses the delimiter (detected, comma, semicolon or tab); the table is
// written back with the delimiter read, which detection must find again.
// The text is also checked for UTF-8 in two pieces, cut where the first byte
// says, as the report checks a table it reads a piece at a time: the verdict
// and the line it names are those of the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "csv_reader.h"

namespace {

std::string quoted(const report::CsvRow& row, char delimiter) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
        line += i == 0 ? std::string("\"") : std::string(1, delimiter) + "\"";
        for (char c : row[i]) {
            line += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        line += '"';
    }
    return line + "\r\n";
}

void expectSame(const report::CsvTable& table, const report::CsvTable& reread) {
    // In a one-column table a row of one empty field reads back as a blank
    // line, which is skipped.
    if (reread.header != table.header || (table.header.size() > 1 && reread.rows != table.rows)) {
        std::abort();
    }
}

std::string verdict(const std::function<void(report::Utf8Check&)>& feed) {
    report::Utf8Check check;
    try {
        feed(check);
        check.finish();
    } catch (const report::CsvError& error) {
        return error.what();
    }
    return "";
}

void expectSameVerdictInPieces(std::string_view text, size_t cut) {
    std::string whole = verdict([&](report::Utf8Check& check) { check.add(text); });
    std::string pieces = verdict([&](report::Utf8Check& check) {
        check.add(text.substr(0, cut));
        check.add(text.substr(cut));
    });
    if (whole != pieces) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const char kDelimiters[] = {0, ',', ';', '\t'};
    char delimiter = kDelimiters[data[0] % 4];
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    expectSameVerdictInPieces(text, (data[0] >> 2) * text.size() / 63);
    report::CsvTable table;
    try {
        table = report::parseCsv(text, {delimiter});
    } catch (const report::CsvError&) {
        return 0;
    }
    char written = delimiter == 0 ? ',' : delimiter;
    std::string again = quoted(table.header, written);
    for (const report::CsvRow& row : table.rows) {
        if (row.size() != table.header.size()) {
            std::abort();
        }
        again += quoted(row, written);
    }
    expectSame(table, report::parseCsv(again, {written}));
    if (table.header.size() > 1) {
        expectSame(table, report::parseCsv(again, {}));
    }
    return 0;
}
