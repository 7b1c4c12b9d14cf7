// The font operation's subset: collected, cut, and written to its file once.
#include "fonts/true_type_font.h"

#include "util/file.h"

namespace pdfbytes::fonts {

// The writer lives only for this call, so its offsets are copied out after build for subsetLoca to
// return later.
std::vector<uint8_t> TrueTypeFont::assemble(SubsetMode mode, std::span<uint16_t> widths) {
    SubsetWriter writer(font_, glyphs_, options_);
    std::vector<uint8_t> bytes = writer.build(mode, widths);
    subsetLoca_ = writer.loca();
    return bytes;
}

std::vector<uint8_t> TrueTypeFont::buildSubsetFont(std::string_view usage, int32_t codePage,
                                                   SubsetMode mode, std::span<uint16_t> widths) {
    // The other modes cut from whatever was collected before the call and ignore the usage text
    // and code page.
    if (mode == SubsetMode::Ansi) {
        collectAnsiGlyphs(usage, codePage);
    }
    return assemble(mode, widths);
}

int32_t TrueTypeFont::writeSubsetFont(std::string_view usage, int32_t codePage,
                                      const char* outputPath, SubsetMode mode,
                                      std::span<uint16_t> widths) {
    if (mode == SubsetMode::Ansi) {
        collectAnsiGlyphs(usage, codePage);
    }
    // Opened before the subset is assembled, so a path that cannot be created costs no assembly
    // and leaves the stored offsets as they were.
    util::File out = util::File::open(outputPath, "wb");
    if (!out) {
        return 0;
    }
    std::vector<uint8_t> bytes = assemble(mode, widths);
    // The close counts as part of the write: a failure reported only there gives 0 as well.
    if (!out.write(bytes) || !out.close()) {
        return 0;
    }
    return static_cast<int32_t>(bytes.size());
}

int32_t TrueTypeFont::collectUnicodeMapGlyphs(const text::CodeMap& codeMap, const char* outputPath,
                                              std::span<uint16_t> widths) {
    collectUnicodeMap(codeMap, widths);
    // Collection must come first, since Unicode mode adds no glyphs of its own; the empty text and
    // code page 0 are never read.
    return writeSubsetFont({}, 0, outputPath, SubsetMode::Unicode, widths);
}

int32_t TrueTypeFont::collectCharacterSetGlyphs(const std::set<int32_t>& characters,
                                                const char* outputPath) {
    collectCharacterSet(characters);
    // Plain mode is given no width buffer, so this path reports no widths.
    return writeSubsetFont({}, 0, outputPath, SubsetMode::Plain, {});
}

}  // namespace pdfbytes::fonts
