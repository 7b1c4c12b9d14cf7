// probePic over arbitrary bytes, as a probe for the host's picture exports
// and as one for the image writer (output open: embedded pictures are not
// parsed), with a PDF version before 1.5 and a JBIG2 page taken from the
// data.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "images/pic_reader.h"

using namespace pdfbytes::images;

namespace {

void probeOnce(const uint8_t* data, size_t size, bool outputOpen, int32_t pdfVersion,
               int32_t page) {
    PicReader reader;
    assignPicBytes(reader, std::vector<uint8_t>(data, data + size));
    reader.outputOpen = outputOpen;
    reader.pdfVersion = pdfVersion;
    reader.requestedPage = page;
    int result = probePic(reader);
    if (result != 0 && result != -1 && result != -4) {
        std::abort();
    }
    if (reader.paletteEntryCount < 0 || reader.paletteEntryCount > 256) {
        std::abort();
    }
    for (const Jbig2Segment& segment : reader.jbig2.segments) {
        if (uint64_t{segment.headerOffset} + segment.headerLength > size) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t page = size > 0 ? data[size - 1] % 5 : 1;
    probeOnce(data, size, false, 17, page);
    probeOnce(data, size, true, 14, 1);
    return 0;
}
