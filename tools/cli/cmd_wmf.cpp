// wmf: a bitmap as a Windows metafile that draws it once at its own size.
#include <cstdint>
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

int run(const Invocation& invocation) {
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    // A bitmap that cannot be loaded still gives an (empty) metafile, which
    // is not what was asked for.
    if (bmp2wmf(input.path().c_str(), output.path().c_str()) == 0) {
        throw Failure("'" + input.name() +
                      "' could not be loaded as a bitmap, or the metafile not written");
    }
    output.commit();
    return 0;
}

const Registration registration({
    "wmf",
    "convert a BMP file into a Windows metafile",
    "Writes a Windows metafile (no placeable header) that draws the BMP in INPUT\n"
    "once, at 0, 0 and at its own size in pixels. INPUT may have a core, info, V4\n"
    "or V5 header, 1 to 32 bits a pixel, and be uncompressed, RLE or bit fields.",
    {},
    "pdfbytes wmf logo.bmp logo.wmf",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
