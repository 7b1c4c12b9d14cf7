// The JBIG2 segment walk over files built by hand: one and three pages,
// sequential and random-access, with and without a page count and globals.
#include <gtest/gtest.h>

#include "probe_builders.h"

namespace pdfbytes::testing {
namespace {

using images::Jbig2Segment;
using images::PicKind;

// Covers the common segment; tests that need referred-to segments, a 4-byte page association or a
// false data length set those fields on the returned value. The types used here are 48 page
// information, 38 immediate generic region, 49 end of page and 51 end of file.
Jbig2SegmentLayout seg(uint32_t number, uint8_t type, uint32_t page, Bytes data = {}) {
    Jbig2SegmentLayout s;
    s.number = number;
    s.type = type;
    s.page = page;
    s.data = std::move(data);
    return s;
}

// Globals, then per page: page information, an immediate region, end of
// page; end of file last.
std::vector<Jbig2SegmentLayout> threePages() {
    std::vector<Jbig2SegmentLayout> s;
    // Association with page 0 makes this segment belong to no single page. Its 20 bytes are the
    // globals length checked later.
    s.push_back(seg(0, 0, 0, Bytes(20, 0xAA)));
    uint32_t number = 1;
    for (uint32_t page = 1; page <= 3; ++page) {
        // Every page has its own size, page 2 being 200 by 12, so describing the wrong page cannot
        // go unnoticed.
        s.push_back(seg(number++, 48, page, jbig2PageInformation(100 * page, 10 + page)));
        // The regions hold 31, 32 and 33 bytes, and the reference adds to their headers. Unequal
        // lengths make a misplaced offset visible.
        Jbig2SegmentLayout region = seg(number++, 38, page, Bytes(30 + page, 0x55));
        region.referredCount = 1;
        s.push_back(region);
        s.push_back(seg(number++, 49, page));
    }
    s.push_back(seg(number, 51, 0));
    return s;
}

void expectSegmentsMatch(const Jbig2File& file, const std::vector<Jbig2SegmentLayout>& segmentList,
                         const std::vector<Jbig2Segment>& segments) {
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(segments.size(), segmentList.size());
    for (size_t i = 0; i < segmentList.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i].headerOffset, file.headerOffsets[i]);
        EXPECT_EQ(segments[i].headerLength, file.headerLengths[i]);
        EXPECT_EQ(segments[i].dataOffset, file.dataOffsets[i]);
        EXPECT_EQ(segments[i].dataLength, segmentList[i].data.size());
        EXPECT_EQ(segments[i].type, segmentList[i].type);
        EXPECT_EQ(segments[i].pageAssociation, segmentList[i].page);
        // The field offset counts from the start of the segment header. A header without
        // references has 4 + 1 + 1 + 1 + 4 = 11 bytes, so the field is at 11 - 4 - 1 = 6; with a
        // 4-byte association it is at 14 - 4 - 4 = 6 as well.
        uint32_t size = segmentList[i].longPageAssociation ? 4 : 1;
        EXPECT_EQ(segments[i].pageAssociationSize, size);
        // The field sits just before the 4-byte data length.
        EXPECT_EQ(segments[i].pageAssociationFieldOffset,
                  static_cast<int32_t>(file.headerLengths[i] - 4 - size));
    }
}

struct PageCase {
    const char* name;
    bool sequential;
    // Without a value the file header states no page count, and the reader has to arrive at 3 from
    // the segments.
    std::optional<uint32_t> pageCount;
};

class Jbig2Pages : public ::testing::TestWithParam<PageCase> {};

TEST_P(Jbig2Pages, EveryPageOfThreeAndTheSegmentLayout) {
    const PageCase& c = GetParam();
    auto segmentList = threePages();
    Jbig2File file = buildJbig2(segmentList, c.sequential, c.pageCount);
    for (int32_t page = 1; page <= 3; ++page) {
        Probed p = probeBytes(file.bytes, 17, page);
        ASSERT_EQ(p.result, 0) << page;
        const auto& r = p.reader;
        EXPECT_EQ(r.kind, PicKind::Jbig2);
        EXPECT_EQ(r.width, 100 * page);
        EXPECT_EQ(r.height, 10 + page);
        EXPECT_EQ(r.pageCount, 3);
        EXPECT_EQ(r.colourModel, 1);
        EXPECT_EQ(r.bitsPerComponent, 1);
        EXPECT_EQ(r.bitsPerPixel, 1);
        EXPECT_EQ(r.jbig2.sequential(), c.sequential);
        EXPECT_EQ(r.jbig2.globals.headerOffset, file.headerOffsets[0]);
        EXPECT_EQ(r.jbig2.globals.headerLength, file.headerLengths[0]);
        EXPECT_EQ(r.jbig2.globals.dataOffset, file.dataOffsets[0]);
        EXPECT_EQ(r.jbig2.globals.dataLength, 20u);
        // The segment list covers the whole file whichever page was asked for, so the same
        // comparison holds for all three.
        expectSegmentsMatch(file, segmentList, r.jbig2.segments);
    }
    // Pages are numbered from 1; both 0 and one past the last must fail.
    EXPECT_EQ(probeBytes(file.bytes, 17, 4).result, -1);
    EXPECT_EQ(probeBytes(file.bytes, 17, 0).result, -1);
}

INSTANTIATE_TEST_SUITE_P(Organisations, Jbig2Pages,
                         ::testing::Values(PageCase{"SequentialWithCount", true, 3},
                                           PageCase{"SequentialCounted", true, std::nullopt},
                                           PageCase{"RandomAccessWithCount", false, 3},
                                           PageCase{"RandomAccessCounted", false, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Jbig2Walk, OnePageWithoutGlobals) {
    // The end-of-file segment also has page 0 but must not be taken for globals, so the globals
    // lengths are expected to stay 0.
    std::vector<Jbig2SegmentLayout> segmentList = {seg(0, 48, 1, jbig2PageInformation(2550, 3300)),
                                                   seg(1, 38, 1, Bytes(9, 1)), seg(2, 49, 1),
                                                   seg(3, 51, 0)};
    for (bool sequential : {true, false}) {
        Jbig2File file = buildJbig2(segmentList, sequential, 1);
        Probed p = probeBytes(file.bytes);
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(p.reader.width, 2550);
        EXPECT_EQ(p.reader.height, 3300);
        EXPECT_EQ(p.reader.pageCount, 1);
        EXPECT_EQ(p.reader.jbig2.globals.headerLength, 0u);
        EXPECT_EQ(p.reader.jbig2.globals.dataLength, 0u);
        expectSegmentsMatch(file, segmentList, p.reader.jbig2.segments);
    }
}

TEST(Jbig2Walk, ReferredToFormsAndPageAssociationSizes) {
    // The width of referred-to numbers follows from the segment's own number: one byte up to 256,
    // two up to 65536, four beyond. Nine references exceed the short form, so this header takes 4
    // + 1 + (4 + 2) + 9 * 2 + 1 + 4 = 34 bytes.
    Jbig2SegmentLayout manyReferred = seg(300, 38, 2, Bytes(5, 3));
    manyReferred.referredCount = 9;  // long form, 2-byte numbers
    Jbig2SegmentLayout longPage = seg(70000, 38, 2, Bytes(4, 4));
    longPage.longPageAssociation = true;
    longPage.referredCount = 2;  // 4-byte numbers
    Jbig2SegmentLayout info = seg(299, 48, 2, jbig2PageInformation(77, 88));
    info.longPageAssociation = true;
    std::vector<Jbig2SegmentLayout> segmentList = {info, manyReferred, longPage, seg(70001, 51, 0)};
    for (bool sequential : {true, false}) {
        Jbig2File file = buildJbig2(segmentList, sequential, std::nullopt);
        Probed p = probeBytes(file.bytes, 17, 2);
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(p.reader.width, 77);
        // The only page in the file is number 2, so the count is of pages present and not the
        // highest page number.
        EXPECT_EQ(p.reader.pageCount, 1);
        expectSegmentsMatch(file, segmentList, p.reader.jbig2.segments);
    }
}

TEST(Jbig2Walk, TheWalkStopsAtTheEndOfFileSegment) {
    auto segmentList = threePages();
    Jbig2File file = buildJbig2(segmentList, true, 3);
    // If the walk went on, it would try to read these bytes as another segment header.
    file.bytes.resize(file.bytes.size() + 50, 0x33);  // not segments
    Probed p = probeBytes(file.bytes, 17, 3);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.reader.jbig2.segments.size(), segmentList.size());
}

TEST(Jbig2Walk, DamagedFilesEndTheWalk) {
    Jbig2SegmentLayout unknownLength = seg(1, 38, 1, Bytes(3, 0));
    // This value stands for an unknown length, so the walk cannot tell where the segment ends. The
    // probe fails even though sound page information for page 1 comes first.
    unknownLength.dataLengthField = 0xFFFFFFFF;
    Jbig2File withUnknown =
        buildJbig2({seg(0, 48, 1, jbig2PageInformation(5, 5)), unknownLength}, true, 1);
    EXPECT_EQ(probeBytes(withUnknown.bytes).result, -1);

    // A long-form referred-to count of 2^29 - 1 segments in a tiny file.
    Jbig2File tooManyReferred = buildJbig2({seg(0, 48, 1, jbig2PageInformation(5, 5))}, true, 1);
    Bytes bytes = tooManyReferred.bytes;
    // The referred-to count follows the 4-byte segment number and 1 flag byte.
    size_t referred = tooManyReferred.headerOffsets[0] + 5;
    // The long form has a 4-byte count whose top three bits are all set. Three bytes go in behind
    // the existing one, so its index stays right when it is overwritten next.
    bytes.insert(bytes.begin() + static_cast<long>(referred) + 1, {0xFF, 0xFF, 0xFF});
    bytes[referred] = 0xFF;
    EXPECT_EQ(probeBytes(bytes).result, -1);

    // Counts 5 and 6 are not forms T.88 defines.
    Bytes badForm = buildJbig2({seg(0, 48, 1, jbig2PageInformation(5, 5))}, true, 1).bytes;
    // The offset can be borrowed from the other file because both are built from the same segment.
    // 5 << 5 puts 5 into the top three bits, where the short form keeps its count.
    badForm[tooManyReferred.headerOffsets[0] + 5] = 5 << 5;
    EXPECT_EQ(probeBytes(badForm).result, -1);

    Bytes badId = buildJbig2({seg(0, 48, 1, jbig2PageInformation(5, 5))}, true, 1).bytes;
    // This is the last byte of the 8-byte file ID, 0x0A in a real file.
    badId[7] = 0x0B;
    EXPECT_EQ(probeBytes(badId).result, -1);
}

TEST(Jbig2Walk, AHeaderCutOffByTheEndIsNotKept) {
    Jbig2File file = buildJbig2(
        {seg(0, 48, 1, jbig2PageInformation(40, 30)), seg(1, 38, 1, Bytes(8, 1))}, true, 1);
    // Seven bytes of the second header remain, and the shortest header has 11, so its data length
    // is missing. The first segment is complete, which is enough for the page size and a result of
    // 0.
    Bytes cut(file.bytes.begin(), file.bytes.begin() + file.headerOffsets[1] + 7);
    Probed p = probeBytes(cut);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.reader.width, 40);
    EXPECT_EQ(p.reader.jbig2.segments.size(), 1u);
}

}  // namespace
}  // namespace pdfbytes::testing
