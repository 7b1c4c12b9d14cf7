// image: the body of a PDF image object for a picture (its dictionary,
// "stream" CR LF and the stream data), with its soft mask and its palette or
// JBIG2 globals written to files of their own.
#include <cstdint>
#include <cstdio>
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"
#include "picture_codes.h"

namespace pdfbytes::cli {

namespace {

// Converts a picture with one call of dobmp, which writes the object body to OUTPUT and, where
// needed, a soft mask and a side file. The run function checks the options, makes the call and
// turns a negative result into a Failure worded by imageFailure, which passes codes it does not
// know to pictureFailure. Only then is the dictionary read back from the finished file by
// dictionaryOf, the output committed and the dictionary printed.
std::string imageFailure(int32_t result) {
    switch (result) {
        case PDFBYTES_DOBMP_NOT_GREYSCALE:
            return "an image mask must be a greyscale picture";
        case PDFBYTES_DOBMP_MASK_NOT_CREATED:
            return "the soft mask file cannot be created";
        case PDFBYTES_DOBMP_DEFLATE_SETUP_FAILED:
        case PDFBYTES_DOBMP_DEFLATE_END_FAILED:
        case PDFBYTES_DOBMP_DEFLATE_FEED_FAILED:
        case PDFBYTES_DOBMP_DEFLATE_FINISH_FAILED:
            return "compressing the samples failed (result " + std::to_string(result) + ")";
        case PDFBYTES_DOBMP_INFLATE_SETUP_FAILED:
        case PDFBYTES_DOBMP_INFLATE_END_FAILED:
        case PDFBYTES_DOBMP_INFLATE_DAMAGED:
            return "the PNG image data is damaged or short (result " + std::to_string(result) + ")";
        case PDFBYTES_DOBMP_TEMPORARY_FAILED:
            return "the temporary file for re-encoding the PNG cannot be used";
        case PDFBYTES_DOBMP_TOO_LONG:
            return "the stream data is 2 GiB or more";
        case PDFBYTES_DOBMP_WRITE_FAILED:
            return "writing the output or the soft mask file failed";
        case PDFBYTES_DOBMP_NO_MEMORY:
            return "out of memory";
        case PDFBYTES_DOBMP_UNSUPPORTED:
            return "not a picture that can be written as an image object (GIF, TIFF, "
                   "metafiles, interlaced PNG and BMPs wrapping a JPEG or PNG are not)";
        default:
            return pictureFailure(result);
    }
}

// The dictionary: everything before the first "stream" CR LF line.
std::string dictionaryOf(const std::string& path) {
    // Opened as binary so that CR LF arrives as two characters; in text mode on Windows the pair
    // would be folded and the marker never found. A file that cannot be opened gives an empty
    // dictionary.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    if (!file) {
        return text;
    }
    int c;
    while ((c = std::getc(file)) != EOF) {
        text += static_cast<char>(c);
        // The marker must be a line of its own, at the start of the file or after a line feed. In
        // "endstream" CR LF the last eight characters match too, but the "d" before them rules it
        // out.
        if (text.size() >= 8 && text.compare(text.size() - 8, 8, "stream\r\n") == 0 &&
            (text.size() == 8 || text[text.size() - 9] == '\n')) {
            // Cuts the marker off, leaving the dictionary with its own line end. Without a marker
            // the loop runs to the end and the whole file is returned.
            text.resize(text.size() - 8);
            break;
        }
    }
    std::fclose(file);
    return text;
}

int run(const Invocation& invocation) {
    // The upper limit leaves room for three more object numbers in int32_t: 2147483644 + 3 =
    // 2147483647.
    int32_t lengthObject =
        static_cast<int32_t>(invocation.integer("--length-object", 1, 1, INT32_MAX - 3));
    int32_t pdfVersion = static_cast<int32_t>(invocation.integer("--pdf-version", 17, 14, 17));
    int32_t page = static_cast<int32_t>(invocation.integer("--page", 1, 1, INT32_MAX));
    bool imageMask = invocation.has("--image-mask");
    std::string softMask = invocation.value("--soft-mask", "");
    // Both options travel in the same argument of dobmp, either the fixed word for an image mask
    // or the soft mask's path, so only one can be passed on.
    if (imageMask && !softMask.empty()) {
        throw UsageError("--image-mask and --soft-mask exclude each other");
    }
    std::string colourKey = invocation.value("--colour-key", "");
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    // The export writes a palette or JBIG2 globals only for pictures that have
    // one; without --side-file such a picture is refused below.
    TempFile side;
    std::string sidePath = invocation.value("--side-file", side.path());
    int32_t sideObject = 0;
    // Follows the --soft-mask option alone; for an image mask softMask is empty, so it is the
    // no-mask value.
    int32_t maskNumber = softMask.empty() ? PDFBYTES_DOBMP_NO_MASK : PDFBYTES_DOBMP_OWN_MASK;
    int16_t width = 0, height = 0;
    int32_t result =
        dobmp(input.path().c_str(), output.path().c_str(), lengthObject, &width, &height, 0,
              invocation.has("--invert") ? 1 : 0, colourKey.c_str(), sidePath.c_str(), &sideObject,
              imageMask ? "ITSMASKIMAGE" : softMask.c_str(), &maskNumber, pdfVersion,
              imageMask ? "Mask" : "SMask", page);
    // Zero and above is not an error but the number of stream data bytes, which --print-length
    // shows.
    if (result < 0) {
        throw Failure("'" + input.name() + "': " + imageFailure(result));
    }
    // A temporary file with content means that the picture needed a side object which nobody would
    // receive. Throwing before the commit keeps an image that refers to it from being delivered.
    if (!invocation.has("--side-file") && fileSize(side.path()) > 0) {
        throw Failure("'" + input.name() +
                      "' needs a palette or JBIG2 globals object: name its file with --side-file");
    }
    // Read before the commit, while output.path() still names the file just written.
    std::string dictionary = dictionaryOf(output.path());
    output.commit();
    // With "-" the object body already goes to standard output, and a second copy of the
    // dictionary would spoil it.
    if (invocation.output != "-") {
        std::fputs(dictionary.c_str(), stdout);
    }
    // Goes to standard error so that the number never mixes with the body or dictionary on
    // standard output.
    if (invocation.has("--print-length")) {
        std::fprintf(stderr, "%d\n", static_cast<int>(result));
    }
    return 0;
}

// The ranges and defaults in these texts repeat the limits given to the integer calls in run, and
// the option names must equal the strings looked up there.
const Registration registration({
    "image",
    "write the body of a PDF image object for a picture",
    "Writes to OUTPUT the body of a PDF image object for the picture in INPUT (BMP,\n"
    "JPEG, PNG, JPEG 2000, one JBIG2 page): its dictionary, \"stream\" CR LF and the\n"
    "stream data; with OUTPUT a file, the dictionary is also printed. Without\n"
    "--soft-mask the picture's own transparency is dropped.",
    {{"--length-object", "N", "object number of the stream's length, /Length N 0 R (default 1)"},
     {"--soft-mask", "FILE",
      "write the picture's transparency as a soft mask object body to FILE (its samples "
      "still to be compressed with 'pdfbytes zip'; default: none, the transparency is dropped)"},
     {"--side-file", "FILE",
      "file for the palette or JBIG2 globals object the picture needs (default: none; a picture "
      "that needs one is refused)"},
     {"--image-mask", "", "write a greyscale picture as an image mask"},
     {"--invert", "", "invert the samples with /Decode"},
     {"--colour-key", "ARRAY", "a /Mask colour key array, as \"[0 10 0 10 0 10]\" (default: none)"},
     {"--pdf-version", "V", "target PDF version times ten, 14 to 17 (default 17)"},
     {"--page", "N", "page of a JBIG2 file (default 1)"},
     {"--print-length", "", "print the number of stream data bytes on standard error"}},
    "pdfbytes image --length-object 12 --soft-mask mask.txt logo.png logo.obj",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
