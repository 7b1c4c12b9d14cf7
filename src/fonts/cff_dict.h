// A CFF DICT: operators, each behind its operands. Operands are kept both as
// numbers (for the offsets and counts the reader needs) and as the bytes
// they were written with, so a DICT written anew keeps every entry it does
// not change exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pdfbytes::fonts {

// Two-byte operators are 1200 + their second byte (12 30 is 1230).
namespace cff_op {
inline constexpr uint16_t kCharset = 15;
inline constexpr uint16_t kEncoding = 16;
inline constexpr uint16_t kCharStrings = 17;
inline constexpr uint16_t kPrivate = 18;
inline constexpr uint16_t kSubrs = 19;
inline constexpr uint16_t kStdHW = 10;
inline constexpr uint16_t kStdVW = 11;
inline constexpr uint16_t kCharstringType = 1206;
inline constexpr uint16_t kRos = 1230;
inline constexpr uint16_t kFdArray = 1236;
inline constexpr uint16_t kFdSelect = 1237;
}  // namespace cff_op

struct CffDictEntry {
    uint16_t op = 0;
    std::vector<double> operands;
    std::span<const uint8_t> encoded;  // the operand and operator bytes as read
};

class CffDict {
  public:
    // Nothing for a DICT that ends inside an entry, has more operands than
    // the format allows before one operator, or holds a byte that is neither.
    static std::optional<CffDict> parse(std::span<const uint8_t> bytes);

    const CffDictEntry* find(uint16_t op) const;
    // The integer operand `i` of `op`, or `fallback` when absent or not an
    // integer that fits 32 bits.
    int64_t integer(uint16_t op, size_t i, int64_t fallback) const;
    bool has(uint16_t op) const { return find(op) != nullptr; }

    const std::vector<CffDictEntry>& entries() const { return entries_; }

  private:
    std::vector<CffDictEntry> entries_;
};

// Writes a DICT: entries copied as they were, and operators given anew with
// integer operands in their five-byte form, so the size of a DICT does not
// depend on the offsets it carries.
class CffDictWriter {
  public:
    void copy(const CffDictEntry& entry);
    void put(uint16_t op, std::span<const int32_t> operands);
    const std::vector<uint8_t>& bytes() const { return out_; }

  private:
    std::vector<uint8_t> out_;
};

}  // namespace pdfbytes::fonts
