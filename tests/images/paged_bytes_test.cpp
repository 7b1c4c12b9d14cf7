// The file-backed reader of the picture walks against the in-memory one over
// the same bytes: every value, the flag past the end and the pieces of a
// range agree, across window boundaries and at the end of the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/byte_reader.h"
#include "util/paged_bytes.h"

namespace pdfbytes::testing {
namespace {

using util::PagedBytes;
using Bytes = std::vector<uint8_t>;

constexpr size_t kWindow = PagedBytes::kWindowSize;

Bytes randomBytes(size_t size) {
    std::mt19937 random(17);
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

PagedBytes pagedFile(const std::string& path, const Bytes& bytes, size_t claimedSize) {
    writeFile(path, bytes);
    return PagedBytes(util::File::open(path.c_str(), "rb"), claimedSize);
}

// More windows than the cache holds, and a size that is no multiple of one.
const Bytes& sample() {
    static const Bytes bytes = randomBytes(PagedBytes::kWindowCount * kWindow * 2 + 12345);
    return bytes;
}

TEST(PagedBytes, ReadsWhatTheMemoryReaderReads) {
    const Bytes& bytes = sample();
    PagedBytes paged = pagedFile(scratchDir() + "/sample.bin", bytes, bytes.size());
    const size_t size = bytes.size();
    // Jumping back and forth makes windows be dropped and loaded again.
    const size_t offsets[] = {
        0,    kWindow - 1, kWindow - 3,     7 * kWindow + 2, 1, kWindow, size - 4, size - 2,
        size, size + 9,    3 * kWindow - 1, SIZE_MAX - 1,    2};
    for (size_t offset : offsets) {
        SCOPED_TRACE(offset);
        util::BigEndianReader memoryBig(bytes, offset);
        util::PagedBigEndianReader pagedBig(paged, offset);
        EXPECT_EQ(pagedBig.u32(), memoryBig.u32());
        EXPECT_EQ(pagedBig.u16(), memoryBig.u16());
        EXPECT_EQ(pagedBig.overran(), memoryBig.overran());
        util::LittleEndianReader memoryLittle(bytes, offset);
        util::PagedLittleEndianReader pagedLittle(paged, offset);
        EXPECT_EQ(pagedLittle.u64(), memoryLittle.u64());
        EXPECT_EQ(pagedLittle.overran(), memoryLittle.overran());
        EXPECT_EQ(pagedLittle.u32At(offset), memoryLittle.u32At(offset));
    }
    EXPECT_FALSE(paged.failed());
}

TEST(PagedBytes, GivesARangeInPiecesOfTheSizeAsked) {
    const Bytes& bytes = sample();
    PagedBytes paged = pagedFile(scratchDir() + "/sample.bin", bytes, bytes.size());
    struct Range {
        uint64_t offset, length;
    };
    for (Range r : {Range{kWindow - 100, 3 * kWindow}, Range{5, 0}, Range{bytes.size() - 10, 500},
                    Range{bytes.size(), 10}, Range{0, UINT64_MAX}}) {
        SCOPED_TRACE(r.offset);
        Bytes joined;
        std::vector<size_t> sizes;
        EXPECT_TRUE(paged.forEachPiece(r.offset, r.length, 5000, [&](std::span<const uint8_t> p) {
            joined.insert(joined.end(), p.begin(), p.end());
            sizes.push_back(p.size());
            return true;
        }));
        uint64_t start = std::min<uint64_t>(r.offset, bytes.size());
        uint64_t end = std::min<uint64_t>(
            bytes.size(), start + std::min<uint64_t>(r.length, bytes.size() - start));
        EXPECT_EQ(joined, Bytes(bytes.begin() + static_cast<ptrdiff_t>(start),
                                bytes.begin() + static_cast<ptrdiff_t>(end)));
        for (size_t i = 0; i + 1 < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i], 5000u);
        }
        EXPECT_EQ(paged.copy(r.offset, r.length), joined);
    }
}

TEST(PagedBytes, StopsWhenTheTakerDoes) {
    const Bytes& bytes = sample();
    PagedBytes paged = pagedFile(scratchDir() + "/sample.bin", bytes, bytes.size());
    int calls = 0;
    EXPECT_FALSE(paged.forEachPiece(0, UINT64_MAX, 1000,
                                    [&](std::span<const uint8_t>) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
}

// A file shorter than the size it was opened with (cut while being read):
// the missing bytes read as zeros and the failure is kept.
TEST(PagedBytes, AFileThatGivesLessThanItsSizeFails) {
    const Bytes bytes = randomBytes(kWindow + 100);
    PagedBytes paged = pagedFile(scratchDir() + "/cut.bin", bytes, 3 * kWindow);
    EXPECT_EQ(paged.at(kWindow - 1), bytes[kWindow - 1]);
    EXPECT_FALSE(paged.failed());
    EXPECT_EQ(paged.at(kWindow + 99), bytes[kWindow + 99]);
    EXPECT_EQ(paged.at(kWindow + 100), 0);
    EXPECT_TRUE(paged.failed());
    EXPECT_FALSE(paged.forEachPiece(0, UINT64_MAX, 4096, [](auto) { return true; }));
}

}  // namespace
}  // namespace pdfbytes::testing
