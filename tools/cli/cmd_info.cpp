// info: what the picture probe says about a file, one "name: value" line per
// field, so that scripts can pick a line.
#include <cstdint>
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"
#include "picture_codes.h"

namespace pdfbytes::cli {

namespace {

// Probes a picture twice and prints the findings as lines of text. GetPicInfo fills in the kind,
// sizes, depth and page count, then GetPicInfoIsGrayscale gives the grey depth for the same page;
// a nonzero result from either ends the command with the text of pictureFailure. The field helper
// formats each line and adds a note in brackets only when there is one, so a width of 640 gives
// "width: 640" and a kind is followed by its name.
std::string field(const std::string& name, int32_t value, const std::string& note = "") {
    return name + ": " + std::to_string(value) + (note.empty() ? "" : " (" + note + ")") + "\n";
}

int run(const Invocation& invocation) {
    long page = invocation.integer("--page", 1, 1, INT32_MAX);
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    int32_t kind = 0, width = 0, height = 0, bitsPerPixel = 0, effectiveKind = 0, pageCount = 0;
    int32_t result = GetPicInfo(input.path().c_str(), &kind, &width, &height, &bitsPerPixel,
                                &effectiveKind, static_cast<int32_t>(page), &pageCount);
    // Here 0 means success, unlike HEXFile and MD5File, where it is 1.
    if (result != 0) {
        throw Failure("'" + input.name() + "': " + pictureFailure(result));
    }
    int32_t greyBits = 0;
    result = GetPicInfoIsGrayscale(input.path().c_str(), &greyBits, static_cast<int32_t>(page));
    if (result != 0) {
        throw Failure("'" + input.name() + "': " + pictureFailure(result));
    }
    // Built only after both probes have succeeded, so a failure leaves no partial listing. A
    // greyBits of 8 gives "grey-bits: 8 (greyscale)", and 0 gives "grey-bits: 0 (not greyscale)".
    std::string text = field("kind", kind, pictureKindName(kind)) +
                       field("effective-kind", effectiveKind, pictureKindName(effectiveKind)) +
                       field("width", width) + field("height", height) +
                       field("bits-per-pixel", bitsPerPixel) + field("page-count", pageCount) +
                       field("grey-bits", greyBits, greyBits ? "greyscale" : "not greyscale");
    writeOutput(output, text);
    return 0;
}

const Registration registration({
    "info",
    "size, depth and kind of a picture file, and whether it is greyscale",
    "Reads the headers of a picture (BMP, OS/2 bitmap array, JPEG, PNG, GIF, TIFF,\n"
    "EMF, placeable WMF, JP2, JPEG 2000 codestream, JBIG2) and prints one line per\n"
    "field: kind, effective-kind (the JPEG or PNG inside a BMP), width, height,\n"
    "bits-per-pixel (0 where the format does not say), page-count (JBIG2) and\n"
    "grey-bits (bits per component of a greyscale picture, else 0).",
    {{"--page", "N", "page of a JBIG2 file to describe (default 1)"}},
    "pdfbytes info scan.jb2 --page 2",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
