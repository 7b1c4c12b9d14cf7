/*
 * Works out from a column's cells whether it holds numbers, money or dates, and adds up columns
 * exactly. A ColumnCensus is fed every cell and only then asked for its kind; classifyColumns
 * combines those kinds with the user's choice of totals. Sums run over integers scaled by a fixed
 * number of decimals, which has to be known before the first cell is added, so a total takes one
 * pass for the census and another for the sum.
 */
#include "column_types.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "content_buffer.h"

namespace report {

namespace {

// Sums are exact in 128 bits: values below 10^15 with at most 12 decimals
// leave room for more than 10^11 rows.
constexpr size_t kMaxDecimals = 12;
constexpr size_t kMaxWholeDigits = 15;

// Once parsed, whole has no leading zeros except a lone "0", while the fraction keeps its trailing
// zeros: "007.50" is held as "7" and "50", two decimals.
struct Decimal {
    bool negative = false;
    std::string whole;     // digits, at least one
    std::string fraction;  // digits, may be empty
};

// [+-]digits[.digits] or [+-].digits, nothing else (no exponents, no
// thousands separators, no spaces).
bool parseDecimal(const std::string& text, Decimal& value) {
    size_t i = 0;
    value = Decimal();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        value.negative = text[i] == '-';
        ++i;
    }
    // Only the first point splits the text; a second one lands in the fraction and fails the digit
    // test.
    size_t dot = text.find('.', i);
    value.whole = text.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
    value.fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(value.whole) || !digits(value.fraction) ||
        (value.whole.empty() && value.fraction.empty()) ||
        (dot != std::string::npos && value.fraction.empty())) {
        return false;
    }
    // For nothing but zeros the search returns npos, which min turns into the full length, so the
    // text empties and becomes "0" below. Stripping matters because summable counts these digits.
    value.whole.erase(0, std::min(value.whole.find_first_not_of('0'), value.whole.size()));
    if (value.whole.empty()) {
        value.whole.assign(1, '0');
    }
    return true;
}

bool summable(const Decimal& value) {
    return value.whole.size() <= kMaxWholeDigits && value.fraction.size() <= kMaxDecimals;
}

using Scaled = __int128;

// The value times 10^decimals, short fractions padded with zeros: "12.5" with 2 decimals gives
// 1250. Digits beyond decimals are dropped, not rounded, so callers pass a count that covers the
// column's longest fraction.
Scaled scaled(const Decimal& value, size_t decimals) {
    Scaled out = 0;
    for (char c : value.whole) {
        out = out * 10 + (c - '0');
    }
    for (size_t k = 0; k < decimals; ++k) {
        out = out * 10 + (k < value.fraction.size() ? value.fraction[k] - '0' : 0);
    }
    return value.negative ? -out : out;
}

std::string scaledText(Scaled value, size_t decimals) {
    bool negative = value < 0;
    // Negating in the unsigned type is defined even for the lowest 128-bit value, whose positive
    // counterpart the signed type cannot hold.
    unsigned __int128 magnitude = negative ? 0 - static_cast<unsigned __int128>(value)
                                           : static_cast<unsigned __int128>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (digits.size() <= decimals) {
        // Leaves at least one digit before the point: -5 with 2 decimals is padded to "005" and
        // ends as "-0.05".
        digits.insert(0, decimals + 1 - digits.size(), '0');
    }
    if (decimals > 0) {
        digits.insert(digits.size() - decimals, 1, '.');
    }
    if (negative) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

// Amounts are formatted by the library, which takes single-precision values:
// the digits go in pieces small enough to be exact, so that no cent is lost.
std::string formatCents(Scaled cents) {
    // The sign is written apart because the whole part may be zero: -50 cents gives "-0.50".
    std::string text = cents < 0 ? "-" : "";
    auto magnitude = static_cast<unsigned __int128>(cents < 0 ? -cents : cents);
    unsigned __int128 units = magnitude / 100;
    std::vector<float> groups;  // of six digits, the most significant first
    do {
        // A float holds every integer up to 16777216 exactly, so six digits are within its reach.
        // 1234567890 units become 1234 and 567890; groups after the first are padded to six
        // digits, or their inner zeros would vanish.
        groups.insert(groups.begin(), static_cast<float>(static_cast<uint32_t>(units % 1000000)));
        units /= 1000000;
    } while (units > 0);
    text += formatNumber("%.0f", groups[0]);
    for (size_t i = 1; i < groups.size(); ++i) {
        text += formatNumber("%06.0f", groups[i]);
    }
    return text +
           formatNumber(".%02.0f", static_cast<float>(static_cast<uint32_t>(magnitude % 100)));
}

// Dates and times as tables hold them: 2026-01-01, 01/02/2026, 12:30:05,
// 2026-01-01T12:30Z. Digits with separators, at most one space.
bool looksLikeDate(const std::string& text) {
    // A bare year such as 2026 fails for lack of a separator, while a number such as 12.50 passes;
    // the result serves only the compact flag, which numbers get anyway.
    if (text.size() < 4 || text.size() > 32 || std::count(text.begin(), text.end(), ' ') > 1) {
        return false;
    }
    bool separator = false;
    for (char c : text) {
        if (c == '-' || c == '/' || c == '.' || c == ':') {
            separator = true;
        } else if (!(c >= '0' && c <= '9') && c != 'T' && c != 'Z' && c != ' ' && c != '+') {
            return false;
        }
    }
    return separator && text.front() >= '0' && text.front() <= '9';
}

}  // namespace

void ColumnCensus::add(const std::string& cell) {
    // Empty cells say nothing about the type, so gaps do not stop a column from being numeric.
    if (cell.empty()) {
        return;
    }
    anyValue_ = true;
    Decimal value;
    if (parseDecimal(cell, value)) {
        // The longest fraction seen, later the scale at which columnTotal adds the cells up.
        decimals_ = std::max(decimals_, value.fraction.size());
        someDecimals_ = someDecimals_ || !value.fraction.empty();
        allSummable_ = allSummable_ && summable(value);
    } else {
        allNumbers_ = false;
    }
    allDates_ = allDates_ && looksLikeDate(cell);
}

ColumnKind ColumnCensus::kind() const {
    ColumnKind kind;
    // A column without a single value is neither numeric nor compact. Cells like 19.9 make money,
    // 2026 alone or 3.125 only a summable number.
    kind.numeric = anyValue_ && allNumbers_;
    // Identifiers and years have no decimals, measurements more than two.
    kind.money = kind.numeric && allSummable_ && someDecimals_ && decimals_ <= 2;
    kind.summable = kind.numeric && allSummable_;
    kind.compact = kind.numeric || (anyValue_ && allDates_);
    kind.totalled = kind.money;
    return kind;
}

std::vector<ColumnKind> classifyColumns(const CsvRow& header,
                                        const std::vector<ColumnCensus>& census,
                                        const TotalsChoice& choice) {
    std::vector<ColumnKind> kinds;
    for (const ColumnCensus& column : census) {
        kinds.push_back(column.kind());
    }
    for (const std::string& name : choice.sumColumns) {
        // With repeated titles the first column is taken. Its position also indexes kinds, so
        // census must hold one entry per title in the header's order.
        auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end()) {
            throw std::runtime_error("--sum " + name + ": the table has no such column");
        }
        ColumnKind& kind = kinds[static_cast<size_t>(found - header.begin())];
        if (!kind.numeric) {
            throw std::runtime_error("--sum " + name + ": the column holds more than numbers");
        }
        if (!kind.summable) {
            throw std::runtime_error("--sum " + name +
                                     ": its numbers have more digits than are summed exactly (15 "
                                     "before the point, 12 after)");
        }
        kind.totalled = true;
    }
    for (ColumnKind& kind : kinds) {
        // Runs last, so switching totals off also clears the columns named by --sum, though bad
        // names have still been reported.
        kind.totalled = kind.totalled && choice.totals;
    }
    return kinds;
}

std::vector<ColumnCensus> takeCensus(const CsvTable& csv) {
    std::vector<ColumnCensus> census(csv.header.size());
    for (const CsvRow& row : csv.rows) {
        for (size_t c = 0; c < census.size(); ++c) {
            // Each row must have at least as many cells as the header; the index is not checked.
            census[c].add(row[c]);
        }
    }
    return census;
}

std::vector<ColumnKind> classifyColumns(const CsvTable& csv, const TotalsChoice& choice) {
    return classifyColumns(csv.header, takeCensus(csv), choice);
}

std::string shownNumber(const std::string& text, const ColumnKind& kind) {
    Decimal value;
    if (!kind.money || !parseDecimal(text, value)) {
        return text;
    }
    // Amounts come out with two decimals and no plus sign: "+1.5" is shown as "1.50".
    return formatCents(scaled(value, 2));
}

ColumnSum::ColumnSum(const ColumnKind& kind, size_t decimals)
    : money_(kind.money), decimals_(kind.money ? 2 : decimals) {}

void ColumnSum::add(const std::string& cell) {
    Decimal value;
    // Cells that do not parse, empty ones among them, add nothing. Digit counts are not checked
    // here, so the column should have been found summable first.
    if (parseDecimal(cell, value)) {
        sum_ += scaled(value, decimals_);
    }
}

ColumnTotal ColumnSum::total() const {
    std::string text = money_ ? formatCents(sum_) : scaledText(sum_, decimals_);
    return {text, sum_ < 0};
}

ColumnTotal columnTotal(const CsvTable& csv, size_t column, const ColumnKind& kind) {
    ColumnCensus census;
    for (const CsvRow& row : csv.rows) {
        census.add(row[column]);
    }
    ColumnSum sum(kind, census.decimals());
    for (const CsvRow& row : csv.rows) {
        sum.add(row[column]);
    }
    return sum.total();
}

}  // namespace report
