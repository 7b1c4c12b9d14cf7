// bmp2wmf end to end over any bytes taken as a bitmap file: the result is 0
// or 1, and the metafile is complete either way: its header's size is the
// file's, and it ends with the end record. Bitmaps whose 32-bit pixels would
// pass the memory budget are refused from their headers; those below it but
// above a few megapixels are left out, as their work (every pixel in one
// record) grows with the promise, not with the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "images/pic_reader.h"
#include "pdfbytes.h"
#include "scratch.h"
#include "util/call_budget.h"
#include "util/file.h"

using namespace pdfbytes::images;

namespace {

constexpr int64_t kMostPixels = 1 << 20;

std::string scratch(const char* name) {
    return pdfbytes::fuzz::scratchPath("bmp2wmf_fuzz", name);
}

bool worthTheTime(const uint8_t* data, size_t size) {
    PicReader reader;
    assignPicBytes(reader, std::vector<uint8_t>(data, data + size));
    reader.outputOpen = true;
    if (probePic(reader) != 0) {
        return true;
    }
    int64_t pixels = int64_t{reader.width} * reader.absoluteHeight();
    return pixels <= kMostPixels ||
           static_cast<uint64_t>(pixels) * 4 > pdfbytes::util::kCallBudgetBytes;
}

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!worthTheTime(data, size)) {
        return 0;
    }
    static const std::string input = scratch("in.bmp");
    static const std::string output = scratch("out.wmf");
    if (FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    int32_t result = bmp2wmf(input.c_str(), output.c_str());
    if (result != 0 && result != 1) {
        std::abort();
    }
    std::vector<uint8_t> metafile =
        pdfbytes::util::readWholeFile(output.c_str()).value_or(std::vector<uint8_t>{});
    // Header (18 bytes) and end record (3 words) at least; sizes in 16-bit words.
    if (metafile.size() < 24 || u32At(metafile, 6) * uint64_t{2} != metafile.size() ||
        u32At(metafile, metafile.size() - 6) != 3) {
        std::abort();
    }
    return 0;
}
