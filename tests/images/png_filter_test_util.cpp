/*
 * Makes repeatable sample bytes and hands files to a Python script that encodes or decodes them
 * independently of the library. Both directions run the same script, told apart by its first
 * argument, and count only exit code 0 as success. Each run's log lands beside the file it
 * concerns, so distinct paths keep results apart.
 */
#include "png_filter_test_util.h"

#include <filesystem>

#include "support/test_support.h"

namespace pdfbytes::testing::png {

namespace fs = std::filesystem;

Bytes pictureRows(int rowLength, int rows, uint32_t seed) {
    Bytes out;
    out.reserve(static_cast<size_t>(rowLength) * rows);
    uint32_t state = seed * 2654435761u + 7;
    auto noise = [&] {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat quickly; the
        // lowest one merely alternates.
        return static_cast<uint8_t>(state >> 16);
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < rowLength; ++x) {
            uint8_t value = 0;
            switch (y % 4) {
                case 0:  // horizontal ramp
                    value = static_cast<uint8_t>(x * 5 + y);
                    break;
                case 1:  // the ramp again, slightly moved: the row above predicts it
                    // At x = 7, y = 1 this gives 36 over 35 in row 0, so Up leaves 1 at every
                    // seventh byte and 0 elsewhere.
                    value = static_cast<uint8_t>(x * 5 + y - 1 + (x % 7 == 0));
                    break;
                case 2:  // noise
                    value = noise();
                    break;
                default:  // two-dimensional gradient with a little noise
                    value = static_cast<uint8_t>(x * 3 + y * 9 + (noise() & 3));
                    break;
            }
            out.push_back(value);
        }
    }
    return out;
}

namespace {

std::string oracleScript() {
    return testScriptPath("images/png_filter_oracle.py");
}

}  // namespace

Bytes decodeScanlines(const std::string& scanlinePath, int width, int height, int depth,
                      int colourType) {
    std::string rawPath = scanlinePath + ".decoded";
    int rc = runPython(
        {oracleScript(), "decode", scanlinePath, std::to_string(width), std::to_string(height),
         std::to_string(depth), std::to_string(colourType), rawPath},
        "", scanlinePath + ".oracle.log");
    return rc == 0 ? readFile(rawPath) : Bytes();
}

bool encodeWithPillow(const std::string& rawPath, int width, int height, int depth, int colourType,
                      const std::string& pngPath) {
    return runPython(
               {oracleScript(), "encode", rawPath, std::to_string(width), std::to_string(height),
                std::to_string(depth), std::to_string(colourType), pngPath},
               "", pngPath + ".oracle.log") == 0;
}

int openFileCount() {
#ifdef _WIN32
    return -1;
#else
    std::error_code error;
    int count = 0;
    // The iteration's own descriptor is counted too, so compare two results rather than reading
    // one as an absolute number.
    for (auto it = fs::directory_iterator("/proc/self/fd", error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return error ? -1 : count;
#endif
}

bool removeFile(const std::string& path) {
    std::error_code error;
    // Removing a missing path sets no error but returns false, so that also counts as failure.
    return fs::remove(path, error) && !error;
}

}  // namespace pdfbytes::testing::png
