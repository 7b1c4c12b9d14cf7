/*
 * Runs the stream data of an object file through RC4 while copying it to a new file. The header
 * lines are copied unchanged, then encryptRest takes the bytes already buffered and after them the
 * remaining chunks. One cipher state runs through all of them, so their order and the single
 * initialisation decide the result.
 */
#include "security/file_encryption.h"

#include "security/rc4.h"
#include "security/stream_object_input.h"
#include "util/file.h"

namespace pdfbytes::security {

namespace {

bool encryptRest(StreamObjectInput& input, util::File& output, const ObjectKey& key) {
    Rc4State rc4;
    rc4Init(rc4, key.key());
    auto encryptAndWrite = [&](std::span<uint8_t> chunk) {
        // The chunk is overwritten in place, and the state moves on by its length, so the next
        // chunk continues the key stream.
        rc4CryptInPlace(rc4, chunk);
        return output.write(chunk);
    };
    if (!encryptAndWrite(input.takeBuffered())) {
        return false;
    }
    for (auto chunk = input.nextChunk(); !chunk.empty(); chunk = input.nextChunk()) {
        if (!encryptAndWrite(chunk)) {
            return false;
        }
    }
    return true;
}

}  // namespace

FileEncryptionResult encryptFile(const char* inputPath, const char* outputPath,
                                 const ObjectKey& key) {
    util::File in = util::File::open(inputPath, "rb");
    if (!in) {
        return FileEncryptionResult::inputNotOpened;
    }
    util::File out = util::File::openOutput(outputPath, {in.identity()});
    if (!out) {
        return FileEncryptionResult::outputNotOpened;
    }
    StreamObjectInput input(in);
    // Without a keyword line the whole input has been copied and the rest
    // is empty.
    bool written =
        copyStreamHeader(input, out) != HeaderCopy::writeFailed && encryptRest(input, out, key);
    if (!out.close() || !written) {
        return FileEncryptionResult::writeFailed;
    }
    // Asked only after writing succeeded, so a write failure takes precedence over a read failure.
    return input.failed() ? FileEncryptionResult::readFailed : FileEncryptionResult::done;
}

}  // namespace pdfbytes::security
