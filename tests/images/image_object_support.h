// Running dobmp on a picture and taking its output apart, and the oracles
// the image object tests compare with: zlib's inflate and Pillow's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "probe_builders.h"

namespace pdfbytes::testing {

struct DobmpArgs {
    std::string input{};
    int32_t lengthObject = 10;
    int32_t maskNumber = -1;
    int32_t pdfVersion = 17;
    std::string maskKind = "SMask";
    int32_t invert = 0;
    std::string colourKey{};
    std::string softMask{};  // empty: a file in the run's folder
    int32_t page = 1;
};

struct DobmpRun {
    int32_t result = 0;
    int16_t width = -1;
    int16_t height = -1;
    int32_t sideObject = -7;  // what dobmp left in its out argument
    int32_t maskNumber = 0;
    std::string dictionary;  // through "stream\r\n"
    Bytes data;
    bool maskFileExists = false;
    std::string maskDictionary;
    Bytes maskSamples;
    bool sideFileExists = false;
    Bytes sideFile;
    std::string outputPath;
};

// Runs dobmp with the output and side files in `folder`.
DobmpRun runDobmp(const DobmpArgs& args, const std::string& folder);

// The whole zlib stream; the test fails when it is not one.
Bytes inflateAll(const Bytes& compressed);

struct PillowPixels {
    Bytes rgb;    // three bytes per pixel, rows from the top
    Bytes alpha;  // empty when the picture has no alpha channel
};
PillowPixels pillowPixels(const std::string& picture);

// The pictures of image_object_pictures.py, made once per test program.
const std::string& objectPictures();

// Image samples (rows padded to whole bytes) as RGB bytes: grey levels of
// 1, 2, 4, 8 or 16 bits spread to 0..255, palette indices looked up, 8- or
// 16-bit RGB (high bytes) taken as they are.
enum class Space { Grey, Indexed, Rgb };
Bytes samplesAsRgb(const Bytes& samples, int width, int height, Space space, int bits,
                   const Bytes& palette = {});

// Names of the files in `folder` that end as dobmp's temporary file does.
std::vector<std::string> temporaryFiles(const std::string& folder);

std::string writtenPicture(const std::string& folder, const std::string& name, const Bytes& bytes);

}  // namespace pdfbytes::testing
