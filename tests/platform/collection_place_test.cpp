// The Linux layer finds a collection member's offset table from the header
// itself; damaged headers must read as a single font, never out of bounds.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <vector>

#include "platform/posix/font_file_data.h"

namespace {

using pdfbytes::platform::posix::collectionPlace;

std::vector<uint8_t> header(uint32_t count, std::vector<uint32_t> offsets) {
    std::vector<uint8_t> out = {'t', 't', 'c', 'f', 0, 1, 0, 0};
    for (uint32_t value : std::vector<uint32_t>{count}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    for (uint32_t value : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    return out;
}

TEST(CollectionPlace, MembersAndDamagedHeaders) {
    auto good = header(3, {24, 400, 9000});
    struct Case {
        std::vector<uint8_t> bytes;
        int index;
        bool collection;
        uint32_t offset;
    };
    const Case cases[] = {
        {good, 0, true, 24},
        {good, 2, true, 9000},
        {good, 3, false, 0},                  // past the member count
        {good, -1, false, 0},                 // no such face number
        {header(5, {24, 400}), 4, false, 0},  // count larger than the list
        {std::vector<uint8_t>(good.begin(), good.begin() + 10), 0, false, 0},  // cut header
        {{0, 1, 0, 0, 0, 0x13}, 0, false, 0},                                  // a single font
        {{}, 0, false, 0},
    };
    for (const auto& c : cases) {
        auto place = collectionPlace(c.bytes, c.index);
        EXPECT_EQ(place.isCollection, c.collection) << c.index << " " << c.bytes.size();
        EXPECT_EQ(place.memberOffset, c.offset) << c.index << " " << c.bytes.size();
    }
}

}  // namespace

#endif
