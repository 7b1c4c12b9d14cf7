#include "bidi_levels.h"

#include <algorithm>

#include "bidi_class.h"

namespace report {

namespace {

using enum BidiClass;

bool startsIsolate(BidiClass type) {
    return type == LRI || type == RLI || type == FSI;
}

bool isNeutralOrIsolate(BidiClass type) {
    return type == B || type == S || type == WS || type == ON || startsIsolate(type) || type == PDI;
}

bool isStrong(BidiClass type) {
    return type == L || type == R || type == AL;
}

// Numbers count as right to left among neutrals.
BidiClass directionOf(BidiClass type) {
    return type == L ? L : R;
}

// Marks take the type of what they mark; so do the formatting characters,
// which the algorithm would remove.
void resolveMarks(std::vector<BidiClass>& types, BidiClass sos) {
    BidiClass previous = sos;
    for (BidiClass& type : types) {
        if (type == NSM || type == BN) {
            type = startsIsolate(previous) || previous == PDI ? ON : previous;
        }
        previous = type;
    }
}

// European numbers after Arabic letters are Arabic numbers; Arabic letters
// are then right to left.
void resolveArabicContext(std::vector<BidiClass>& types, BidiClass sos) {
    BidiClass strong = sos;
    for (BidiClass& type : types) {
        if (isStrong(type)) {
            strong = type;
        } else if (type == EN && strong == AL) {
            type = AN;
        }
    }
    std::replace(types.begin(), types.end(), AL, R);
}

// A single separator between two numbers of one kind joins them; currency
// and percent signs beside European numbers join them too; other
// separators and terminators are neutral.
void resolveSeparators(std::vector<BidiClass>& types) {
    std::vector<BidiClass> before = types;
    for (size_t i = 1; i + 1 < types.size(); ++i) {
        BidiClass left = before[i - 1];
        BidiClass right = before[i + 1];
        if (before[i] == ES && left == EN && right == EN) {
            types[i] = EN;
        } else if (before[i] == CS && left == right && (left == EN || left == AN)) {
            types[i] = left;
        }
    }
    for (size_t i = 0; i < types.size();) {
        if (types[i] != ET) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < types.size() && types[end] == ET) {
            ++end;
        }
        bool nextToNumber =
            (i > 0 && types[i - 1] == EN) || (end < types.size() && types[end] == EN);
        std::fill(types.begin() + static_cast<std::ptrdiff_t>(i),
                  types.begin() + static_cast<std::ptrdiff_t>(end), nextToNumber ? EN : ON);
        i = end;
    }
    for (BidiClass& type : types) {
        if (type == ES || type == CS) {
            type = ON;
        }
    }
}

// European numbers in left-to-right text are left to right.
void resolveLatinNumbers(std::vector<BidiClass>& types, BidiClass sos) {
    BidiClass strong = sos;
    for (BidiClass& type : types) {
        if (type == L || type == R) {
            strong = type;
        } else if (type == EN && strong == L) {
            type = L;
        }
    }
}

// Neutrals between two characters of one direction take it; the others
// take the paragraph's.
void resolveNeutrals(std::vector<BidiClass>& types, BidiClass sos) {
    for (size_t i = 0; i < types.size();) {
        if (!isNeutralOrIsolate(types[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < types.size() && isNeutralOrIsolate(types[end])) {
            ++end;
        }
        BidiClass before = i > 0 ? directionOf(types[i - 1]) : sos;
        BidiClass after = end < types.size() ? directionOf(types[end]) : sos;
        std::fill(types.begin() + static_cast<std::ptrdiff_t>(i),
                  types.begin() + static_cast<std::ptrdiff_t>(end), before == after ? before : sos);
        i = end;
    }
}

uint8_t levelOf(BidiClass type, uint8_t base) {
    if (base == 0) {
        return type == R ? 1 : type == L ? 0 : 2;
    }
    return type == R ? 1 : 2;
}

bool endsAtBase(BidiClass original) {
    return original == WS || startsIsolate(original) || original == PDI || original == BN;
}

struct LevelRun {
    size_t first = 0;
    size_t count = 0;
    uint8_t level = 0;
};

}  // namespace

bool runsRightToLeft(std::u16string_view paragraph) {
    int isolates = 0;
    for (char16_t unit : paragraph) {
        BidiClass type = bidiClassOf(unit);
        if (startsIsolate(type)) {
            ++isolates;
        } else if (type == PDI) {
            isolates = std::max(0, isolates - 1);
        } else if (isolates == 0 && isStrong(type)) {
            return type != L;
        }
    }
    return false;
}

std::vector<uint8_t> lineLevels(std::u16string_view line, bool rightToLeft) {
    std::vector<BidiClass> original(line.size());
    std::transform(line.begin(), line.end(), original.begin(), bidiClassOf);
    BidiClass sos = rightToLeft ? R : L;
    std::vector<BidiClass> types = original;
    resolveMarks(types, sos);
    resolveArabicContext(types, sos);
    resolveSeparators(types);
    resolveLatinNumbers(types, sos);
    resolveNeutrals(types, sos);
    uint8_t base = rightToLeft ? 1 : 0;
    std::vector<uint8_t> levels(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        levels[i] = levelOf(types[i], base);
    }
    // Separators, and the white space before them and at the line's end,
    // stand at the paragraph's level.
    bool trailing = true;
    for (size_t i = line.size(); i-- > 0;) {
        if (original[i] == S || original[i] == B) {
            levels[i] = base;
            trailing = true;
        } else if (trailing && endsAtBase(original[i])) {
            levels[i] = base;
        } else {
            trailing = false;
        }
    }
    return levels;
}

std::vector<VisualRun> visualRuns(const std::vector<uint8_t>& levels) {
    std::vector<LevelRun> runs;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (runs.empty() || runs.back().level != levels[i]) {
            runs.push_back({i, 0, levels[i]});
        }
        ++runs.back().count;
    }
    uint8_t highest = 0;
    uint8_t lowestOdd = 0xFF;
    for (const LevelRun& run : runs) {
        highest = std::max(highest, run.level);
        if (run.level % 2 == 1) {
            lowestOdd = std::min(lowestOdd, run.level);
        }
    }
    // From the highest level down to the lowest odd one, every stretch of
    // runs at that level or above is reversed.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].level >= level) {
                ++end;
            }
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    std::vector<VisualRun> out;
    for (const LevelRun& run : runs) {
        out.push_back({run.first, run.count, run.level % 2 == 1});
    }
    return out;
}

}  // namespace report
