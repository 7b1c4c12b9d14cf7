// What kind of values a column holds, and how its numbers are shown and
// totalled.
#pragma once

#include <string>

#include "csv_reader.h"

namespace report {

// Amounts: every cell empty or a number, and some with decimals, so that
// identifiers and years are not summed.
bool isNumericColumn(const CsvTable& csv, size_t column);

// A numeric cell as it is shown.
std::string formatAmount(const std::string& text);

struct ColumnTotal {
    std::string text;
    bool negative = false;
};

ColumnTotal columnTotal(const CsvTable& csv, size_t column);

}  // namespace report
