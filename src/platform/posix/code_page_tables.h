// The conversion tables of the code pages the Linux layer provides, each
// built once, on first use, and then walked byte by byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pdfbytes::platform::codepages {

// Collects the UTF-16 units of a conversion: writes while there is room and
// counts everything, so one walk answers both "how many" and "convert".
class UnitSink {
  public:
    explicit UnitSink(std::span<char16_t> out) : out_(out) {}

    void put(char16_t unit) {
        if (count_ < out_.size()) {
            out_[count_] = unit;
        }
        ++count_;
    }

    // Room for the next n units, counted as written; empty when they do not
    // all fit (or when only counting).
    std::span<char16_t> take(size_t n) {
        std::span<char16_t> room;
        if (n <= out_.size() - std::min(count_, out_.size())) {
            room = out_.subspan(count_, n);
        }
        count_ += n;
        return room;
    }

    size_t count() const { return count_; }

  private:
    std::span<char16_t> out_;
    size_t count_ = 0;
};

// One unit per byte.
struct SingleByteTable {
    std::array<char16_t, 256> units{};
};

// Lead bytes (all of them 0x80 or above) take the next byte as their trail;
// every other byte stands alone.
struct DoubleByteTable {
    static constexpr unsigned kFirstLead = 0x80;

    std::array<char16_t, 256> single{};  // a lead byte here: what it gives with no trail
    std::array<bool, 256> isLead{};
    std::vector<char16_t> pairs = std::vector<char16_t>((256 - kFirstLead) * 256);

    char16_t& pair(unsigned lead, unsigned trail) {
        return pairs[(lead - kFirstLead) * 256 + trail];
    }
    char16_t pair(unsigned lead, unsigned trail) const {
        return pairs[(lead - kFirstLead) * 256 + trail];
    }
};

// Null when the code page is not one of that kind or its table cannot be built.
const SingleByteTable* singleByteTable(uint32_t codePage);
const DoubleByteTable* doubleByteTable(uint32_t codePage);

// Builders, called once per code page by the lookups above.
bool buildSingleByteTable(uint32_t codePage, SingleByteTable& table);
bool buildIcuDoubleByteTable(uint32_t codePage, DoubleByteTable& table);
bool buildJohabTable(DoubleByteTable& table);

inline std::span<const uint8_t> asUnsigned(std::span<const char> bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

void decodeSingleByte(const SingleByteTable& table, std::span<const char> bytes, UnitSink& sink);
void decodeDoubleByte(const DoubleByteTable& table, std::span<const char> bytes, UnitSink& sink);
void decodeUtf8(std::span<const char> bytes, UnitSink& sink);

// Bytes that a code page leaves undefined: Windows gives the bytes below
// 0xA0 as the C1 control of the same value and numbers the others, in byte
// order, into a block of the private use area that is fixed per code page.
class UndefinedByteNumbering {
  public:
    explicit UndefinedByteNumbering(char16_t privateUseBase) : next_(privateUseBase) {}
    char16_t unitFor(unsigned byte) { return byte < 0xa0 ? static_cast<char16_t>(byte) : next_++; }

  private:
    char16_t next_;
};

}  // namespace pdfbytes::platform::codepages
