// The bytes of the font that a ParsedFont reads, fetched once from their
// source: the font selected into the measurement context, an open font file
// or a buffer. Offsets inside a collection count from the start of the
// collection file, so a member is loaded as the whole collection.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "util/byte_reader.h"

namespace pdfbytes::platform {
class FontSelection;
}
namespace pdfbytes::util {
class File;
}

namespace pdfbytes::fonts {

// More than any font offset can address is never loaded.
inline constexpr size_t kMaxFontDataBytes = size_t{1} << 30;

class FontData {
  public:
    FontData() = default;
    // A copy views its own bytes, unless both view the caller's.
    FontData(const FontData& other) { *this = other; }
    FontData& operator=(const FontData& other) {
        if (this != &other) {
            source_ = other.source_;
            selection_ = other.selection_;
            file_ = other.file_;
            bytes_ = other.bytes_;
            view_ = source_ == Source::View ? other.view_ : std::span<const uint8_t>(bytes_);
        }
        return *this;
    }
    FontData(FontData&& other) noexcept { *this = std::move(other); }
    FontData& operator=(FontData&& other) noexcept {
        source_ = other.source_;
        selection_ = other.selection_;
        file_ = other.file_;
        bytes_ = std::move(other.bytes_);
        view_ = source_ == Source::View ? other.view_ : std::span<const uint8_t>(bytes_);
        return *this;
    }

    void useSelection(const platform::FontSelection& selection);
    void useFile(util::File& file);
    void useBytes(std::vector<uint8_t> bytes);
    // Bytes the caller keeps alive and unchanged while the data is used.
    void useView(std::span<const uint8_t> bytes);

    // Probes for a collection ("ttcf" in the first four bytes, which the
    // platform refuses to give for a single font) and loads the data. True
    // for a collection. Data that cannot be fetched is left empty: every
    // read then gives zeros.
    bool load();

    std::span<const uint8_t> bytes() const { return view_; }
    size_t size() const { return view_.size(); }
    // The bytes of [offset, offset + length) that the data holds.
    std::span<const uint8_t> range(size_t offset, size_t length) const {
        if (offset >= view_.size()) {
            return {};
        }
        return view_.subspan(offset, std::min(length, view_.size() - offset));
    }
    util::BigEndianReader reader(size_t position = 0) const {
        return util::BigEndianReader(view_, position);
    }

  private:
    bool loadSelection();
    bool loadFile();

    enum class Source { None, Selection, File, Bytes, View };
    Source source_ = Source::None;
    const platform::FontSelection* selection_ = nullptr;
    util::File* file_ = nullptr;
    std::vector<uint8_t> bytes_;
    std::span<const uint8_t> view_;  // bytes_, or the caller's bytes
};

// A table of the selected font (tag 0: the whole font file) as the platform
// gives it, whole; empty when it gives no length, more than `maxBytes`, or
// fewer bytes than it announced.
std::vector<uint8_t> platformTable(const platform::FontSelection& selection, uint32_t tag,
                                   uint64_t maxBytes);

}  // namespace pdfbytes::fonts
