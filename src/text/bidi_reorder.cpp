#include "text/bidi_reorder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "text/bidi_classes.h"

namespace pdfbytes::text {
namespace {

constexpr std::array<uint8_t, 256> makeMirrors() {
    std::array<uint8_t, 256> mirror{};
    for (int b = 0; b < 256; ++b) {
        mirror[b] = static_cast<uint8_t>(b);
    }
    constexpr std::pair<uint8_t, uint8_t> kPairs[] = {{'(', ')'}, {'<', '>'}, {'[', ']'}};
    for (auto [open, close] : kPairs) {
        mirror[open] = close;
        mirror[close] = open;
    }
    return mirror;
}

constexpr std::array<uint8_t, 256> kMirror = makeMirrors();

bool isNeutral(uint8_t cls) {
    return cls == kBidiNumberNeutral || cls == kBidiNeutral;
}

bool isRight(uint8_t resolved) {
    return (resolved & kBidiDirectionMask) == kBidiRight;
}

// One class per byte, then the paragraph direction: Right as soon as any
// byte is Right.
std::vector<uint8_t> classify(std::span<const uint8_t> src, const BidiTables& tables) {
    std::vector<uint8_t> classes(src.size() + 1);
    bool anyRight = false;
    for (size_t i = 0; i < src.size(); ++i) {
        classes[i] = tables.classOf[src[i]];
        anyRight |= classes[i] == kBidiRight;
    }
    classes[src.size()] = anyRight ? kBidiRight : kBidiLeft;
    return classes;
}

// Turns every class into a direction (plus the number flag). A neutral run
// keeps the direction before it when a digit or the same direction follows,
// and becomes Left between two different directions.
void resolve(std::span<const uint8_t> src, std::span<uint8_t> classes, const BidiTables& tables) {
    const size_t n = src.size();
    uint8_t prev = classes[n];
    size_t i = 0;
    while (i < n) {
        const uint8_t cls = classes[i];
        if (cls & kBidiNumberFlag) {
            classes[i++] = static_cast<uint8_t>(prev | kBidiNumberFlag);
            continue;
        }
        if (!isNeutral(cls)) {
            prev = cls;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && isNeutral(classes[end])) {
            ++end;
        }
        const uint8_t stop = classes[end];  // the paragraph direction past the text
        const uint8_t direction = (stop & kBidiNumberFlag) || stop == prev ? prev : kBidiLeft;
        // Only a lone separator with digits on both sides joins them.
        const bool joins = end == i + 1 && i > 0 && (classes[i - 1] & kBidiNumberFlag) &&
                           (stop & kBidiNumberFlag) && cls == kBidiNumberNeutral &&
                           tables.joinsNumbers[src[i]];
        std::fill(classes.begin() + i, classes.begin() + end, direction);
        if (joins) {
            classes[i] |= kBidiNumberFlag;
        }
        prev = direction;
        i = end;
    }
}

// Both ends of each maximal run of number bytes from a to b are linked:
// links[a] = b, links[b] = a. Only run ends are ever read, so the bytes in
// between are left unset.
std::unique_ptr<int32_t[]> linkNumberRuns(std::span<const uint8_t> resolved) {
    auto links = std::make_unique_for_overwrite<int32_t[]>(resolved.size());
    size_t i = 0;
    while (i < resolved.size()) {
        if (!(resolved[i] & kBidiNumberFlag)) {
            ++i;
            continue;
        }
        const size_t first = i;
        while (i < resolved.size() && (resolved[i] & kBidiNumberFlag)) {
            ++i;
        }
        links[first] = static_cast<int32_t>(i - 1);
        links[i - 1] = static_cast<int32_t>(first);
    }
    return links;
}

struct ResolvedLine {
    std::span<const uint8_t> src;
    std::span<const uint8_t> classes;
    const int32_t* links;
};

// Emits src[first..last] backwards, numbers forwards. A number run never
// crosses a change of direction (its bytes all take the direction before
// it), so the walk meets each run inside the range at its last byte.
uint8_t* emitReversed(const ResolvedLine& line, size_t first, size_t last, uint8_t* out) {
    size_t pos = last + 1;
    while (pos > first) {
        const size_t at = pos - 1;
        if (line.classes[at] & kBidiNumberFlag) {
            const size_t numberStart = static_cast<size_t>(line.links[at]);
            out = std::copy(line.src.begin() + numberStart, line.src.begin() + at + 1, out);
            pos = numberStart;
        } else {
            *out++ = kMirror[line.src[at]];
            pos = at;
        }
    }
    return out;
}

}  // namespace

size_t reorderBidiLine(std::span<const uint8_t> src, uint8_t* dst, int32_t codePage) {
    const BidiTables* tables = bidiTablesFor(codePage);
    if (!tables) {
        std::copy(src.begin(), src.end(), dst);
        return src.size();
    }
    std::vector<uint8_t> classes = classify(src, *tables);
    resolve(src, classes, *tables);
    const std::span<const uint8_t> resolved(classes.data(), src.size());
    const std::unique_ptr<int32_t[]> links = linkNumberRuns(resolved);
    const ResolvedLine line{src, resolved, links.get()};

    uint8_t* out = dst;
    size_t i = 0;
    while (i < src.size()) {
        if (!isRight(resolved[i])) {
            *out++ = src[i++];
            continue;
        }
        const size_t first = i;
        while (i < src.size() && isRight(resolved[i])) {
            ++i;
        }
        out = emitReversed(line, first, i - 1, out);
    }
    return src.size();
}

}  // namespace pdfbytes::text
