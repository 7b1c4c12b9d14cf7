// Damaged pictures: every prefix of every test picture, and every single-byte
// change of the hand-built headers, probes without reading outside the file
// and ends with one of the probe's own results.
#include <gtest/gtest.h>

#include <filesystem>

#include "probe_builders.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// Probes twice, with the output closed and open, since the probe takes different paths for
// embedded pictures. An assertion that fails here returns from this function only, so the caller's
// loop goes on to its next variant.
void expectSoundProbe(const Bytes& bytes, const std::string& what) {
    for (bool outputOpen : {false, true}) {
        Probed p = probeBytes(bytes, outputOpen ? 14 : 17, 1, outputOpen);
        ASSERT_TRUE(p.result == 0 || p.result == -1 || p.result == -4) << what;
        ASSERT_GE(p.reader.paletteEntryCount, 0) << what;
        ASSERT_LE(p.reader.paletteEntryCount, 256) << what;
        for (const auto& segment : p.reader.jbig2.segments) {
            // Widened to 64 bits so that a huge offset plus a length can't wrap round to a small
            // sum and pass.
            ASSERT_LE(uint64_t{segment.headerOffset} + segment.headerLength, bytes.size()) << what;
        }
    }
}

// Joins the Pillow pictures with hand-built ones that reach other paths: masks inside a long
// header, a PNG inside a bitmap inside an array, and both JBIG2 orders.
std::vector<std::pair<std::string, Bytes>> samples() {
    std::vector<std::pair<std::string, Bytes>> out;
    for (const auto& entry : std::filesystem::directory_iterator(pillowPictures())) {
        out.emplace_back(entry.path().filename().string(), readFile(entry.path().string()));
    }
    BmpLayout bitfields;
    bitfields.bitsPerPixel = 32;
    bitfields.compression = 3;
    bitfields.infoSize = 108;
    bitfields.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    out.emplace_back("bitfields.bmp", buildBmp(bitfields));
    BmpLayout wrapped;
    wrapped.compression = 5;
    wrapped.pixels = buildPng(3, 3, 8, 3);
    out.emplace_back("wrapped.bmp", buildBmp(wrapped, true));
    Jbig2SegmentLayout info;
    info.type = 48;
    info.data = jbig2PageInformation(9, 9);
    Jbig2SegmentLayout region;
    region.number = 1;
    region.type = 38;
    // More than four references, so the header uses the long form of the count.
    region.referredCount = 6;
    region.data = Bytes(7, 1);
    out.emplace_back("random.jb2", buildJbig2({info, region}, false, std::nullopt).bytes);
    out.emplace_back("sequential.jb2", buildJbig2({info, region}, true, 1).bytes);
    return out;
}

TEST(DamagedPictures, EveryPrefixProbesSoundly) {
    for (const auto& [name, bytes] : samples()) {
        // Runs from the empty file to the whole one, both included.
        for (size_t length = 0; length <= bytes.size(); ++length) {
            expectSoundProbe(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)),
                             name + " cut at " + std::to_string(length));
        }
    }
}

TEST(DamagedPictures, EveryHeaderByteChangedProbesSoundly) {
    for (const auto& [name, bytes] : samples()) {
        // 160 bytes take in the hand-built files' headers: the wrapped PNG, for one, starts at 14
        // + 14 + 40 = 68 and ends at 133. Each picture gives at most 160 * 5 = 800 variants, which
        // bounds the run time for large ones.
        size_t headerBytes = std::min<size_t>(bytes.size(), 160);
        for (size_t at = 0; at < headerBytes; ++at) {
            for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                Bytes changed = bytes;
                changed[at] = value;
                expectSoundProbe(changed, name + " byte " + std::to_string(at));
            }
        }
    }
}

// The fuzz target's seeds are well-formed pictures of every format.
TEST(DamagedPictures, FuzzSeedsProbeSuccessfully) {
    std::string seeds = testScriptPath("../fuzz/corpus/probe_pic_fuzz");
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        Bytes bytes = readFile(entry.path().string());
        EXPECT_EQ(probeBytes(bytes).result, 0) << entry.path().filename().string();
        // Adds the bounds checks and the open-output probe, where a result of -1 or -4 is accepted
        // too.
        expectSoundProbe(bytes, entry.path().filename().string());
        ++count;
    }
    // An empty seed folder would otherwise pass without testing anything.
    EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace pdfbytes::testing
