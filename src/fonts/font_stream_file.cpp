/*
 * Compresses a font into one zlib stream, chunk by chunk, and writes it behind the tail of a PDF
 * stream dictionary. Compression completes in memory before the file is opened, so a failure there
 * touches nothing on disk. One result value carries either the compressed length or a failure code
 * from step to step.
 */
#include "fonts/font_stream_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "util/file.h"
#include "util/zlib_stream.h"

namespace pdfbytes::fonts {

namespace {

std::string streamHeader(size_t fontLength, FontFileForm form) {
    // The longest line takes 32 bytes: 9 for the key and its space, up to 20 digits, CR LF and the
    // terminator.
    char length[48];
    std::snprintf(length, sizeof length, "/Length1 %zu\r\n", fontLength);
    std::string second = form == FontFileForm::OpenType ? "/Subtype /OpenType\r\n" : length;
    return "/Filter /FlateDecode\r\n" + second + ">>\r\nstream\r\n";
}

}  // namespace

CompressedFont compressFontChunks(std::span<const uint8_t> font) {
    CompressedFont out;
    util::DeflateStream stream(Z_DEFAULT_COMPRESSION);
    if (!stream.ready()) {
        out.result = PDFBYTES_FPARAM_STREAM_SETUP_FAILED;
        return out;
    }
    std::array<uint8_t, kFontStreamOutputBytes> area{};
    size_t offset = 0;
    while (offset < font.size()) {
        size_t chunk = std::min(font.size() - offset, kFontStreamChunkBytes);
        bool last = offset + chunk == font.size();
        // A font of 4500 bytes goes in as 2000, 2000 and 500: the first two must end with Z_OK,
        // the last with Z_STREAM_END.
        int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        int expected = last ? Z_STREAM_END : Z_OK;
        stream.setInput(font.subspan(offset, chunk));
        // One call always suffices for a chunk this small; the loop only
        // guards against an output area that fills up.
        int code = Z_OK;
        do {
            stream.setOutput(area);
            code = stream.run(flush);
            out.data.insert(out.data.end(), area.begin(), area.end() - stream.outputLeft());
        } while (code == Z_OK && stream.outputLeft() == 0);
        if (code != expected) {
            // The data keeps what was compressed so far, so a caller must test the result before
            // using it.
            out.result = last ? PDFBYTES_FPARAM_STREAM_NOT_FINISHED : code;
            return out;
        }
        offset += chunk;
    }
    int end = stream.end();
    if (end != Z_OK) {
        out.result = end;
        return out;
    }
    out.result = static_cast<int32_t>(out.data.size());
    return out;
}

int32_t writeFontStreamFile(const char* streamPath, std::span<const uint8_t> font,
                            FontFileForm form) {
    CompressedFont compressed = compressFontChunks(font);
    // Zero stops here too: an empty font passes no chunk and yields no bytes.
    if (compressed.result <= 0) {
        return compressed.result;
    }
    util::File file = util::File::open(streamPath, "wb");
    if (!file || !file.write(streamHeader(font.size(), form)) || !file.write(compressed.data) ||
        !file.close()) {
        return PDFBYTES_FPARAM_FAILED;
    }
    return compressed.result;
}

}  // namespace pdfbytes::fonts
