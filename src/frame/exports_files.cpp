// The file exports: Flate stream files, base64 files and hexadecimal dumps.
#include <string_view>

#include "compression/flate_file.h"
#include "encoding/base64_file.h"
#include "encoding/hex_dump.h"
#include "frame/export_guard.h"
#include "pdfbytes.h"

using pdfbytes::frame::guarded;
namespace compression = pdfbytes::compression;
namespace encoding = pdfbytes::encoding;

extern "C" {

// The paths and dataLength go on unchecked. A null filterName is replaced first because a
// string_view cannot be built from a null pointer.
int32_t zipFile(const char* inputPath, const char* outputPath, const char* filterName,
                int32_t* dataLength) {
    // No filter name is taken as the empty one: the data is copied.
    std::string_view filter = filterName ? std::string_view(filterName) : std::string_view();
    return guarded<int32_t>(PDFBYTES_ZIP_NO_MEMORY, [&] {
        return compression::zipStreamFile(inputPath, outputPath, filter, dataLength);
    });
}

int32_t unzipFile(const char* inputPath, const char* outputPath) {
    return guarded<int32_t>(PDFBYTES_UNZIP_NO_MEMORY,
                            [&] { return compression::unzipStreamFile(inputPath, outputPath); });
}

// The body returns 0 whatever encodeBase64File did, and the value given to guarded is 0 too, so a
// host learns nothing from the result.
int32_t base64(const char* inputPath, const char* outputPath) {
    return guarded<int32_t>(0, [&] {
        encoding::encodeBase64File(inputPath, outputPath);
        return 0;
    });
}

// The result is 0 on every path here as well, as in base64.
int32_t esab64(const char* inputPath, const char* outputPath) {
    return guarded<int32_t>(0, [&] {
        encoding::decodeBase64File(inputPath, outputPath);
        return 0;
    });
}

// bytesPerLine is passed on as given, so any limit on it is for hexDumpFile to apply.
int32_t HEXFile(const char* inputPath, const char* outputPath, int32_t bytesPerLine) {
    return guarded<int32_t>(
        0, [&] { return encoding::hexDumpFile(inputPath, outputPath, bytesPerLine); });
}

}  // extern "C"
