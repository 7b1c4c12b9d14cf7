// What kind of values a column holds, and how its numbers are shown and
// totalled.
#pragma once

#include <string>
#include <vector>

#include "csv_reader.h"

namespace report {

struct ColumnKind {
    bool numeric = false;   // every cell empty or a number: right-aligned, never cut
    bool money = false;     // amounts: at most two decimals everywhere, some with them
    bool compact = false;   // numbers, dates and times: never cut
    bool summable = false;  // numbers small enough to be summed exactly
    bool totalled = false;  // shown with a total in the totals row
};

struct TotalsChoice {
    bool totals = true;                   // false: no totals row at all
    std::vector<std::string> sumColumns;  // header names totalled whatever they hold
};

// Throws std::runtime_error naming a --sum column the header lacks or one
// that holds something other than numbers.
std::vector<ColumnKind> classifyColumns(const CsvTable& csv, const TotalsChoice& choice);

// A numeric cell as it is shown: amounts with two decimals, other numbers
// with the digits they have.
std::string shownNumber(const std::string& text, const ColumnKind& kind);

struct ColumnTotal {
    std::string text;
    bool negative = false;
};

// The exact sum of a totalled column, with as many decimals as its cells
// have (two for amounts).
ColumnTotal columnTotal(const CsvTable& csv, size_t column, const ColumnKind& kind);

}  // namespace report
