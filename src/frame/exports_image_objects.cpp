// dobmp: the body of a PDF image object and its side files.
#include "frame/export_guard.h"
#include "images/image_object.h"
#include "pdfbytes.h"

using pdfbytes::frame::guarded;
namespace images = pdfbytes::images;

extern "C" {

// maskNumber is read and written: its value on entry goes into the request, and the result's
// number replaces it afterwards.
int32_t dobmp(const char* inputPath, const char* outputPath, int32_t lengthObjectNumber,
              int16_t* width, int16_t* height, intptr_t /*ignored6*/, int32_t invert,
              const char* colourKeyMask, const char* sideFilePath, int32_t* sideObjectNumber,
              const char* softMaskPath, int32_t* maskNumber, int32_t pdfVersion,
              const char* maskKind, int32_t page) {
    return guarded<int32_t>(PDFBYTES_DOBMP_NO_MEMORY, [&] {
        // The fields are filled by position, so this order must match the declaration of
        // ImageObjectRequest. A null maskNumber counts as 0.
        images::ImageObjectRequest request{
            inputPath,    outputPath,   lengthObjectNumber,           invert != 0, colourKeyMask,
            sideFilePath, softMaskPath, maskNumber ? *maskNumber : 0, pdfVersion,  maskKind,
            page};
        images::ImageObjectResult result;
        int32_t written = images::writeImageObject(request, result);
        // Stored even when written is negative, unlike the width and height below.
        if (maskNumber) {
            *maskNumber = result.maskNumber;
        }
        // The host's number stays as it was unless a side object was written.
        if (sideObjectNumber && result.sideObjectWritten) {
            *sideObjectNumber = result.sideObject;
        }
        // A negative result marks failure and leaves the host's width and height alone; 0 still
        // counts as success.
        if (written >= 0) {
            if (width) {
                *width = static_cast<int16_t>(result.width);
            }
            if (height) {
                *height = static_cast<int16_t>(result.height);
            }
        }
        return written;
    });
}

}  // extern "C"
