// dobmp over arbitrary bytes taken as a picture file: every kind, with its
// own soft mask or none, for PDF 1.4 and 1.7, a JBIG2 page from the data.
// A picture may declare any size: the work one input can ask for is bounded
// by a limit on the stream data staged for compression (past it the call
// gives up with its "too long" result), so a few bytes that promise a huge
// bitmap cost a few blocks of rows, and the budget for buffers sized from
// the header is asserted on every call.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "images/image_object.h"
#include "scratch.h"
#include "util/call_budget.h"

using namespace pdfbytes::images;

namespace {

constexpr int64_t kWorkLimit = 16 * 1024;

std::string scratch(const char* name) {
    return pdfbytes::fuzz::scratchPath("dobmp_fuzz", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = scratch("in.pic");
    static const std::string output = scratch("out.obj");
    static const std::string side = scratch("side.bin");
    static const std::string mask = scratch("mask.bin");
    FILE* file = std::fopen(input.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    uint8_t choice = size > 0 ? data[size - 1] : 0;
    ImageObjectRequest request;
    request.inputPath = input.c_str();
    request.outputPath = output.c_str();
    request.lengthObject = 10;
    request.invert = (choice & 0x08) != 0;
    request.colourKeyMask = "";
    request.sideFilePath = side.c_str();
    request.softMaskPath = (choice & 0x10) ? "ITSMASKIMAGE" : mask.c_str();
    request.maskNumber = (choice & 0x01) ? -1 : 0;
    request.pdfVersion = (choice & 0x02) ? 14 : 17;
    request.maskKind = (choice & 0x04) ? "Mask" : "SMask";
    request.page = 1 + (choice >> 6);
    request.workLimit = kWorkLimit;
    ImageObjectResult result;
    pdfbytes::util::CallBudgetScope budget;
    int32_t written = writeImageObject(request, result);
    if (written < -603 || budget.peak() > pdfbytes::util::kCallBudgetBytes) {
        std::abort();
    }
    return 0;
}
