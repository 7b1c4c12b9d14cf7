/*
 * Computes MD5 digests incrementally. MD5Init sets the start state, MD5Update may follow any
 * number of times with pieces of any size, and MD5Final pads, writes the digest and clears the
 * context. The context holds the four state words, a running bit count and a 64-byte block for
 * input that doesn't yet fill one; the fill level is derived from the count and not stored.
 * transform mixes one full block into the state, and md5 does the whole sequence for bytes already
 * in memory.
 */
#include "security/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pdfbytes::security {

namespace {

constexpr size_t kBlockSize = 64;

uint32_t loadLE32(const uint8_t* p) {
    // Built byte by byte, so the result doesn't depend on the machine's byte order and p needs no
    // alignment. The casts come before the shifts because a byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void storeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// The round functions, each in a form whose path from b, the word computed
// last, is as short as possible; each gives the RFC's value for every input.
// a + word + constant does not wait for b, so it is added first.
struct F {
    static uint32_t add(uint32_t a, uint32_t x, uint32_t y, uint32_t z) {
        // Takes the bit of y where x has a 1 and the bit of z where x has a 0, the same as (x & y)
        // | (~x & z).
        return a + (z ^ (x & (y ^ z)));
    }
};
struct G {
    // (x & z) | (y & ~z): the two terms share no bit, so they may be added.
    static uint32_t add(uint32_t a, uint32_t x, uint32_t y, uint32_t z) {
        return (a + (y & ~z)) + (x & z);
    }
};
struct H {
    static uint32_t add(uint32_t a, uint32_t x, uint32_t y, uint32_t z) {
        return a + (x ^ (y ^ z));
    }
};
struct I {
    static uint32_t add(uint32_t a, uint32_t x, uint32_t y, uint32_t z) {
        return a + (y ^ (x | ~z));
    }
};

// One of the 64 steps: the round function and the word go into a, which is rotated and added to b.
// Only a changes. Sums wrap modulo 2^32, as MD5 requires, which is why the words are unsigned.
template <class Round, int Shift>
inline void step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t wordPlusConstant) {
    a = Round::add(a + wordPlusConstant, b, c, d);
    a = std::rotl(a, Shift) + b;
}

void transform(std::array<uint32_t, 4>& state, const uint8_t* block) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = loadLE32(block + 4 * i);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // The arguments shift by one place per step instead of the values moving between variables;
    // after four steps the names are back in their first places. This round takes the words in
    // order.
    step<F, 7>(a, b, c, d, x[0] + 0xd76aa478);
    step<F, 12>(d, a, b, c, x[1] + 0xe8c7b756);
    step<F, 17>(c, d, a, b, x[2] + 0x242070db);
    step<F, 22>(b, c, d, a, x[3] + 0xc1bdceee);
    step<F, 7>(a, b, c, d, x[4] + 0xf57c0faf);
    step<F, 12>(d, a, b, c, x[5] + 0x4787c62a);
    step<F, 17>(c, d, a, b, x[6] + 0xa8304613);
    step<F, 22>(b, c, d, a, x[7] + 0xfd469501);
    step<F, 7>(a, b, c, d, x[8] + 0x698098d8);
    step<F, 12>(d, a, b, c, x[9] + 0x8b44f7af);
    step<F, 17>(c, d, a, b, x[10] + 0xffff5bb1);
    step<F, 22>(b, c, d, a, x[11] + 0x895cd7be);
    step<F, 7>(a, b, c, d, x[12] + 0x6b901122);
    step<F, 12>(d, a, b, c, x[13] + 0xfd987193);
    step<F, 17>(c, d, a, b, x[14] + 0xa679438e);
    step<F, 22>(b, c, d, a, x[15] + 0x49b40821);

    // The word index now advances by 5 modulo 16: 1, 6, 11, 0 and so on.
    step<G, 5>(a, b, c, d, x[1] + 0xf61e2562);
    step<G, 9>(d, a, b, c, x[6] + 0xc040b340);
    step<G, 14>(c, d, a, b, x[11] + 0x265e5a51);
    step<G, 20>(b, c, d, a, x[0] + 0xe9b6c7aa);
    step<G, 5>(a, b, c, d, x[5] + 0xd62f105d);
    step<G, 9>(d, a, b, c, x[10] + 0x02441453);
    step<G, 14>(c, d, a, b, x[15] + 0xd8a1e681);
    step<G, 20>(b, c, d, a, x[4] + 0xe7d3fbc8);
    step<G, 5>(a, b, c, d, x[9] + 0x21e1cde6);
    step<G, 9>(d, a, b, c, x[14] + 0xc33707d6);
    step<G, 14>(c, d, a, b, x[3] + 0xf4d50d87);
    step<G, 20>(b, c, d, a, x[8] + 0x455a14ed);
    step<G, 5>(a, b, c, d, x[13] + 0xa9e3e905);
    step<G, 9>(d, a, b, c, x[2] + 0xfcefa3f8);
    step<G, 14>(c, d, a, b, x[7] + 0x676f02d9);
    step<G, 20>(b, c, d, a, x[12] + 0x8d2a4c8a);

    // Here the index starts at 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
    step<H, 4>(a, b, c, d, x[5] + 0xfffa3942);
    step<H, 11>(d, a, b, c, x[8] + 0x8771f681);
    step<H, 16>(c, d, a, b, x[11] + 0x6d9d6122);
    step<H, 23>(b, c, d, a, x[14] + 0xfde5380c);
    step<H, 4>(a, b, c, d, x[1] + 0xa4beea44);
    step<H, 11>(d, a, b, c, x[4] + 0x4bdecfa9);
    step<H, 16>(c, d, a, b, x[7] + 0xf6bb4b60);
    step<H, 23>(b, c, d, a, x[10] + 0xbebfbc70);
    step<H, 4>(a, b, c, d, x[13] + 0x289b7ec6);
    step<H, 11>(d, a, b, c, x[0] + 0xeaa127fa);
    step<H, 16>(c, d, a, b, x[3] + 0xd4ef3085);
    step<H, 23>(b, c, d, a, x[6] + 0x04881d05);
    step<H, 4>(a, b, c, d, x[9] + 0xd9d4d039);
    step<H, 11>(d, a, b, c, x[12] + 0xe6db99e5);
    step<H, 16>(c, d, a, b, x[15] + 0x1fa27cf8);
    step<H, 23>(b, c, d, a, x[2] + 0xc4ac5665);

    // The last round starts at word 0 and advances by 7 modulo 16: 0, 7, 14, 5.
    step<I, 6>(a, b, c, d, x[0] + 0xf4292244);
    step<I, 10>(d, a, b, c, x[7] + 0x432aff97);
    step<I, 15>(c, d, a, b, x[14] + 0xab9423a7);
    step<I, 21>(b, c, d, a, x[5] + 0xfc93a039);
    step<I, 6>(a, b, c, d, x[12] + 0x655b59c3);
    step<I, 10>(d, a, b, c, x[3] + 0x8f0ccc92);
    step<I, 15>(c, d, a, b, x[10] + 0xffeff47d);
    step<I, 21>(b, c, d, a, x[1] + 0x85845dd1);
    step<I, 6>(a, b, c, d, x[8] + 0x6fa87e4f);
    step<I, 10>(d, a, b, c, x[15] + 0xfe2ce6e0);
    step<I, 15>(c, d, a, b, x[6] + 0xa3014314);
    step<I, 21>(b, c, d, a, x[13] + 0x4e0811a1);
    step<I, 6>(a, b, c, d, x[4] + 0xf7537e82);
    step<I, 10>(d, a, b, c, x[11] + 0xbd3af235);
    step<I, 15>(c, d, a, b, x[2] + 0x2ad7d2bb);
    step<I, 21>(b, c, d, a, x[9] + 0xeb86d391);

    // The result is added to the old state, not stored over it; this chains the blocks and keeps
    // the step sequence from being run backwards.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Bytes already waiting in the block buffer, from the running bit count.
size_t bufferedBytes(const MD5Context& context) {
    // The low word is enough, as only the byte count modulo 64 matters: 672 bits are 84 bytes, so
    // 20 are waiting.
    return (context.bitCount[0] >> 3) & (kBlockSize - 1);
}

void addToBitCount(MD5Context& context, size_t byteCount) {
    // The two halves are joined into 64 bits so that a carry out of the low word reaches the high
    // one.
    uint64_t bits = (static_cast<uint64_t>(context.bitCount[1]) << 32 | context.bitCount[0]) +
                    (static_cast<uint64_t>(byteCount) << 3);
    context.bitCount[0] = static_cast<uint32_t>(bits);
    context.bitCount[1] = static_cast<uint32_t>(bits >> 32);
}

}  // namespace

void MD5Init(MD5Context& context) {
    context.state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    context.bitCount = {0, 0};
    context.block.fill(0);
}

void MD5Update(MD5Context& context, std::span<const uint8_t> bytes) {
    // An empty span may have a null pointer, which must not reach memcpy.
    if (bytes.empty()) {
        return;
    }
    // Must be read before the count is raised, since it is computed from that count.
    size_t used = bufferedBytes(context);
    addToBitCount(context, bytes.size());
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    if (used > 0) {
        size_t take = std::min(left, kBlockSize - used);
        std::memcpy(context.block.data() + used, p, take);
        p += take;
        left -= take;
        // The block is still not full; its bytes wait for the next call, and the count already
        // includes them.
        if (used + take < kBlockSize) {
            return;
        }
        transform(context.state, context.block.data());
    }
    // Whole blocks straight from the caller's bytes, no copy.
    for (; left >= kBlockSize; p += kBlockSize, left -= kBlockSize) {
        transform(context.state, p);
    }
    // Any bytes that waited earlier have been consumed by now, so the remainder, at most 63 bytes,
    // goes to the start of the block.
    if (left > 0) {
        std::memcpy(context.block.data(), p, left);
    }
}

void MD5Final(MD5Digest& digest, MD5Context& context) {
    // The length is saved before padding, because MD5Update counts the padding bytes as well and
    // would change it.
    std::array<uint8_t, 8> length;
    storeLE32(length.data(), context.bitCount[0]);
    storeLE32(length.data() + 4, context.bitCount[1]);

    // One 0x80 byte, then zeros up to 56 mod 64, then the 64-bit length.
    static constexpr std::array<uint8_t, kBlockSize> padding = {0x80};
    size_t used = bufferedBytes(context);
    // With 3 bytes waiting, 53 of padding reach 56 and the length completes the block. With 60
    // waiting the length no longer fits, so 60 of padding run into a second block. The most needed
    // is 64, for 56 waiting, which is the size of the array.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    MD5Update(context, std::span(padding).first(padLength));
    // These 8 bytes complete the last block, so this call runs the final transform and the state
    // below is finished.
    MD5Update(context, length);

    for (size_t i = 0; i < 4; ++i) {
        storeLE32(digest.data() + 4 * i, context.state[i]);
    }
    // The context holds no valid start state after this; MD5Init must run before it is used again.
    std::memset(&context, 0, sizeof context);
}

MD5Digest md5(std::span<const uint8_t> bytes) {
    MD5Context context;
    MD5Init(context);
    MD5Update(context, bytes);
    MD5Digest digest;
    MD5Final(digest, context);
    return digest;
}

}  // namespace pdfbytes::security
