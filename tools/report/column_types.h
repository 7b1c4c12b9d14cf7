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

// What one column's cells hold, learnt a cell at a time.
class ColumnCensus {
  public:
    void add(const std::string& cell);
    ColumnKind kind() const;  // totalled: amounts
    // The most decimals a number of the column has.
    size_t decimals() const { return decimals_; }

  private:
    bool anyValue_ = false, allNumbers_ = true, allDates_ = true, someDecimals_ = false,
         allSummable_ = true;
    size_t decimals_ = 0;
};

// The kinds of the columns a census was taken of, with the columns the
// choice totals. Throws std::runtime_error naming a --sum column the header
// lacks or one that holds something other than numbers.
std::vector<ColumnKind> classifyColumns(const CsvRow& header,
                                        const std::vector<ColumnCensus>& census,
                                        const TotalsChoice& choice);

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

// The exact sum of a totalled column, a cell at a time, with as many
// decimals as the census found (two for amounts).
class ColumnSum {
  public:
    ColumnSum(const ColumnKind& kind, size_t decimals);
    void add(const std::string& cell);
    ColumnTotal total() const;

  private:
    bool money_;
    size_t decimals_;
    __int128 sum_ = 0;
};

// The exact sum of a totalled column, with as many decimals as its cells
// have (two for amounts).
ColumnTotal columnTotal(const CsvTable& csv, size_t column, const ColumnKind& kind);

}  // namespace report
