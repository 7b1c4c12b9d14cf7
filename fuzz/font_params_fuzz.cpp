// getFParam's font-file modes on a font from the input: the descriptor
// record (mode 20), the one-byte subset (mode 8) or the Unicode subset of a
// code map (mode 10), each with its stream file. The platform's font is only
// asked for the embedding permission; everything else comes from the file.
// The host refuses one path as both font read and file written, so the
// subset goes to a file of its own here.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fonts/font_parameters.h"
#include "scratch.h"
#include "text/unicode_maps.h"

namespace {

using namespace pdfbytes::fonts;

struct Paths {
    std::string source, subset, stream;
};

const Paths& paths() {
    static const Paths p = [] {
        using pdfbytes::fuzz::scratchPath;
        return Paths{scratchPath("font_params_fuzz", "source.ttf"),
                     scratchPath("font_params_fuzz", "subset.ttf"),
                     scratchPath("font_params_fuzz", "stream")};
    }();
    return p;
}

void removeFiles() {
    const Paths& p = paths();
    std::remove(p.source.c_str());
    std::remove(p.subset.c_str());
    std::remove(p.stream.c_str());
}

int32_t codeMap() {
    static const int32_t handle = [] {
        int32_t h = pdfbytes::text::createCodeMap();
        auto* map = pdfbytes::text::findCodeMap(h);
        uint16_t code = 1;
        for (uint16_t unit : {0x20, 0x41, 0xC0, 0x627, 0xFEFB, 0x4E2D, 0xF041, 0xFFFF, 0x105}) {
            map->emplace(unit, code++);
        }
        map->emplace(uint16_t{0x5D0}, uint16_t{0x101});  // shares its low byte with code 1
        return h;
    }();
    return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Paths& p = paths();
    if (FILE* f = std::fopen(p.source.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    std::string usage(256, '.');
    for (const char* used = " !09AZaz\x80\x81\xC0\xE9\xFF"; *used; ++used) {
        usage[static_cast<unsigned char>(*used)] = '!';
    }
    // The largest out and widths any of these modes can fill.
    std::vector<int32_t> out(1 + 256 + 1 + 2 * 16 + 256);
    std::vector<uint16_t> widths(2 * 256 + 4);
    const int16_t glyphIds = size > 0 && (data[size - 1] & 1) ? PDFBYTES_FPARAM_GLYPH_IDS : 0;
    // One mode per input, picked by the last byte: each call reads the font
    // from the file and selects the platform's, so three a run cost three
    // times the time for no coverage that three inputs would not give.
    const int16_t modes[] = {PDFBYTES_FPARAM_DESCRIPTOR, PDFBYTES_FPARAM_BYTE_SUBSET,
                             PDFBYTES_FPARAM_UNICODE_SUBSET};
    const uint8_t last = size > 0 ? data[size - 1] : 0;
    for (int16_t mode : {modes[(last >> 1) % 3]}) {
        FontParamRequest request;
        request.streamPath = p.stream.c_str();
        request.faceName = "Liberation Sans";
        request.size = 10;
        request.modeWord = static_cast<int16_t>(mode | PDFBYTES_FPARAM_FONT_FILE | glyphIds);
        request.out = out.data();
        request.usage = usage.c_str();
        request.codePage = 1252;
        request.fontPath = p.subset.c_str();
        request.sourcePath = p.source.c_str();
        request.mapHandle = codeMap();
        request.widths = widths.data();
        int32_t result = getFontParameters(request);
        // A file that holds no font is refused as a file that cannot be read.
        if (mode == PDFBYTES_FPARAM_DESCRIPTOR && result != 0 && result != PDFBYTES_FPARAM_FAILED) {
            __builtin_trap();
        }
    }
    removeFiles();
    return 0;
}
