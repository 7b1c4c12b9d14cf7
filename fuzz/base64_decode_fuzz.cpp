// The base64 decoder over any text, whole and in pieces: both must give the
// same bytes and the same final state, and never write beyond the bound.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "encoding/base64_decoder.h"

using pdfbytes::encoding::Base64Decoder;

namespace {

struct Decoded {
    std::vector<uint8_t> bytes;
    Base64Decoder::State state;
    bool incomplete;
    uint8_t illegal;
};

// One decoder lives through the whole loop, so a group of characters split between two pieces has
// to survive in its state. pieceSize must not be zero, or the loop would never advance.
Decoded decode(std::span<const uint8_t> text, size_t pieceSize) {
    Base64Decoder decoder;
    Decoded result;
    for (size_t at = 0; at < text.size(); at += pieceSize) {
        auto piece = text.subspan(at, std::min(pieceSize, text.size() - at));
        // Sized from this piece alone, so the bound must also cover characters carried over from
        // earlier pieces.
        std::vector<uint8_t> out(Base64Decoder::maxDecodedSize(piece.size()));
        size_t written = decoder.decode(piece, out);
        // Must precede the insert, which would otherwise read past the end of out.
        if (written > out.size()) {
            std::abort();
        }
        result.bytes.insert(result.bytes.end(), out.begin(), out.begin() + written);
    }
    result.state = decoder.state();
    result.incomplete = decoder.incomplete();
    result.illegal = decoder.illegalCharacter();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Gives 1 to 17: a first byte of 20 gives pieces of 4 characters.
    size_t pieceSize = data[0] % 17 + 1;
    std::span<const uint8_t> text(data + 1, size - 1);
    // One more than the length takes everything in one pass.
    Decoded whole = decode(text, text.size() + 1);
    Decoded pieces = decode(text, pieceSize);
    if (whole.bytes != pieces.bytes || whole.state != pieces.state ||
        whole.incomplete != pieces.incomplete || whole.illegal != pieces.illegal) {
        std::abort();
    }
    return 0;
}
