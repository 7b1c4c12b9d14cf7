/*
 * Encrypts the stream data of an object file piece by piece and reports which stage failed. The
 * vector and cipher are made first, then input and output are opened, and copyStreamHeader passes
 * the leading lines through. Only when it found the stream line is the vector written and the rest
 * encrypted. encryptRest feeds a PaddedCbcWriter the bytes already buffered, then the chunks read
 * from the file. One cipher object carries the CBC chaining across pieces, so they must arrive in
 * file order, with a single finish after the last add.
 */
#include "security/aes_file_encryption.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/crypto.h"
#include "security/aes_stream.h"
#include "security/stream_object_input.h"
#include "util/file.h"

namespace pdfbytes::security {

namespace {

using platform::AesCbc;
using platform::kAesBlockSize;

// Encrypts whatever it is given, block by block, keeping the bytes short of
// a whole block for the next piece; the last piece gets the padding.
class PaddedCbcWriter {
  public:
    PaddedCbcWriter(AesCbc& cipher, util::File& output) : cipher_(cipher), output_(output) {}

    // Encrypts in place: the piece's bytes are the caller's to overwrite.
    bool add(std::span<uint8_t> piece) {
        // With 5 bytes pending, a 40-byte piece gives 11 to complete the block; of the other 29,
        // 16 are encrypted where they lie and 13 wait in pending_.
        size_t take = std::min(kAesBlockSize - pendingSize_, piece.size());
        std::copy_n(piece.begin(), take,
                    pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_));
        pendingSize_ += take;
        piece = piece.subspan(take);
        if (pendingSize_ < kAesBlockSize) {
            return true;  // the whole piece went into the pending block
        }
        if (!encryptAndWrite(pending_)) {
            return false;
        }
        pendingSize_ = 0;
        size_t whole = piece.size() / kAesBlockSize * kAesBlockSize;
        if (!encryptAndWrite(piece.first(whole))) {
            return false;
        }
        auto rest = piece.subspan(whole);
        std::copy(rest.begin(), rest.end(), pending_.begin());
        pendingSize_ = rest.size();
        return true;
    }

    bool finish() {
        // Between calls pendingSize_ is below 16, so the padding is 1 to 16 bytes: 13 pending
        // bytes get three bytes of 3, none pending gets a full block of 16s.
        auto padding = static_cast<uint8_t>(kAesBlockSize - pendingSize_);
        std::fill(pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_), pending_.end(),
                  padding);
        pendingSize_ = 0;
        return encryptAndWrite(pending_);
    }

    uint64_t written() const { return written_; }

  private:
    bool encryptAndWrite(std::span<uint8_t> blocks) {
        // add passes an empty span when less than a block is left over; that counts as success.
        if (blocks.empty()) {
            return true;
        }
        if (!cipher_.process(blocks, blocks) || !output_.write(blocks)) {
            return false;
        }
        written_ += blocks.size();
        return true;
    }

    AesCbc& cipher_;
    util::File& output_;
    std::array<uint8_t, kAesBlockSize> pending_{};
    size_t pendingSize_ = 0;
    uint64_t written_ = 0;
};

bool encryptRest(StreamObjectInput& input, PaddedCbcWriter& writer) {
    if (!writer.add(input.takeBuffered())) {
        return false;
    }
    for (auto chunk = input.nextChunk(); !chunk.empty(); chunk = input.nextChunk()) {
        if (!writer.add(chunk)) {
            return false;
        }
    }
    return writer.finish();
}

}  // namespace

AesFileOutcome aesEncryptFile(const char* inputPath, const char* outputPath,
                              std::span<const uint8_t> key, RandomSource random) {
    // The vector and the cipher come first: when either fails, no output
    // has been created or emptied.
    std::array<uint8_t, kAesIvSize> iv;
    if (!random || !random(iv)) {
        return {AesFileResult::randomFailed};
    }
    auto cipher = AesCbc::create(AesCbc::Direction::encrypt, key, iv);
    if (!cipher) {
        return {AesFileResult::cryptoFailed};
    }
    util::File in = util::File::open(inputPath, "rb");
    if (!in) {
        return {AesFileResult::inputNotOpened};
    }
    // The input has to be open by now, because its identity is handed to openOutput.
    util::File out = util::File::openOutput(outputPath, {in.identity()});
    if (!out) {
        return {AesFileResult::outputNotOpened};
    }
    StreamObjectInput input(in);
    PaddedCbcWriter writer(*cipher, out);
    HeaderCopy header = copyStreamHeader(input, out);
    bool written = header != HeaderCopy::writeFailed;
    if (header == HeaderCopy::streamLineFound) {
        written = out.write(iv) && encryptRest(input, writer);
    }
    // close stands first so that it runs even after a failed write, and its own failure counts as
    // a write failure too.
    if (!out.close() || !written) {
        return {AesFileResult::writeFailed};
    }
    if (input.failed()) {
        return {AesFileResult::readFailed};
    }
    if (header == HeaderCopy::noStreamLine) {
        return {AesFileResult::noStreamLine};
    }
    // 20 plain bytes give 48: the vector and two blocks.
    return {AesFileResult::done, kAesIvSize + writer.written()};
}

}  // namespace pdfbytes::security
