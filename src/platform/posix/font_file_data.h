// The bytes of a font as GetFontData gives them, read from the font's file.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "util/file.h"

namespace pdfbytes::platform::posix {

// Where face `index` of a collection starts, from the collection header; 0
// for a single font (or a header too short to say, which is then read as
// one).
struct CollectionPlace {
    bool isCollection = false;
    uint32_t memberOffset = 0;
};
CollectionPlace collectionPlace(std::span<const uint8_t> header, int index);

// Where a table lies in the file, from the offset table (and directory)
// that `directory` starts with; nothing when it lists no such table.
struct TableRecord {
    uint32_t offset = 0;
    uint32_t length = 0;
};
std::optional<TableRecord> findTableRecord(std::span<const uint8_t> directory, uint32_t tag);

class FontFileData {
  public:
    FontFileData(std::string path, int index);

    // GDI's contract: `tag` 0 is the selected font, counted from its own
    // offset table; kCollectionTag the whole collection file, refused for a
    // single font; any other tag that table of the selected font (its four
    // characters in memory order), refused when the font has none. Without
    // an area the size of the file (of the table, for a table). A read that
    // would run past the end of the file is refused rather than cut short
    // (a read past a table's end goes on in the file, as under GDI).
    int64_t read(uint32_t tag, uint32_t offset, std::span<uint8_t> out);

  private:
    bool open();
    std::optional<TableRecord> table(uint32_t tag);

    std::string path_;
    int index_;
    std::mutex mutex_;
    util::File file_;
    bool opened_ = false;
    int64_t fileSize_ = 0;
    CollectionPlace place_;
};

}  // namespace pdfbytes::platform::posix
