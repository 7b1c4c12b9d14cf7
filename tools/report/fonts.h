// The fonts of a report: a regular and a bold Latin font for one-byte text
// in code page 1252, and one font per right-to-left code page for Hebrew and
// Arabic cells. Text is shown through operands this class makes, so it sees
// every character used before the font objects are written at the end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "text_measure.h"

namespace report {

class PdfFile;
class Security;
class WorkFolder;

class Fonts {
  public:
    Fonts(const std::string& latinFace, PdfFile& pdf);
    ~Fonts();

    // The face that measures right-to-left text, and whether there is a
    // font to show it (without one such text is shown as Latin text).
    static const char* rtlFace();
    static bool showsRtl();

    // The resource name and string operand that show Latin byte text.
    std::string latinResource(bool bold) const;
    std::string latinOperand(const std::string& cp1252, bool bold);

    // Right-to-left text already in visual order (as formatBIDIString
    // leaves it), in code page 1255 or 1256.
    std::string rtlResource(int32_t codePage);
    std::string rtlOperand(const std::string& visual, int32_t codePage);

    // The /Font resource dictionary shared by every page.
    std::string resourceDictionary() const;

    // Writes the font objects whose numbers the resources name.
    void writeObjects(PdfFile& pdf, WorkFolder& work, const Security* security);

  private:
    struct LatinFont {
        int32_t object = 0;
        std::string usage = std::string(256, ' ');
    };
    struct RtlFont {
        int32_t object = 0;
        int32_t codeMap = 0;
        int32_t counter = 0;
    };

    std::string latinFace_;
    LatinFont latin_[2];
    std::map<int32_t, RtlFont> rtl_;
    PdfFile& pdf_;
};

}  // namespace report
