#include "fonts/font_data.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "util/file.h"

namespace pdfbytes::fonts {

namespace {

constexpr uint8_t kCollectionMagic[4] = {'t', 't', 'c', 'f'};

bool startsWithCollectionMagic(std::span<const uint8_t> head) {
    return head.size() >= 4 && std::memcmp(head.data(), kCollectionMagic, 4) == 0;
}

}  // namespace

void FontData::useSelection(const platform::FontSelection& selection) {
    source_ = Source::Selection;
    selection_ = &selection;
}

void FontData::useFile(util::File& file) {
    source_ = Source::File;
    file_ = &file;
}

void FontData::useBytes(std::vector<uint8_t> bytes) {
    source_ = Source::Bytes;
    bytes_ = std::move(bytes);
    if (bytes_.size() > kMaxFontDataBytes) {
        bytes_.resize(kMaxFontDataBytes);
    }
}

void FontData::useView(std::span<const uint8_t> bytes) {
    source_ = Source::View;
    view_ = bytes.first(std::min(bytes.size(), kMaxFontDataBytes));
}

bool FontData::load() {
    bool collection = false;
    switch (source_) {
        case Source::Selection:
            collection = loadSelection();
            break;
        case Source::File:
            collection = loadFile();
            break;
        case Source::Bytes:
            collection = startsWithCollectionMagic(bytes_);
            break;
        case Source::View:
            return startsWithCollectionMagic(view_);
        case Source::None:
            bytes_.clear();
            break;
    }
    view_ = bytes_;
    return collection;
}

bool FontData::loadSelection() {
    bytes_.clear();
    uint8_t head[4] = {};
    bool collection = selection_->fontData(platform::kCollectionTag, 0, head) > 0 &&
                      startsWithCollectionMagic(head);
    uint32_t table = collection ? platform::kCollectionTag : 0;
    // The empty destination makes this a length query. It names the same table as the fetch below,
    // so the vector is sized for the data that arrives.
    int64_t size = selection_->fontData(table, 0, {});
    // The probe's answer stands even when no length comes back, so true can go together with empty
    // data.
    if (size <= 0) {
        return collection;
    }
    bytes_.resize(static_cast<size_t>(std::min<int64_t>(size, kMaxFontDataBytes)));
    int64_t got = selection_->fontData(table, 0, bytes_);
    if (got <= 0) {
        bytes_.clear();
    } else if (static_cast<size_t>(got) < bytes_.size()) {
        bytes_.resize(static_cast<size_t>(got));
    }
    return collection;
}

bool FontData::loadFile() {
    bytes_.clear();
    if (!file_ || !*file_) {
        return false;
    }
    auto size = file_->size();
    if (size && *size == 0) {
        // Some files that fail every read report no length: one read tells
        // them from an empty file, and leaves its error for the caller.
        uint8_t probe = 0;
        file_->read(std::span<uint8_t>(&probe, 1));
    }
    if (!size || *size <= 0 || !file_->seek(0)) {
        return false;
    }
    bytes_.resize(static_cast<size_t>(std::min<int64_t>(*size, kMaxFontDataBytes)));
    bytes_.resize(file_->read(bytes_));
    file_->seek(0);
    return startsWithCollectionMagic(bytes_);
}

std::vector<uint8_t> platformTable(const platform::FontSelection& selection, uint32_t tag,
                                   uint64_t maxBytes) {
    int64_t length = selection.fontData(tag, 0, {});
    if (length < 1 || static_cast<uint64_t>(length) > maxBytes) {
        return {};
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (selection.fontData(tag, 0, bytes) != length) {
        return {};
    }
    return bytes;
}

}  // namespace pdfbytes::fonts
