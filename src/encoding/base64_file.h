// Whole files to and from base64 text. Problems are reported only as
// messages on the standard error stream, in the words the host expects.
#pragma once

namespace pdfbytes::encoding {

void encodeBase64File(const char* inputPath, const char* outputPath);
void decodeBase64File(const char* inputPath, const char* outputPath);

}  // namespace pdfbytes::encoding
