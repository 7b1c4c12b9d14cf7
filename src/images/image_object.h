// dobmp: one picture file turned into the body of a PDF image XObject (its
// dictionary, "stream\r\n" and the stream data) plus the side files that the
// host makes objects of: a soft mask, a palette, JBIG2 globals.
#pragma once

#include <cstdint>

#include "pdfbytes.h"

namespace pdfbytes::images {

struct ImageObjectRequest {
    const char* inputPath = nullptr;
    const char* outputPath = nullptr;
    int32_t lengthObject = 0;
    bool invert = false;
    const char* colourKeyMask = nullptr;  // PDF text of a /Mask entry
    const char* sideFilePath = nullptr;   // palette or JBIG2 globals
    const char* softMaskPath = nullptr;   // or "ITSMASKIMAGE"
    int32_t maskNumber = 0;               // as passed in
    int32_t pdfVersion = 17;
    const char* maskKind = nullptr;  // "SMask", "Mask" or anything else
    int32_t page = 1;
    // The most bytes the stream data may stage for compression before the
    // call gives up with kDataTooLong; -1 for no limit. Not reachable from
    // the export: the fuzz target bounds the work one input can ask for.
    int64_t workLimit = -1;
};

struct ImageObjectResult {
    int32_t width = 0;
    int32_t height = 0;  // absolute
    int32_t maskNumber = 0;
    bool sideObjectWritten = false;
    int32_t sideObject = 0;
};

// The stream data length, or a negative code; `result` holds the width and
// height only on success, the mask number and side object whenever the
// dictionary was written.
int32_t writeImageObject(const ImageObjectRequest& request, ImageObjectResult& result);

}  // namespace pdfbytes::images
