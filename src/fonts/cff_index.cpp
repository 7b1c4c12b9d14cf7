/*
 * Reads and writes the CFF INDEX, a counted array of byte strings found through a table of
 * offsets. Reading checks every offset once, and the later item lookups rely on that without
 * checking again. The writer collects items and their end positions, and picks the offset width
 * only when its size is asked for or it is written.
 */
#include "fonts/cff_index.h"

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kCountBytes = 2;

// The fewest bytes that hold the value, up to four: 255 takes one, 256 takes two and 65536 takes
// three.
uint8_t offsetSizeFor(size_t largest) {
    uint8_t size = 1;
    while (size < 4 && largest >= (size_t{1} << (8 * size))) {
        ++size;
    }
    return size;
}

}  // namespace

std::optional<CffIndex> CffIndex::read(std::span<const uint8_t> table, size_t position) {
    util::BigEndianReader reader(table, position);
    CffIndex index;
    index.table_ = table;
    index.start_ = position;
    index.count_ = reader.u16();
    if (reader.overran()) {
        return std::nullopt;
    }
    // An empty INDEX is its count alone, with no offset size or offsets behind it.
    if (index.count_ == 0) {
        index.end_ = position + kCountBytes;
        return index;
    }
    index.offSize_ = reader.u8();
    if (reader.overran() || index.offSize_ < 1 || index.offSize_ > 4) {
        return std::nullopt;
    }
    size_t offsetsAt = position + kCountBytes + 1;
    size_t offsetBytes = (size_t{index.count_} + 1) * index.offSize_;
    if (!reader.contains(offsetsAt, offsetBytes)) {
        return std::nullopt;
    }
    // Offsets count from 1, so the base is the byte before the data. At position 100 with two
    // items and one-byte offsets 1, 4, 9, the base is 105, item 0 fills 106 to 108, and the end is
    // 114.
    index.dataBase_ = offsetsAt + offsetBytes - 1;
    // Offsets start at 1 and never decrease; the last one ends the INDEX.
    size_t previous = 1;
    if (index.offsetAt(0) != 1) {
        return std::nullopt;
    }
    // The order checked here keeps the subtraction in item() from wrapping, and lets the last
    // offset alone bound all the data.
    for (uint32_t i = 1; i <= index.count_; ++i) {
        size_t offset = index.offsetAt(i);
        if (offset < previous) {
            return std::nullopt;
        }
        previous = offset;
    }
    if (!reader.contains(index.dataBase_ + 1, previous - 1)) {
        return std::nullopt;
    }
    index.end_ = index.dataBase_ + previous;
    return index;
}

size_t CffIndex::offsetAt(uint32_t i) const {
    util::BigEndianReader reader(table_, start_ + kCountBytes + 1 + size_t{i} * offSize_);
    size_t value = 0;
    for (uint8_t k = 0; k < offSize_; ++k) {
        value = value << 8 | reader.u8();
    }
    return value;
}

std::span<const uint8_t> CffIndex::item(uint32_t i) const {
    // The result looks the same as that of an item with no bytes.
    if (i >= count_) {
        return {};
    }
    size_t from = offsetAt(i);
    size_t to = offsetAt(i + 1);
    return table_.subspan(dataBase_ + from, to - from);
}

void CffIndexWriter::add(std::span<const uint8_t> item) {
    data_.insert(data_.end(), item.begin(), item.end());
    ends_.push_back(static_cast<uint32_t>(data_.size()));
}

size_t CffIndexWriter::size() const {
    if (ends_.empty()) {
        return kCountBytes;
    }
    // Must agree with writeTo(): items of 3 and 5 bytes take 3 + 3 + 8 = 14 bytes.
    return kCountBytes + 1 + (ends_.size() + 1) * offsetSizeFor(data_.size() + 1) + data_.size();
}

void CffIndexWriter::writeTo(std::vector<uint8_t>& out) const {
    out.push_back(static_cast<uint8_t>(ends_.size() >> 8));
    out.push_back(static_cast<uint8_t>(ends_.size()));
    if (ends_.empty()) {
        return;
    }
    uint8_t offSize = offsetSizeFor(data_.size() + 1);
    out.push_back(offSize);
    auto put = [&](size_t offset) {
        for (int k = offSize - 1; k >= 0; --k) {
            out.push_back(static_cast<uint8_t>(offset >> (8 * k)));
        }
    };
    // There is one offset more than there are items. Ends 3 and 8 are written as 1, 4, 9.
    put(1);
    for (uint32_t end : ends_) {
        put(size_t{end} + 1);
    }
    out.insert(out.end(), data_.begin(), data_.end());
}

}  // namespace pdfbytes::fonts
