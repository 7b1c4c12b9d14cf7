#include "column_plan.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Room to spare goes to the wrapping columns, or to all.
std::vector<float> spreadSpare(const std::vector<ColumnNeeds>& needs, float sum, float total) {
    float wrapSum = 0;
    for (const ColumnNeeds& need : needs) {
        wrapSum += need.wraps ? need.natural : 0;
    }
    std::vector<float> widths;
    for (const ColumnNeeds& need : needs) {
        float share = wrapSum > 0 ? (need.wraps ? need.natural / wrapSum : 0) : need.natural / sum;
        widths.push_back(need.natural + (total - sum) * share);
    }
    return widths;
}

}  // namespace

std::vector<float> planColumnWidths(const std::vector<ColumnNeeds>& needs, float total) {
    float sum = 0;
    for (const ColumnNeeds& need : needs) {
        sum += need.natural;
    }
    if (sum <= total) {
        return spreadSpare(needs, sum, total);
    }
    // Narrow columns keep their width; the wide ones share what is left.
    std::vector<float> widths(needs.size(), 0);
    std::vector<bool> fixed(needs.size(), false);
    float remaining = total;
    size_t open = needs.size();
    bool changed = true;
    while (changed && open > 0) {
        changed = false;
        float fair = remaining / static_cast<float>(open);
        for (size_t i = 0; i < needs.size(); ++i) {
            if (!fixed[i] && (needs[i].natural <= fair || needs[i].numeric)) {
                fixed[i] = true;
                widths[i] = needs[i].natural;
                remaining -= needs[i].natural;
                --open;
                changed = true;
            }
        }
    }
    // By the square root of their natural widths, so that one very long
    // column does not squeeze the others down to a word or less.
    float openWeight = 0;
    for (size_t i = 0; i < needs.size(); ++i) {
        openWeight += fixed[i] ? 0 : std::sqrt(needs[i].natural);
    }
    for (size_t i = 0; i < needs.size(); ++i) {
        if (!fixed[i]) {
            widths[i] = std::max(kMinimumColumn, remaining * std::sqrt(needs[i].natural) /
                                                     std::max(openWeight, 1.0f));
        }
    }
    // Many columns: all of them narrower, so that the table stays on the page.
    float planned = 0;
    for (float width : widths) {
        planned += width;
    }
    if (planned > total) {
        for (float& width : widths) {
            width *= total / planned;
        }
    }
    return widths;
}

}  // namespace report
