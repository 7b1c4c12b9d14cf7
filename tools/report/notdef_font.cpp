#include "notdef_font.h"

#include <algorithm>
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

constexpr const char* kIdentitySystem =
    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
constexpr const char* kCodesCMapName = "PdfBytes-Notdef";
constexpr size_t kCharsPerBlock = 100;

// Two-byte codes 1..count, each to CID 0.
std::string notdefCodesCMap(size_t count) {
    std::string text = std::string(
                           "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo <<") +
                       " /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n/CMapName /" +
                       kCodesCMapName +
                       " def\n/CMapType 1 def\n1 begincodespacerange\n<0000> <FFFF>\n"
                       "endcodespacerange\n";
    for (size_t first = 0; first < count; first += kCharsPerBlock) {
        size_t last = std::min(count, first + kCharsPerBlock);
        text += std::to_string(last - first) + " begincidchar\n";
        for (size_t k = first; k < last; ++k) {
            // Appended piece by piece: GCC 12 at -O3 takes a literal + string
            // for an overlapping copy (-Wrestrict).
            text += '<';
            text += notdefCode(k);
            text += "> 0\n";
        }
        text += "endcidchar\n";
    }
    return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A character beyond U+FFFF is given back as its surrogate pair.
std::string utf16Hex(uint32_t character) {
    if (character < 0x10000) {
        return hex4(character);
    }
    return hex4(0xD800 + ((character - 0x10000) >> 10)) + hex4(0xDC00 + (character & 0x3FF));
}

std::string toUnicodeCMap(const std::vector<uint32_t>& characters) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t k = 0; k < characters.size(); ++k) {
        pairs.emplace_back(hex4(static_cast<uint32_t>(k + 1)), utf16Hex(characters[k]));
    }
    return toUnicodeCMapText(2, pairs);
}

int32_t thousandths(float width) {
    return static_cast<int32_t>(width + 0.5f);
}

// The CIDs of characters beyond U+FFFF: as wide as the layout measured them.
std::string pairWidths(const NotdefFont& font) {
    std::string text;
    for (size_t k = 0; k < font.characters.size(); ++k) {
        if (font.characters[k] > 0xFFFF) {
            text += ' ';
            text += std::to_string(k + 1);
            text += " [";
            text += std::to_string(thousandths(font.pairWidth));
            text += ']';
        }
    }
    if (text.empty()) {
        return text;
    }
    return std::string(" /W [").append(text).append(" ]");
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
    for (uint32_t c : font.characters) {
        contents += utf16Hex(c);
    }
    std::string baseFont = subsetName(descriptor.fullName, contents);
    int32_t descriptorObject = pdf.reserve();
    int32_t fileObject = pdf.reserve();
    int32_t cidFont = pdf.reserve();
    int32_t codes = pdf.reserve();
    int32_t toUnicode = pdf.reserve();
    writeStreamFile(fileObject, fontFileObject(work, stream, length, name));
    pdf.writeObject(descriptorObject, descriptorBody(descriptor, baseFont, kSymbolic, fileObject));
    writeStreamFile(toUnicode,
                    plainStreamFile(work, name + ".cmap", toUnicodeCMap(font.characters)));
    std::string common = " /BaseFont /" + baseFont + kIdentitySystem + " /FontDescriptor " +
                         std::to_string(descriptorObject) + " 0 R /DW " +
                         std::to_string(thousandths(font.width));
    std::string encoding = "/Identity-H";
    if (descriptor.openType) {
        // A CFF face's CIDs are its glyph ids: the codes reach glyph 0 through
        // an embedded CMap instead of a CIDToGIDMap, which such fonts lack.
        writeStreamFile(
            codes, plainStreamFile(work, name + ".codes", notdefCodesCMap(font.characters.size()),
                                   std::string("/Type /CMap /CMapName /") + kCodesCMapName +
                                       kIdentitySystem + " "));
        pdf.writeObject(cidFont, "<< /Type /Font /Subtype /CIDFontType0" + common + " >>");
        encoding = std::to_string(codes) + " 0 R";
    } else {
        // Every CID, the unused 0 included, leads to glyph 0.
        std::string zeros(2 * (font.characters.size() + 1), '\0');
        writeStreamFile(codes, plainStreamFile(work, name + ".gids", zeros));
        pdf.writeObject(cidFont, "<< /Type /Font /Subtype /CIDFontType2" + common +
                                     pairWidths(font) + " /CIDToGIDMap " + std::to_string(codes) +
                                     " 0 R >>");
    }
    pdf.writeObject(object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                                " /Encoding " + encoding + " /DescendantFonts [" +
                                std::to_string(cidFont) + " 0 R] /ToUnicode " +
                                std::to_string(toUnicode) + " 0 R >>");
}

}  // namespace report
