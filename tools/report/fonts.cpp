#include "fonts.h"

#include <vector>

#include "code_pages.h"
#include "pdf_file.h"
#include "pdfbytes.h"

namespace report {

// Until the library exports its subset fonts, the Latin text is shown in
// the standard Helvetica fonts, whose widths match the Liberation Sans
// metrics the layout measures with, and right-to-left text has no font that
// covers it.

Fonts::Fonts(const std::string& latinFace, PdfFile& pdf) : latinFace_(latinFace), pdf_(pdf) {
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

bool Fonts::showsRtl() {
    return false;
}

std::string Fonts::latinResource(bool bold) const {
    return bold ? "/F2" : "/F1";
}

std::string Fonts::latinOperand(const std::string& cp1252, bool bold) {
    std::vector<char> escaped(2 * cp1252.size() + 1);
    int32_t length = mkPDFString(cp1252.data(), static_cast<int32_t>(cp1252.size()), "",
                                 escaped.data(), latin_[bold ? 1 : 0].usage.data());
    return "(" + std::string(escaped.data(), static_cast<size_t>(length)) + ")";
}

std::string Fonts::rtlResource(int32_t codePage) {
    (void)codePage;
    return latinResource(false);
}

std::string Fonts::rtlOperand(const std::string& visual, int32_t codePage) {
    (void)codePage;
    return latinOperand(std::string(visual.size(), '?'), false);
}

std::string Fonts::resourceDictionary() const {
    return "<< /F1 " + std::to_string(latin_[0].object) + " 0 R /F2 " +
           std::to_string(latin_[1].object) + " 0 R >>";
}

void Fonts::writeObjects(PdfFile& pdf, WorkFolder& work, const Security* security) {
    (void)work;
    (void)security;
    const char* names[2] = {"Helvetica", "Helvetica-Bold"};
    for (int i = 0; i < 2; ++i) {
        pdf.writeObject(latin_[i].object,
                        std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + names[i] +
                            " /Encoding /WinAnsiEncoding >>");
    }
}

}  // namespace report
