// Calling the shaping exports on vectors of units, and random Arabic text.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pdfbytes.h"

namespace arabic_test {

using Units = std::vector<uint16_t>;

struct Shaped {
    Units units;  // the first outCount units of dst
    Units whole;  // all of dst after the call
};

using ShapeExport = int32_t (*)(const uint16_t*, int32_t, uint16_t*, int32_t*);

inline Shaped call(ShapeExport shape, const Units& src, size_t room, uint16_t fill = 0xAAAA) {
    Units dst(room + 1, fill);  // one more unit to catch a write past the room
    int32_t outCount = static_cast<int32_t>(room);
    const int32_t result =
        shape(src.data(), static_cast<int32_t>(src.size()), dst.data(), &outCount);
    Shaped shaped;
    if (result != 0 || outCount < 0 || static_cast<size_t>(outCount) > room || dst.back() != fill) {
        shaped.units = {0xDEAD};
        return shaped;
    }
    dst.pop_back();
    shaped.units.assign(dst.begin(), dst.begin() + outCount);
    shaped.whole = dst;
    return shaped;
}

inline Units toFormsLtr(const Units& src) {
    return call(_arabic_toformsb_ltr, src, src.size()).units;
}
inline Units toFormsRtl(const Units& src) {
    return call(_arabic_toformsb_rtl, src, src.size()).units;
}
inline Units fromFormsLtr(const Units& src) {
    return call(_arabic_fromformsb_ltr, src, 2 * src.size()).units;
}
inline Units fromFormsRtl(const Units& src) {
    return call(_arabic_fromformsb_rtl, src, 2 * src.size()).units;
}

inline std::string hex(const Units& units) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint16_t u : units) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += digits[(u >> shift) & 15];
        }
        out += ' ';
    }
    return out;
}

// The letters with contextual forms, tatweel excluded.
inline Units tableLetters() {
    Units letters;
    for (uint16_t c = 0x0621; c <= 0x064A; ++c) {
        if (c <= 0x063A || c >= 0x0641) {
            letters.push_back(c);
        }
    }
    return letters;
}

inline Units randomText(std::mt19937& random, size_t length, const Units& pool) {
    Units text(length);
    for (auto& u : text) {
        u = pool[random() % pool.size()];
    }
    return text;
}

}  // namespace arabic_test
