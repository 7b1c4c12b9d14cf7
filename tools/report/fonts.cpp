#include "fonts.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "font_objects.h"
#include "pdf_file.h"
#include "pdfbytes.h"
#include "work_folder.h"

namespace report {

namespace {

// Compact subsets: a viewer needs neither the hinting nor the glyph slots
// past the text's last glyph.
constexpr int16_t kOneByteSubset = PDFBYTES_FPARAM_BYTE_SUBSET | PDFBYTES_FPARAM_COMPACT_SUBSET;
constexpr int16_t kUnicodeSubset = PDFBYTES_FPARAM_UNICODE_SUBSET | PDFBYTES_FPARAM_COMPACT_SUBSET;
// One-byte codes of a Unicode subset: 1 to 255.
constexpr int32_t kMostCodes = 255;
// The size does not change what the font tables give.
constexpr float kAnySize = 12;

std::string hex4(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

// Arabic text is shown in presentation forms; the map gives back the base
// letters so that extracted text is the text of the cell. The text stands in
// visual order, which readers reverse, so a lam-alef ligature maps to alef,
// lam.
std::string unicodeTarget(uint32_t unit) {
    uint16_t in = static_cast<uint16_t>(unit);
    std::array<uint16_t, 2> out{};
    int32_t count = static_cast<int32_t>(out.size());
    _arabic_fromformsb_rtl(&in, 1, out.data(), &count);
    std::string target;
    for (int32_t i = 0; i < count && i < 2; ++i) {
        target += hex4(out[i]);
    }
    return target.empty() ? hex4(unit) : target;
}

std::string toUnicodeCMap(const std::vector<std::pair<int32_t, uint32_t>>& records) {
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (size_t i = 0; i < records.size(); i += 100) {
        size_t count = std::min<size_t>(100, records.size() - i);
        text += std::to_string(count) + " beginbfchar\n";
        for (size_t k = i; k < i + count; ++k) {
            char code[8];
            std::snprintf(code, sizeof code, "%02X", records[k].first & 0xFF);
            text += '<';
            text += code;
            text += "> <";
            text += unicodeTarget(records[k].second);
            text += ">\n";
        }
        text += "endbfchar\n";
    }
    return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

std::string plainStreamFile(WorkFolder& work, const std::string& name, const std::string& data) {
    std::string path = work.file(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::string head = "<< /Length " + std::to_string(data.size()) + " >>\nstream\r\n";
    bool ok = file != nullptr && std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
              std::fwrite(data.data(), 1, data.size(), file) == data.size();
    if (file != nullptr && std::fclose(file) != 0) {
        ok = false;
    }
    if (!ok) {
        throw std::runtime_error("cannot write the work file " + path);
    }
    return path;
}

std::runtime_error subsetError(const std::string& face, int32_t result) {
    return std::runtime_error("cannot embed the font \"" + face + "\" (getFParam gave " +
                              std::to_string(result) + ")");
}

}  // namespace

Fonts::Fonts(const std::string& latinFace, PdfFile& pdf) : latinFace_(latinFace), pdf_(pdf) {
    describeFont(latinFace_, false);
    describeFont(latinFace_, true);
    latin_[0].object = pdf.reserve();
    latin_[1].object = pdf.reserve();
}

Fonts::~Fonts() {
    for (auto& [codePage, font] : rtl_) {
        _mo_MUSRelease(font.codeMap, 0, 0);
    }
}

const char* Fonts::rtlFace() {
    return "DejaVu Sans";
}

std::string Fonts::latinResource(bool bold) const {
    return bold ? "/F2" : "/F1";
}

std::string Fonts::latinOperand(const std::string& cp1252, bool bold) {
    std::vector<char> escaped(2 * cp1252.size() + 1);
    int32_t length = mkPDFString(cp1252.data(), static_cast<int32_t>(cp1252.size()), "",
                                 escaped.data(), latin_[bold ? 1 : 0].usage.data());
    std::string operand = "(";
    operand.append(escaped.data(), static_cast<size_t>(length));
    return operand + ")";
}

std::string Fonts::rtlResource(int32_t codePage) {
    RtlFont& font = rtl_[codePage];
    if (font.object == 0) {
        // Checked only when a report holds such text.
        describeFont(rtlFace(), false);
        font.object = pdf_.reserve();
        font.resource = "/F" + std::to_string(2 + rtl_.size());
        _mo_MUSInit(&font.codeMap, nullptr, 0);
        if (font.codeMap == 0) {
            throw std::runtime_error("out of memory for a code map");
        }
    }
    return font.resource;
}

std::string Fonts::rtlOperand(const std::string& visual, int32_t codePage) {
    rtlResource(codePage);
    RtlFont& font = rtl_[codePage];
    if (visual.empty()) {
        return "<>";
    }
    std::string digits(4 * visual.size(), '\0');
    int32_t codes =
        _mo_MakeUnicodeString(visual.data(), static_cast<int32_t>(visual.size()), &font.codeMap,
                              &font.counter, digits.data(), 0, codePage, 0, nullptr);
    if (font.counter - 1 > kMostCodes) {
        throw std::runtime_error("more than 255 different characters in code page " +
                                 std::to_string(codePage) + " for one font");
    }
    std::string operand = "<";
    operand.append(digits, 0, 2 * static_cast<size_t>(codes));
    return operand + ">";
}

std::string Fonts::resourceDictionary() const {
    std::string text = "<< /F1 " + std::to_string(latin_[0].object) + " 0 R /F2 " +
                       std::to_string(latin_[1].object) + " 0 R";
    for (const auto& [codePage, font] : rtl_) {
        text += " " + font.resource + " " + std::to_string(font.object) + " 0 R";
    }
    return text + " >>";
}

void Fonts::writeObjects(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile) {
    writeLatin(pdf, work, writeStreamFile, false);
    writeLatin(pdf, work, writeStreamFile, true);
    for (const auto& [codePage, font] : rtl_) {
        writeRtl(pdf, work, writeStreamFile, codePage, font);
    }
}

void Fonts::writeLatin(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile,
                       bool bold) {
    const LatinFont& font = latin_[bold ? 1 : 0];
    std::string name = bold ? "latin-bold" : "latin";
    std::string stream = work.file(name + ".stream");
    std::string subset = work.file(name + ".ttf");
    std::vector<int32_t> missing(257 + 8, 0);
    std::vector<uint16_t> widths(258, 0);
    int32_t length =
        getFParam(stream.c_str(), latinFace_.c_str(), kAnySize, bold ? 1 : 0, 0, kOneByteSubset,
                  missing.data(), font.usage.c_str(), 1252, subset.c_str(), 0, widths.data());
    if (length <= 0) {
        throw subsetError(latinFace_, length);
    }
    FontDescriptor descriptor = describeFont(latinFace_, bold);
    std::string baseFont = subsetName(descriptor.fullName, font.usage);
    int32_t descriptorObject = pdf.reserve();
    int32_t fileObject = pdf.reserve();
    writeStreamFile(fileObject, fontFileObject(work, stream, length, name));
    pdf.writeObject(descriptorObject,
                    descriptorBody(descriptor, baseFont, PDFBYTES_FPARAM_NONSYMBOLIC, fileObject));
    const char* subtype = descriptor.openType ? "Type1" : "TrueType";
    pdf.writeObject(font.object, std::string("<< /Type /Font /Subtype /") + subtype +
                                     " /BaseFont /" + baseFont +
                                     " /FirstChar 32 /LastChar 255 /Widths " +
                                     widthArray(widths, 2 + 32, 2 + 255) +
                                     " /Encoding /WinAnsiEncoding /FontDescriptor " +
                                     std::to_string(descriptorObject) + " 0 R >>");
}

void Fonts::writeRtl(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile,
                     int32_t codePage, const RtlFont& font) {
    std::string name = "rtl" + std::to_string(codePage);
    std::string stream = work.file(name + ".stream");
    std::string subset = work.file(name + ".ttf");
    size_t codes = static_cast<size_t>(std::max(font.counter - 1, 0));
    std::vector<int32_t> out(4 + 3 * (codes + 300), 0);
    std::vector<uint16_t> widths(2 * codes + 8, 0);
    int32_t length =
        getFParam(stream.c_str(), rtlFace(), kAnySize, 0, 0, kUnicodeSubset, out.data(), "",
                  codePage, subset.c_str(), font.codeMap, widths.data());
    if (length <= 0 || codes == 0) {
        throw subsetError(rtlFace(), length);
    }
    size_t missing = static_cast<size_t>(out[0]);
    size_t recordCount = static_cast<size_t>(out[missing + 1]);
    std::vector<std::pair<int32_t, uint32_t>> records;
    std::string contents;
    for (size_t j = 0; j < recordCount; ++j) {
        int32_t code = out[missing + 2 + 2 * j];
        auto unicode = static_cast<uint32_t>(out[missing + 3 + 2 * j]);
        records.emplace_back(code, unicode);
        contents += hex4(unicode);
    }
    size_t kept = widths[1];
    FontDescriptor descriptor = describeFont(rtlFace(), false);
    std::string baseFont = subsetName(descriptor.fullName, contents);
    int32_t descriptorObject = pdf.reserve();
    int32_t fileObject = pdf.reserve();
    int32_t toUnicode = pdf.reserve();
    writeStreamFile(fileObject, fontFileObject(work, stream, length, name));
    pdf.writeObject(descriptorObject,
                    descriptorBody(descriptor, baseFont, PDFBYTES_FPARAM_SYMBOLIC, fileObject));
    writeStreamFile(toUnicode, plainStreamFile(work, name + ".cmap", toUnicodeCMap(records)));
    pdf.writeObject(font.object, "<< /Type /Font /Subtype /TrueType /BaseFont /" + baseFont +
                                     " /FirstChar 1 /LastChar " + std::to_string(kept) +
                                     " /Widths " + widthArray(widths, 3, 2 + kept) +
                                     " /FontDescriptor " + std::to_string(descriptorObject) +
                                     " 0 R /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
}

}  // namespace report
