// Encrypting the stream data of one object held in a file: the lines up to
// "stream\r\n" are copied, everything after them is run through RC4.
#pragma once

#include "security/security_handler.h"

namespace pdfbytes::security {

enum class FileEncryptionResult {
    done,
    inputNotOpened,   // nothing written
    outputNotOpened,  // the input was opened and closed again
    readFailed,       // output written up to the failure
    writeFailed,
};

FileEncryptionResult encryptFile(const char* inputPath, const char* outputPath,
                                 const ObjectKey& key);

}  // namespace pdfbytes::security
