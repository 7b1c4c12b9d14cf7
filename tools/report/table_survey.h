// What the report learns of a table by reading it through before laying it
// out: how many rows it has, what each column holds, the widest values of
// the columns that are never cut and the totals. All of it is bounded
// whatever the number of rows, so a table is never held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "column_types.h"
#include "csv_reader.h"
#include "text_measure.h"

namespace report {

// The table's rows, read from the first each time they are asked for.
class TableRows {
  public:
    using Visit = std::function<void(size_t index, const CsvRow& row)>;
    virtual ~TableRows() = default;
    virtual const CsvRow& header() const = 0;
    virtual void each(const Visit& visit) const = 0;
};

struct TableSurvey {
    CsvRow header;
    std::vector<CsvRow> firstRows;  // the rows text columns are sized from
    size_t rowCount = 0;
    std::vector<ColumnCensus> census;
    std::vector<bool> multiline;  // a cell holds a line break
    // After surveyValues:
    std::vector<ColumnKind> kinds;
    std::vector<float> compactWidth;  // compact columns: the widest value shown, in points
    std::vector<ColumnTotal> totals;  // totalled columns: their sums
};

// Columns are sized from this many first rows; later rows wrap or trim.
constexpr size_t kRowsMeasured = 200;

// The first reading: rows, their kinds of values and their line breaks.
TableSurvey surveyRows(const TableRows& rows);

// The second, once the kinds are known: the widths of the values of the
// compact columns in the regular face and the totals. Throws as
// classifyColumns does.
void surveyValues(TableSurvey& survey, const TableRows& rows, const TotalsChoice& choice,
                  const FontStyle& regular);

}  // namespace report
