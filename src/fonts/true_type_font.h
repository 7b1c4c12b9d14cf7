// One font operation of the PDF export: the font read once (ParsedFont), the
// glyphs that the document's text needs and the codes the font cannot draw
// (GlyphSet), and the subset font cut from them (SubsetWriter).
//
// An object serves one font operation and writes at most one subset.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/glyph_set.h"
#include "fonts/parsed_font.h"
#include "fonts/subset_options.h"
#include "fonts/subset_writer.h"
#include "text/unicode_maps.h"
#include "util/byte_writer.h"

namespace pdfbytes::fonts {

class TrueTypeFont {
  public:
    // `faceName` is cut at 100 characters; null is an empty name.
    explicit TrueTypeFont(const char* faceName) : font_(faceName) {}

    // Sources: the font selected into a context (it must stay selected until
    // readFont returns), an open font file, or the bytes of a font file.
    void useDeviceContext(const platform::FontSelection& selection) {
        font_.useDeviceContext(selection);
    }
    void useFontFile(util::File& file) { font_.useFontFile(file); }
    void useFontBytes(std::vector<uint8_t> bytes) { font_.useFontBytes(std::move(bytes)); }
    // Bytes the caller keeps alive and unchanged until the object is gone.
    void useFontView(std::span<const uint8_t> bytes) { font_.useFontView(bytes); }

    // Options (see SubsetOptions); the compact subset is set before readFont
    // for the reading to defer what it does not need.
    void setGlyphIdOutput(bool on) { options_.glyphIds = on; }
    void setUnicodeMode(bool on) { options_.unicodeMode = on; }
    void setCompactSubset(bool on) { options_.compact = on; }
    bool glyphIdOutput() const { return options_.glyphIds; }

    // Parses the font; never fails (a damaged font leaves reset values).
    int32_t readFont() {
        font_.read(options_.compact);
        return 0;
    }
    bool isFont() const { return font_.isFont(); }
    const ParsedFont& parsed() const { return font_; }
    // Advance width of a glyph in thousandths of an em (0 when hmtx gave none).
    uint16_t glyphWidth(uint32_t glyph) const { return font_.glyphWidth(glyph); }

    // --- glyph collection (see GlyphSet) ---

    void collectAnsiGlyphs(std::string_view usage, int32_t codePage) {
        glyphs_.collectAnsiGlyphs(font_, usage, codePage);
    }
    void collectUnicodeMap(const text::CodeMap& codeMap, std::span<uint16_t> widths) {
        glyphs_.collectUnicodeMap(font_, codeMap, widths, options_);
    }
    int32_t collectUnicodeMapGlyphs(const text::CodeMap& codeMap, const char* outputPath,
                                    std::span<uint16_t> widths);
    void collectCharacterSet(const std::set<int32_t>& characters) {
        glyphs_.collectCharacterSet(font_, characters);
    }
    int32_t collectCharacterSetGlyphs(const std::set<int32_t>& characters, const char* outputPath);
    int32_t finishMissingCodes(int32_t codePage) { return glyphs_.finishMissingCodes(codePage); }
    // Glyphs and one-byte codes that join as if collected.
    void addGlyphs(std::initializer_list<int32_t> glyphs) { glyphs_.addGlyphs(glyphs); }
    void mapOneByteCodes(std::initializer_list<std::pair<const int32_t, int32_t>> codes) {
        glyphs_.mapOneByteCodes(codes);
    }

    const std::vector<int32_t>& usedGlyphs() const { return glyphs_.usedGlyphs(); }
    const std::unordered_map<int32_t, int32_t>& glyphCodes() const { return glyphs_.glyphCodes(); }
    const std::map<int32_t, int32_t>& characterMap() const { return glyphs_.characterMap(); }
    const std::vector<int32_t>& missingCodes() const { return glyphs_.missingCodes(); }
    const std::vector<UnicodeRecord>& unicodeRecords() const { return glyphs_.unicodeRecords(); }

    // --- subset ---

    // The subset file's bytes. Ansi mode collects from `usage` first and
    // fills `widths` (258 entries; entries past its end are not written).
    std::vector<uint8_t> buildSubsetFont(std::string_view usage, int32_t codePage, SubsetMode mode,
                                         std::span<uint16_t> widths);
    // Writes the subset to `outputPath`: the bytes written, or 0 when the
    // file cannot be created (the Ansi glyphs are collected, nothing else
    // happens) or cannot be written completely.
    int32_t writeSubsetFont(std::string_view usage, int32_t codePage, const char* outputPath,
                            SubsetMode mode, std::span<uint16_t> widths);
    // The glyph offsets of the subset last built (loca's entries in bytes).
    const std::vector<uint32_t>& subsetLoca() const { return subsetLoca_; }

  private:
    std::vector<uint8_t> assemble(SubsetMode mode, std::span<uint16_t> widths);

    ParsedFont font_;
    SubsetOptions options_;
    GlyphSet glyphs_;
    std::vector<uint32_t> subsetLoca_;
};

}  // namespace pdfbytes::fonts
