#include "notdef_font.h"

#include <cstdio>
#include <stdexcept>

#include "code_pages.h"
#include "font_objects.h"
#include "pdf_file.h"
#include "pdfbytes.h"
#include "work_folder.h"

namespace report {

namespace {

// Glyph ids, not codes: the subset keeps glyph 0 where it is.
constexpr int16_t kGlyphSubset =
    PDFBYTES_FPARAM_UNICODE_SUBSET | PDFBYTES_FPARAM_GLYPH_IDS | PDFBYTES_FPARAM_COMPACT_SUBSET;
constexpr int32_t kUtf8 = 65001;
constexpr int32_t kSymbolic = 4;
constexpr float kAnySize = 12;

// A code map must hold a character for the library to cut a subset: the
// space, which every face has; glyph 0 comes with any subset.
class SpaceCodeMap {
  public:
    SpaceCodeMap() {
        _mo_MUSInit(&map_, nullptr, 0);
        if (map_ == 0) {
            throw std::runtime_error("out of memory for a code map");
        }
        char digits[8] = {};
        _mo_MakeUnicodeString(" ", 1, &map_, &counter_, digits, 0, kUtf8, 0, nullptr);
    }
    ~SpaceCodeMap() { _mo_MUSRelease(map_, 0, 0); }
    SpaceCodeMap(const SpaceCodeMap&) = delete;
    SpaceCodeMap& operator=(const SpaceCodeMap&) = delete;
    int32_t handle() const { return map_; }

  private:
    int32_t map_ = 0;
    int32_t counter_ = 0;
};

std::string toUnicodeCMap(const std::vector<char16_t>& characters) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t k = 0; k < characters.size(); ++k) {
        pairs.emplace_back(hex4(static_cast<uint32_t>(k + 1)), hex4(characters[k]));
    }
    return toUnicodeCMapText(2, pairs);
}

}  // namespace

std::string notdefCode(size_t index) {
    return hex4(static_cast<uint32_t>(index + 1));
}

void writeNotdefFont(PdfFile& pdf, WorkFolder& work,
                     const std::function<void(int32_t, const std::string&)>& writeStreamFile,
                     int32_t object, const NotdefFont& font) {
    std::string name = std::string("notdef-") + (font.bold ? "bold" : "regular");
    std::string stream = work.file(name + ".stream");
    std::string subset = work.file(name + ".ttf");
    SpaceCodeMap codeMap;
    // out: the codes without a glyph and the code pages' undefined bytes too.
    std::vector<int32_t> out(1024, 0);
    std::vector<uint16_t> widths(16, 0);
    int32_t length =
        getFParam(stream.c_str(), font.face.c_str(), kAnySize, font.bold ? 1 : 0, 0, kGlyphSubset,
                  out.data(), "", kUtf8, subset.c_str(), codeMap.handle(), widths.data());
    if (length <= 0) {
        throw std::runtime_error("cannot embed the missing glyph of \"" + font.face +
                                 "\" (getFParam gave " + std::to_string(length) + ")");
    }
    FontDescriptor descriptor =
        describeFont(font.face, font.bold, font.named ? FaceOrigin::named : FaceOrigin::installed);
    std::string contents = "notdef";
    for (char16_t c : font.characters) {
        contents += hex4(c);
    }
    std::string baseFont = subsetName(descriptor.fullName, contents);
    int32_t descriptorObject = pdf.reserve();
    int32_t fileObject = pdf.reserve();
    int32_t cidFont = pdf.reserve();
    int32_t glyphMap = pdf.reserve();
    int32_t toUnicode = pdf.reserve();
    writeStreamFile(fileObject, fontFileObject(work, stream, length, name));
    pdf.writeObject(descriptorObject, descriptorBody(descriptor, baseFont, kSymbolic, fileObject));
    // Every CID, the unused 0 included, leads to glyph 0.
    std::string zeros(2 * (font.characters.size() + 1), '\0');
    writeStreamFile(glyphMap, plainStreamFile(work, name + ".gids", zeros));
    writeStreamFile(toUnicode,
                    plainStreamFile(work, name + ".cmap", toUnicodeCMap(font.characters)));
    pdf.writeObject(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseFont +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                 "/Supplement 0 >> /FontDescriptor " +
                                 std::to_string(descriptorObject) + " 0 R /DW " +
                                 std::to_string(static_cast<int32_t>(font.width + 0.5f)) +
                                 " /CIDToGIDMap " + std::to_string(glyphMap) + " 0 R >>");
    pdf.writeObject(object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                                " /Encoding /Identity-H /DescendantFonts [" +
                                std::to_string(cidFont) + " 0 R] /ToUnicode " +
                                std::to_string(toUnicode) + " 0 R >>");
}

}  // namespace report
