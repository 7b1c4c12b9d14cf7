// The report tool's bidirectional ordering on any UTF-16 text: the
// paragraph rule gives one direction, every unit gets a level from the
// paragraph's own up to 2, and the runs drawn from left to right hold every
// unit of the line once, each run reversed exactly when its level is odd.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bidi_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string line(size / 2, u' ');
    for (size_t i = 0; i < line.size(); ++i) {
        line[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    bool rightToLeft = report::runsRightToLeft(line);
    std::vector<uint8_t> levels = report::lineLevels(line, rightToLeft);
    if (levels.size() != line.size()) {
        std::abort();
    }
    for (uint8_t level : levels) {
        if (level > 2 || level < (rightToLeft ? 1 : 0)) {
            std::abort();
        }
    }
    std::vector<bool> seen(line.size(), false);
    for (const report::VisualRun& run : report::visualRuns(levels)) {
        if (run.count == 0 || run.first + run.count > line.size()) {
            std::abort();
        }
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            if (seen[i] || (levels[i] % 2 == 1) != run.rightToLeft) {
                std::abort();
            }
            seen[i] = true;
        }
    }
    for (bool drawn : seen) {
        if (!drawn) {
            std::abort();
        }
    }
    return 0;
}
