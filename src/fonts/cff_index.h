// The INDEX structure of a CFF table: a count, an offset size and count + 1
// offsets into the object data that follows. Nothing of an INDEX is copied
// when it is read: its items are views into the table, and an INDEX whose
// offsets leave the table or run backwards is refused whole, so every item
// handed out lies inside the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pdfbytes::fonts {

class CffIndex {
  public:
    // The INDEX at `position` of `table`; nothing when it does not fit.
    static std::optional<CffIndex> read(std::span<const uint8_t> table, size_t position);

    uint32_t count() const { return count_; }
    // Where the INDEX starts and the first byte behind it.
    size_t start() const { return start_; }
    size_t end() const { return end_; }
    // The bytes of the whole INDEX, as it stands in the table.
    std::span<const uint8_t> bytes() const { return table_.subspan(start_, end_ - start_); }

    // Item i (i < count()).
    std::span<const uint8_t> item(uint32_t i) const;

  private:
    size_t offsetAt(uint32_t i) const;

    std::span<const uint8_t> table_;
    size_t start_ = 0;
    size_t end_ = 0;
    uint32_t count_ = 0;
    uint8_t offSize_ = 0;
    size_t dataBase_ = 0;  // the byte before the object data: offsets count from it
};

// An INDEX written anew from its items, with the smallest offset size that
// holds them.
class CffIndexWriter {
  public:
    void add(std::span<const uint8_t> item);
    size_t size() const;
    void writeTo(std::vector<uint8_t>& out) const;

  private:
    std::vector<uint8_t> data_;
    std::vector<uint32_t> ends_;
};

}  // namespace pdfbytes::fonts
