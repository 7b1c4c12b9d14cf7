// extract-bmp: the JPEG or PNG file that a BMP carries as its pixel data.
#include <cstdint>
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"
#include "picture_codes.h"

namespace pdfbytes::cli {

namespace {

// The export's result has three cases: 0 means INPUT carries no such picture, a negative value is
// an error code that pictureFailure puts into words, and a positive value is success. Both
// failures throw before commit, so the output is committed only after a successful copy.
int run(const Invocation& invocation) {
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    int32_t result = ExtractFromBMP(input.path().c_str(), output.path().c_str());
    if (result == 0) {
        throw Failure("'" + input.name() + "' is not a BMP that carries a JPEG or PNG file");
    }
    if (result < 0) {
        throw Failure("'" + input.name() + "': " + pictureFailure(result));
    }
    output.commit();
    return 0;
}

const Registration registration({
    "extract-bmp",
    "copy out the JPEG or PNG file inside a BMP",
    "Writes the JPEG or PNG file that INPUT, a BMP with compression 4 or 5, holds as\n"
    "its pixel data: everything from the pixel data offset to the end of INPUT.",
    {},
    "pdfbytes extract-bmp wrapped.bmp photo.jpg",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
