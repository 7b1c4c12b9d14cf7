// MD5 message digest in the three steps of RFC 1321. A context is a plain
// value; nothing is allocated, so a digest of any length needs no memory
// beyond the context itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pdfbytes::security {

inline constexpr size_t kMD5DigestSize = 16;
using MD5Digest = std::array<uint8_t, kMD5DigestSize>;

struct MD5Context {
    std::array<uint32_t, 4> state;
    std::array<uint32_t, 2> bitCount;  // low word first
    std::array<uint8_t, 64> block;
};

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, std::span<const uint8_t> bytes);
// Writes the digest and then wipes the context, so no message state lingers.
void MD5Final(MD5Digest& digest, MD5Context& context);

// The one-call form for data held in memory.
MD5Digest md5(std::span<const uint8_t> bytes);

}  // namespace pdfbytes::security
