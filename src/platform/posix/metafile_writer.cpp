#include "platform/posix/metafile_writer.h"

#include <span>

#include "util/byte_writer.h"

namespace pdfbytes::platform {

namespace {

using util::LittleEndianWriter;

// Sizes are counted in 16-bit words throughout the format.
constexpr uint32_t kHeaderWords = 9;
constexpr uint32_t kEndRecordWords = 3;
constexpr uint16_t kMemoryMetafile = 1;  // what the platform's recorder stores, on disk too
constexpr uint16_t kVersion300 = 0x0300;
constexpr uint16_t kEndRecord = 0x0000;
constexpr uint16_t kDibStretchBlt = 0x0b41;
constexpr uint32_t kSrcCopy = 0x00cc0020;
constexpr uint32_t kBitFields = 3;

// Record size word, function, raster operation, eight coordinates; then the
// 40-byte info header and three colour masks in front of the pixels.
constexpr uint32_t kCopyPrefixBytes = 6 + 4 + 16;
constexpr uint32_t kDibHeaderBytes = 40 + 12;

uint64_t copyRecordWords(const LoadedBitmap& bitmap) {
    return (kCopyPrefixBytes + kDibHeaderBytes + uint64_t(bitmap.pixels.size())) / 2;
}

void header(LittleEndianWriter& w, uint64_t totalWords, uint64_t largestRecordWords) {
    w.u16(kMemoryMetafile);
    w.u16(kHeaderWords);
    w.u16(kVersion300);
    w.u32(static_cast<uint32_t>(totalWords));
    w.u16(0);  // objects: the copy creates none
    w.u32(static_cast<uint32_t>(largestRecordWords));
    w.u16(0);
}

void copyRecordPrefix(LittleEndianWriter& w, const LoadedBitmap& bitmap) {
    const auto width = static_cast<uint16_t>(bitmap.width);
    const auto height = static_cast<uint16_t>(bitmap.height);
    w.u32(static_cast<uint32_t>(copyRecordWords(bitmap)));
    w.u16(kDibStretchBlt);
    w.u32(kSrcCopy);
    for (uint16_t v : {height, width, uint16_t(0), uint16_t(0),     // source: size, then y, x
                       height, width, uint16_t(0), uint16_t(0)}) {  // destination
        w.u16(v);
    }
    w.u32(40);
    w.u32(static_cast<uint32_t>(bitmap.width));
    w.u32(static_cast<uint32_t>(bitmap.height));  // positive: rows bottom-up
    w.u16(1);
    w.u16(32);
    w.u32(kBitFields);
    w.u32(static_cast<uint32_t>(bitmap.pixels.size()));
    for (int i = 0; i < 4; ++i) {
        w.u32(0);  // resolution, colours used, colours important
    }
    w.u32(0x00ff0000);
    w.u32(0x0000ff00);
    w.u32(0x000000ff);
}

void endRecord(LittleEndianWriter& w) {
    w.u32(kEndRecordWords);
    w.u16(kEndRecord);
}

// Everything but the pixels, which go out from the bitmap's own buffer.
struct Pieces {
    LittleEndianWriter head;
    LittleEndianWriter tail;
};

Pieces pieces(const LoadedBitmap* bitmap) {
    Pieces p;
    uint64_t copyWords = bitmap ? copyRecordWords(*bitmap) : 0;
    uint64_t largest = copyWords > kEndRecordWords ? copyWords : kEndRecordWords;
    header(p.head, kHeaderWords + copyWords + kEndRecordWords, largest);
    if (bitmap) {
        copyRecordPrefix(p.head, *bitmap);
    }
    endRecord(p.tail);
    return p;
}

}  // namespace

bool writeBitmapMetafile(util::File& out, const LoadedBitmap* bitmap) {
    Pieces p = pieces(bitmap);
    bool ok = out.write(p.head.bytes());
    if (ok && bitmap) {
        ok = out.write(bitmap->pixels);
    }
    return ok && out.write(p.tail.bytes());
}

}  // namespace pdfbytes::platform
