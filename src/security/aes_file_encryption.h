// The stream data of one object held in a file, encrypted with AES: the
// lines up to "stream\r\n" are copied, everything after them becomes a
// random vector and the padded cipher text.
#pragma once

#include <cstdint>
#include <span>

#include "security/security_handler.h"

namespace pdfbytes::security {

enum class AesFileResult {
    done,
    noStreamLine,     // the whole input copied, nothing encrypted
    randomFailed,     // nothing written
    cryptoFailed,     // nothing written when it failed at the start
    inputNotOpened,   // nothing written
    outputNotOpened,  // refused or not created; an existing output is untouched
    readFailed,       // the output is incomplete
    writeFailed,      // the output is incomplete
};

struct AesFileOutcome {
    AesFileResult result = AesFileResult::done;
    uint64_t dataLength = 0;  // bytes written after "stream\r\n"
};

AesFileOutcome aesEncryptFile(const char* inputPath, const char* outputPath,
                              std::span<const uint8_t> key, RandomSource random);

}  // namespace pdfbytes::security
