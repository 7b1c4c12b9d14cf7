#include "column_plan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

namespace {

// Text narrower than this reads a word or two per line.
constexpr float kReadableText = 72;
// The first column, repeated in every group, takes at most this share of
// the page when the table needs several groups.
constexpr float kFirstColumnShare = 0.25f;

float floorOf(const ColumnNeeds& need) {
    if (need.compact) {
        return std::max(kMinimumColumn, need.values);
    }
    return std::min(need.natural, std::max(kMinimumColumn, kReadableText));
}

bool wraps(const ColumnNeeds& need) {
    return need.multiline || need.longText;
}

// Room to spare goes to the wrapping columns, or to all.
void spreadSpare(const std::vector<ColumnNeeds>& needs, const std::vector<size_t>& columns,
                 float total, std::vector<float>& widths) {
    float sum = 0, wrapSum = 0;
    for (size_t c : columns) {
        sum += needs[c].natural;
        wrapSum += wraps(needs[c]) ? needs[c].natural : 0;
    }
    for (size_t c : columns) {
        float share = wrapSum > 0 ? (wraps(needs[c]) ? needs[c].natural / wrapSum : 0)
                                  : needs[c].natural / sum;
        widths[c] = needs[c].natural + (total - sum) * share;
    }
}

// Narrow and compact columns keep their natural width; the others share
// what is left by the square root of their natural widths, so that one very
// long column does not squeeze the others down to a word or less.
void shareOut(const std::vector<ColumnNeeds>& needs, const std::vector<size_t>& columns,
              float total, std::vector<float>& widths) {
    std::vector<size_t> open = columns;
    float remaining = total;
    bool changed = true;
    while (changed && !open.empty()) {
        changed = false;
        float fair = remaining / static_cast<float>(open.size());
        for (size_t k = 0; k < open.size();) {
            const ColumnNeeds& need = needs[open[k]];
            if (need.natural <= fair || need.compact) {
                widths[open[k]] = need.natural;
                remaining -= need.natural;
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                changed = true;
            } else {
                ++k;
            }
        }
    }
    float weight = 0;
    for (size_t c : open) {
        weight += std::sqrt(needs[c].natural);
    }
    for (size_t c : open) {
        widths[c] = std::max(floorOf(needs[c]),
                             remaining * std::sqrt(needs[c].natural) / std::max(weight, 1.0f));
    }
}

// Over the room: what each column has above its floor is taken back in
// proportion; only when the floors alone do not fit is everything narrowed.
void fitInto(const std::vector<ColumnNeeds>& needs, const std::vector<size_t>& columns, float total,
             std::vector<float>& widths) {
    float planned = 0, floors = 0;
    for (size_t c : columns) {
        planned += widths[c];
        floors += std::min(widths[c], floorOf(needs[c]));
    }
    if (planned <= total) {
        return;
    }
    if (floors >= total) {
        for (size_t c : columns) {
            widths[c] = std::min(widths[c], floorOf(needs[c])) * total / floors;
        }
        return;
    }
    float keep = (total - floors) / (planned - floors);
    for (size_t c : columns) {
        float floor = std::min(widths[c], floorOf(needs[c]));
        widths[c] = floor + (widths[c] - floor) * keep;
    }
}

void planGroup(const std::vector<ColumnNeeds>& needs, const std::vector<size_t>& columns,
               float total, std::vector<float>& widths) {
    float natural = 0;
    for (size_t c : columns) {
        natural += needs[c].natural;
    }
    if (natural <= total) {
        spreadSpare(needs, columns, total, widths);
        return;
    }
    shareOut(needs, columns, total, widths);
    fitInto(needs, columns, total, widths);
}

// Columns after the first, in order, as many per group as their floors fit.
std::vector<ColumnGroup> groupColumns(const std::vector<ColumnNeeds>& needs, float room) {
    std::vector<ColumnGroup> groups;
    float used = 0;
    for (size_t c = 1; c < needs.size(); ++c) {
        float floor = floorOf(needs[c]);
        bool full = !groups.empty() && groups.back().columns.size() > 1 && used + floor > room;
        if (groups.empty() || full) {
            groups.push_back({{0}});
            used = 0;
        }
        groups.back().columns.push_back(c);
        used += floor;
    }
    return groups;
}

}  // namespace

ColumnPlan planColumns(const std::vector<ColumnNeeds>& needs, float total) {
    ColumnPlan plan;
    plan.widths.assign(needs.size(), 0);
    for (const ColumnNeeds& need : needs) {
        plan.wraps.push_back(wraps(need));
    }
    float floors = 0;
    for (const ColumnNeeds& need : needs) {
        floors += floorOf(need);
    }
    std::vector<size_t> all(needs.size());
    std::iota(all.begin(), all.end(), size_t{0});
    if (floors <= total || needs.size() < 2) {
        planGroup(needs, all, total, plan.widths);
        plan.groups.push_back({all});
        return plan;
    }
    // Never more than half the page, even for a number that is wider.
    float first = std::min(needs[0].natural, std::max(std::min(floorOf(needs[0]), total / 2),
                                                      total * kFirstColumnShare));
    plan.widths[0] = first;
    plan.groups = groupColumns(needs, total - first);
    for (const ColumnGroup& group : plan.groups) {
        std::vector<size_t> rest(group.columns.begin() + 1, group.columns.end());
        planGroup(needs, rest, total - first, plan.widths);
    }
    return plan;
}

}  // namespace report
