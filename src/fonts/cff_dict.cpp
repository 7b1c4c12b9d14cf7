/*
 * Turns the bytes of a DICT into entries and back into bytes. Parsing gathers operands until an
 * operator byte closes the entry, which then holds both the numbers and a view of its bytes.
 * Lookups go by operator, and the writer either appends an entry's old bytes or encodes integers
 * anew. The entries view the parsed bytes without owning them, so those bytes must outlive the
 * dictionary and any later copy of its entries.
 */
#include "fonts/cff_dict.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

namespace {

// The format's operand stack limit; a DICT that needs more is damaged.
constexpr size_t kMaxDictOperands = 48;
// Digits of a real number that are read; more change nothing a font needs.
constexpr int kMaxRealNibbles = 64;

constexpr uint8_t kEscape = 12;
constexpr uint8_t kShortInt = 28;
constexpr uint8_t kLongInt = 29;
constexpr uint8_t kReal = 30;

// A real operand: nibbles of digits, a point, exponent signs and a minus,
// ended by 0xF. Read without the C library so that no locale can change it.
std::optional<double> readReal(util::BigEndianReader& reader) {
    // Bytes E3 A7 5F read as minus, 3, point, 7, 5, end: the mantissa goes 3, 3.7, 3.75 and the
    // result is -3.75.
    double mantissa = 0;
    double scale = 1;
    bool negative = false, fraction = false, inExponent = false, exponentNegative = false;
    int exponent = 0;
    for (int i = 0; i < kMaxRealNibbles * 2; ++i) {
        uint8_t byte = reader.u8();
        if (reader.overran()) {
            return std::nullopt;
        }
        for (uint8_t nibble : {static_cast<uint8_t>(byte >> 4), static_cast<uint8_t>(byte & 0xF)}) {
            if (nibble <= 9) {
                if (inExponent) {
                    // The cap keeps a long exponent from overflowing the int; ten to the power
                    // 1000 is already beyond the range of a double.
                    exponent = std::min(exponent * 10 + nibble, 1000);
                } else if (fraction) {
                    scale /= 10;
                    mantissa += nibble * scale;
                } else {
                    mantissa = mantissa * 10 + nibble;
                }
            } else if (nibble == 0xA) {
                fraction = true;
            } else if (nibble == 0xB || nibble == 0xC) {
                inExponent = true;
                exponentNegative = nibble == 0xC;
            } else if (nibble == 0xE) {
                negative = true;
            } else if (nibble == 0xF) {
                double value = mantissa * std::pow(10.0, exponentNegative ? -exponent : exponent);
                return negative ? -value : value;
            } else {
                return std::nullopt;  // 0xD is reserved
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<CffDict> CffDict::parse(std::span<const uint8_t> bytes) {
    CffDict dict;
    util::BigEndianReader reader(bytes);
    CffDictEntry entry;
    size_t entryStart = 0;
    while (!reader.atEnd()) {
        uint8_t b0 = reader.u8();
        if (b0 <= 21) {
            entry.op = b0;
            if (b0 == kEscape) {
                entry.op = static_cast<uint16_t>(1200 + reader.u8());
            }
            if (reader.overran()) {
                return std::nullopt;
            }
            // The view runs from the first operand through the operator, so entryStart moves on
            // only once an operator has closed the entry.
            entry.encoded = bytes.subspan(entryStart, reader.position() - entryStart);
            dict.entries_.push_back(std::move(entry));
            entry = CffDictEntry();
            entryStart = reader.position();
            continue;
        }
        double value = 0;
        if (b0 == kShortInt) {
            value = reader.s16();
        } else if (b0 == kLongInt) {
            value = reader.s32();
        } else if (b0 == kReal) {
            auto real = readReal(reader);
            if (!real) {
                return std::nullopt;
            }
            value = *real;
        } else if (b0 >= 32 && b0 <= 246) {
            value = b0 - 139;
        } else if (b0 >= 247 && b0 <= 250) {
            // The two-byte forms carry on where the one-byte form stops at 107: 247 with 0 gives
            // 108, and 250 with 255 gives 1131. The next branch mirrors this from -108 down to
            // -1131.
            value = (b0 - 247) * 256 + reader.u8() + 108;
        } else if (b0 >= 251 && b0 <= 254) {
            value = -(b0 - 251) * 256 - reader.u8() - 108;
        } else {
            return std::nullopt;  // 22-27, 31 and 255 are reserved
        }
        // One check behind all the branches covers their reads, so a number cut off by the end of
        // the DICT is never stored.
        if (reader.overran() || entry.operands.size() >= kMaxDictOperands) {
            return std::nullopt;
        }
        entry.operands.push_back(value);
    }
    if (!entry.operands.empty()) {
        return std::nullopt;  // operands that no operator takes
    }
    return dict;
}

const CffDictEntry* CffDict::find(uint16_t op) const {
    // When an operator is repeated, its first entry wins.
    for (const CffDictEntry& entry : entries_) {
        if (entry.op == op) {
            return &entry;
        }
    }
    return nullptr;
}

int64_t CffDict::integer(uint16_t op, size_t i, int64_t fallback) const {
    const CffDictEntry* entry = find(op);
    if (!entry || i >= entry->operands.size()) {
        return fallback;
    }
    double value = entry->operands[i];
    // The range test is negated so that NaN fails it as well, and it keeps the cast below well
    // defined. A value of 12.5 is in range but differs from its floor, so it gives the fallback.
    if (!(value >= INT32_MIN && value <= INT32_MAX) || value != std::floor(value)) {
        return fallback;
    }
    return static_cast<int64_t>(value);
}

void CffDictWriter::copy(const CffDictEntry& entry) {
    out_.insert(out_.end(), entry.encoded.begin(), entry.encoded.end());
}

void CffDictWriter::put(uint16_t op, std::span<const int32_t> operands) {
    for (int32_t value : operands) {
        // Shifting the unsigned bits writes negative values in two's complement: -2 becomes 29,
        // FF, FF, FF, FE.
        auto bits = static_cast<uint32_t>(value);
        out_.push_back(kLongInt);
        for (int shift = 24; shift >= 0; shift -= 8) {
            out_.push_back(static_cast<uint8_t>(bits >> shift));
        }
    }
    // Undoes the numbering that parse() applies: 1237 is written as 12, then 37.
    if (op >= 1200) {
        out_.push_back(kEscape);
        out_.push_back(static_cast<uint8_t>(op - 1200));
    } else {
        out_.push_back(static_cast<uint8_t>(op));
    }
}

}  // namespace pdfbytes::fonts
