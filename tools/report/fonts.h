// The fonts of a report, embedded as subsets cut by the library: a regular
// and a bold one-byte (code page 1252) font of the chosen face, and one
// Unicode subset per right-to-left code page (Hebrew, Arabic) of a face that
// covers them, with a ToUnicode map so that the text can be extracted. Text
// is shown through operands this class makes, so it sees every character
// used before the font objects are written at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace report {

class PdfFile;
class WorkFolder;

class Fonts {
  public:
    using StreamFileWriter = std::function<void(int32_t object, const std::string& path)>;

    // Throws when the face (or the right-to-left face) is not installed.
    Fonts(const std::string& latinFace, PdfFile& pdf);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The face that measures and shows right-to-left text.
    static const char* rtlFace();

    std::string latinResource(bool bold) const;
    std::string latinOperand(const std::string& cp1252, bool bold);

    // Right-to-left text already in visual order (as formatBIDIString
    // leaves it), in code page 1255 or 1256.
    std::string rtlResource(int32_t codePage);
    std::string rtlOperand(const std::string& visual, int32_t codePage);

    // The /Font resource dictionary: every font used so far.
    std::string resourceDictionary() const;

    // Writes the font objects whose numbers the resources name.
    void writeObjects(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile);

  private:
    struct LatinFont {
        int32_t object = 0;
        std::string usage = std::string(256, ' ');
    };
    struct RtlFont {
        int32_t object = 0;
        int32_t codeMap = 0;
        int32_t counter = 0;
        std::string resource;
    };

    void writeLatin(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile,
                    bool bold);
    void writeRtl(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile,
                  int32_t codePage, const RtlFont& font);

    std::string latinFace_;
    LatinFont latin_[2];
    std::map<int32_t, RtlFont> rtl_;
    PdfFile& pdf_;
};

}  // namespace report
