/*
 * Writes bytes as pairs of hexadecimal digits, broken into lines, for a piece of memory or a whole
 * file. dump cuts its input at line ends and has putDigits convert each stretch through a table,
 * while onLine_ carries the position in the line to the next call. hexDumpFile feeds one dumper
 * with successive chunks, so lines do not depend on where chunks end.
 */
#include "encoding/hex_dump.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "util/file.h"

namespace pdfbytes::encoding {

namespace {

static_assert(std::endian::native == std::endian::little, "digits are stored little-endian");

constexpr size_t kReadChunk = 64 * 1024;

struct DigitPairs {
    std::array<uint8_t, 512> pairs{};
    constexpr DigitPairs() {
        constexpr char digits[] = "0123456789ABCDEF";
        for (size_t v = 0; v < 256; ++v) {
            pairs[2 * v] = static_cast<uint8_t>(digits[v >> 4]);
            pairs[2 * v + 1] = static_cast<uint8_t>(digits[v & 15]);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// The high digit comes first in memory and so lands in the low byte: 0x3F gives 0x4633, stored as
// "3F".
inline uint16_t digitPair(uint8_t byte) {
    uint16_t pair;
    std::memcpy(&pair, &kDigitPairs.pairs[2 * size_t{byte}], 2);
    return pair;
}

inline uint8_t* putDigits(const uint8_t* in, size_t count, uint8_t* out) {
    size_t i = 0;
    // Four bytes give eight digits, stored at once.
    for (; i + 4 <= count; i += 4) {
        // The first byte's pair takes the lowest 16 bits, so the little-endian store puts it
        // first.
        uint64_t digits = uint64_t{digitPair(in[i])} | uint64_t{digitPair(in[i + 1])} << 16 |
                          uint64_t{digitPair(in[i + 2])} << 32 |
                          uint64_t{digitPair(in[i + 3])} << 48;
        std::memcpy(out + 2 * i, &digits, 8);
    }
    for (; i < count; ++i) {
        uint16_t pair = digitPair(in[i]);
        std::memcpy(out + 2 * i, &pair, 2);
    }
    return out + 2 * count;
}

}  // namespace

size_t HexDumper::dump(std::span<const uint8_t> bytes, std::span<uint8_t> out) {
    const uint8_t* in = bytes.data();
    size_t left = bytes.size();
    uint8_t* put = out.data();
    if (bytesPerLine_ <= 0) {
        return static_cast<size_t>(putDigits(in, left, put) - out.data());
    }
    while (left != 0) {
        // Never 0, since a full line resets onLine_ at once; each pass therefore makes progress.
        // With 16 bytes per line, two pieces of 10 bytes put 10 and then 6 on the first line and
        // leave 4 on the second.
        size_t room = static_cast<size_t>(bytesPerLine_ - onLine_);
        size_t take = std::min(left, room);
        put = putDigits(in, take, put);
        in += take;
        left -= take;
        onLine_ += static_cast<int64_t>(take);
        // Only a full line gets its end here; a shorter last line stays without one.
        if (onLine_ == bytesPerLine_) {
            *put++ = '\r';
            *put++ = '\n';
            onLine_ = 0;
        }
    }
    return static_cast<size_t>(put - out.data());
}

int32_t hexDumpFile(const char* inputPath, const char* outputPath, int32_t bytesPerLine) {
    util::File input = util::File::open(inputPath, "rb");
    if (!input) {
        return 0;
    }
    // The input's identity is passed so that an output naming the same file is not emptied before
    // it is read.
    util::File output = util::File::openOutput(outputPath, {input.identity()});
    if (!output) {
        return 0;
    }
    HexDumper dumper(bytesPerLine);
    std::vector<uint8_t> chunk(kReadChunk);
    std::vector<uint8_t> text(HexDumper::maxDumpSize(kReadChunk));
    size_t length;
    do {
        length = input.read(chunk);
        size_t written = dumper.dump(std::span<const uint8_t>(chunk).first(length), text);
        if (!output.write(std::span<const uint8_t>(text).first(written))) {
            return 0;
        }
    } while (length == kReadChunk);
    // A short read ends the loop whether the file ended or reading failed, so failed() tells them
    // apart here. The close comes first and its result counts too, because the final flush can
    // still fail.
    return output.close() && !input.failed() ? 1 : 0;
}

}  // namespace pdfbytes::encoding
