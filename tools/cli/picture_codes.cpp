/*
 * Turns the numeric kind codes and failure results of the picture exports into text for messages.
 * The two functions share no state, and both have an answer for numbers they do not know.
 */
#include "picture_codes.h"

#include "pdfbytes.h"

namespace pdfbytes::cli {

std::string pictureKindName(int32_t kind) {
    static const char* const kNames[] = {"BMP",
                                         "JPEG",
                                         "PNG",
                                         "GIF",
                                         "TIFF",
                                         "EMF",
                                         "placeable WMF",
                                         "OS/2 bitmap array",
                                         "JP2",
                                         "JBIG2",
                                         "JPEG 2000 codestream"};
    // A kind is the index into kNames, so the order of the names matters: 0 to 10 are valid, while
    // -1 and 11 give "unknown".
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof kNames / sizeof kNames[0])) {
        return "unknown";
    }
    return kNames[kind];
}

std::string pictureFailure(int32_t result) {
    switch (result) {
        case PDFBYTES_PROBE_NOT_OPENED:
            return "cannot open a file";
        case PDFBYTES_PROBE_NOT_A_PICTURE:
            return "not a picture format that is recognised, or its headers are damaged";
        case PDFBYTES_PROBE_BAD_METAFILE:
            return "the metafile header is damaged";
        // Keeps the number in the message, since no text here explains it.
        default:
            return "the picture could not be read (result " + std::to_string(result) + ")";
    }
}

}  // namespace pdfbytes::cli
