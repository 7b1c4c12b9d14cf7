#include "platform/posix/font_file_data.h"

#include <array>
#include <vector>

#include "platform/platform.h"
#include "util/byte_reader.h"

namespace pdfbytes::platform::posix {

namespace {

constexpr uint32_t kCollectionSignature = 0x74746366;  // "ttcf" as the file spells it
constexpr size_t kCollectionHeaderSize = 12;
constexpr size_t kOffsetSize = 4;
constexpr size_t kOffsetTableSize = 12;
constexpr size_t kTableRecordSize = 16;

// The platform's tag holds the four characters in memory order; the file's
// directory holds them big-endian.
uint32_t fileOrderTag(uint32_t tag) {
    return (tag >> 24) | ((tag >> 8) & 0xFF00u) | ((tag << 8) & 0xFF0000u) | (tag << 24);
}

}  // namespace

CollectionPlace collectionPlace(std::span<const uint8_t> header, int index) {
    util::ByteReader<util::Endian::Big> reader(header);
    CollectionPlace out;
    if (reader.u32() != kCollectionSignature) {
        return out;
    }
    reader.u32();  // version
    uint32_t count = reader.u32();
    if (reader.overran() || index < 0 || static_cast<uint32_t>(index) >= count) {
        return out;
    }
    // The offsets follow the 12-byte header, four bytes each, so face 2 has its entry at byte 20.
    reader.seek(kCollectionHeaderSize + kOffsetSize * static_cast<size_t>(index));
    uint32_t offset = reader.u32();
    if (reader.overran()) {
        return out;
    }
    out.isCollection = true;
    out.memberOffset = offset;
    return out;
}

std::optional<TableRecord> findTableRecord(std::span<const uint8_t> directory, uint32_t tag) {
    util::ByteReader<util::Endian::Big> reader(directory);
    if (!reader.contains(0, kOffsetTableSize)) {
        return std::nullopt;
    }
    uint16_t count = reader.u16At(4);
    for (size_t i = 0; i < count; ++i) {
        size_t at = kOffsetTableSize + kTableRecordSize * i;
        if (!reader.contains(at, kTableRecordSize)) {
            break;
        }
        if (reader.u32At(at) == tag) {
            return TableRecord{reader.u32At(at + 8), reader.u32At(at + 12)};
        }
    }
    return std::nullopt;
}

FontFileData::FontFileData(std::string path, int index) : path_(std::move(path)), index_(index) {}

// Runs with the mutex held by read. The outcome is remembered, so a file that failed to open is
// not tried again.
bool FontFileData::open() {
    if (opened_) {
        return static_cast<bool>(file_);
    }
    opened_ = true;
    file_ = util::File::open(path_.c_str(), "rb");
    if (!file_) {
        return false;
    }
    auto size = file_.size();
    if (!size) {
        file_ = util::File();
        return false;
    }
    fileSize_ = *size;
    // Just enough is read to include this face's entry: 24 bytes for face 2. A shorter file is
    // passed on at its real length.
    size_t headerSize = kCollectionHeaderSize + kOffsetSize * (static_cast<size_t>(index_) + 1);
    std::vector<uint8_t> header(headerSize);
    size_t got = file_.seek(0) ? file_.read(header) : 0;
    header.resize(got);
    place_ = collectionPlace(header, index_);
    if (place_.memberOffset > fileSize_) {
        place_ = CollectionPlace{};
    }
    return true;
}

int64_t FontFileData::read(uint32_t tag, uint32_t offset, std::span<uint8_t> out) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!open()) {
        return kFontDataError;
    }
    int64_t base = 0;
    if (tag == kCollectionTag) {
        if (!place_.isCollection) {
            return kFontDataError;
        }
    } else if (tag == 0) {
        base = place_.memberOffset;
    } else {
        std::optional<TableRecord> record = table(fileOrderTag(tag));
        if (!record || int64_t{record->offset} + record->length > fileSize_) {
            return kFontDataError;
        }
        if (out.empty()) {
            return record->length;
        }
        // As GDI reads a table: from its start on, refused only past the
        // end of the file, not of the table.
        base = record->offset;
    }
    // The size answers for the whole file, whichever member is selected and
    // whatever the offset, as GDI answers it.
    if (out.empty()) {
        return fileSize_;
    }
    int64_t start = base + offset;
    if (start + static_cast<int64_t>(out.size()) > fileSize_ || !file_.seek(start)) {
        return kFontDataError;
    }
    size_t got = file_.read(out);
    return got == out.size() ? static_cast<int64_t>(got) : kFontDataError;
}

// The selected font's directory, read whole: it is small, and the count
// read from it bounds what is read.
std::optional<TableRecord> FontFileData::table(uint32_t tag) {
    std::vector<uint8_t> head(kOffsetTableSize);
    if (!file_.seek(place_.memberOffset) || file_.read(head) != head.size()) {
        return std::nullopt;
    }
    size_t count = size_t{head[4]} << 8 | head[5];
    std::vector<uint8_t> directory(kOffsetTableSize + kTableRecordSize * count);
    if (!file_.seek(place_.memberOffset)) {
        return std::nullopt;
    }
    directory.resize(file_.read(directory));
    return findTableRecord(directory, tag);
}

}  // namespace pdfbytes::platform::posix
