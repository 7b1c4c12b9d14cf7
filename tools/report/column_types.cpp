#include "column_types.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content_buffer.h"

namespace report {

namespace {

bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::fabs(value) < 1e15 &&
           text.find_first_not_of("+-0123456789.") == std::string::npos;
}

int64_t toCents(double value) {
    return std::llround(value * 100.0);
}

// Amounts are formatted by the library, which takes single-precision values:
// the digits go in pieces small enough to be exact, so that no cent is lost.
std::string formatCents(int64_t cents) {
    std::string text = cents < 0 ? "-" : "";
    uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : cents;
    uint64_t units = magnitude / 100;
    std::vector<float> groups;  // of six digits, the most significant first
    do {
        groups.insert(groups.begin(), static_cast<float>(units % 1000000));
        units /= 1000000;
    } while (units > 0);
    text += formatNumber("%.0f", groups[0]);
    for (size_t i = 1; i < groups.size(); ++i) {
        text += formatNumber("%06.0f", groups[i]);
    }
    return text + formatNumber(".%02.0f", static_cast<float>(magnitude % 100));
}

}  // namespace

bool isNumericColumn(const CsvTable& csv, size_t column) {
    bool any = false;
    for (const CsvRow& row : csv.rows) {
        double value;
        if (row[column].empty()) {
            continue;
        }
        if (!parseNumber(row[column], value)) {
            return false;
        }
        any = any || row[column].find('.') != std::string::npos;
    }
    return any;
}

std::string formatAmount(const std::string& text) {
    double value = 0;
    parseNumber(text, value);
    return formatCents(toCents(value));
}

ColumnTotal columnTotal(const CsvTable& csv, size_t column) {
    int64_t cents = 0;
    for (const CsvRow& row : csv.rows) {
        double value;
        if (parseNumber(row[column], value)) {
            cents += toCents(value);
        }
    }
    return {formatCents(cents), cents < 0};
}

}  // namespace report
