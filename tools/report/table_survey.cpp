/*
 * Gathers facts about a table in two readings of its rows. surveyRows takes a census of each
 * column, and surveyValues classifies the columns from it, then finds the widest compact values
 * and the totals. The order is fixed, because a value in the last row can still change a column's
 * kind.
 */
#include "table_survey.h"

#include <algorithm>
#include <array>

#include "code_pages.h"

namespace report {

namespace {

// The widest of a compact column's values over every row, from the widths
// of the characters numbers and dates are made of: a table of a million
// rows costs one measurement per distinct character.
class CompactWidths {
  public:
    // -1 marks a character not measured yet, since 0 is a possible width.
    explicit CompactWidths(const FontStyle& font) : font_(font) { widths_.fill(-1); }

    // Adds up cached widths character by character: "2024-01-02" has ten characters but needs five
    // measurements at most.
    float width(const std::string& text) {
        float sum = 0;
        for (char c : text) {
            // A plain char may be negative and could not index the array.
            auto byte = static_cast<unsigned char>(c);
            if (widths_[byte] < 0) {
                widths_[byte] = textWidth(std::string(1, c), font_, kLatinCodePage);
            }
            sum += widths_[byte];
        }
        return sum;
    }

  private:
    FontStyle font_;
    std::array<float, 256> widths_;
};

}  // namespace

TableSurvey surveyRows(const TableRows& rows) {
    TableSurvey survey;
    survey.header = rows.header();
    size_t count = survey.header.size();
    survey.census.resize(count);
    survey.multiline.assign(count, false);
    rows.each([&](size_t index, const CsvRow& row) {
        if (index < kRowsMeasured) {
            survey.firstRows.push_back(row);
        }
        for (size_t c = 0; c < count; ++c) {
            survey.census[c].add(row[c]);
            if (!survey.multiline[c] && row[c].find_first_of("\r\n") != std::string::npos) {
                survey.multiline[c] = true;
            }
        }
        // Relies on the rows being numbered from 0 in order; without rows the count stays 0.
        survey.rowCount = index + 1;
    });
    return survey;
}

void surveyValues(TableSurvey& survey, const TableRows& rows, const TotalsChoice& choice,
                  const FontStyle& regular) {
    survey.kinds = classifyColumns(survey.header, survey.census, choice);
    size_t count = survey.header.size();
    std::vector<CompactWidths> widths(count, CompactWidths(regular));
    std::vector<ColumnSum> sums;
    for (size_t c = 0; c < count; ++c) {
        // Columns without a total get a sum too, so that sums and totals can be indexed by column
        // number.
        sums.emplace_back(survey.kinds[c], survey.census[c].decimals());
    }
    survey.compactWidth.assign(count, 0);
    rows.each([&](size_t, const CsvRow& row) {
        for (size_t c = 0; c < count; ++c) {
            const ColumnKind& kind = survey.kinds[c];
            if (kind.compact) {
                // Numbers are measured as they will be shown, other compact values as they stand
                // in the file.
                float width = widths[c].width(kind.numeric ? shownNumber(row[c], kind) : row[c]);
                survey.compactWidth[c] = std::max(survey.compactWidth[c], width);
            }
            if (kind.totalled) {
                sums[c].add(row[c]);
            }
        }
    });
    survey.totals.clear();
    for (const ColumnSum& sum : sums) {
        survey.totals.push_back(sum.total());
    }
}

}  // namespace report
