// The fonts of a report, embedded as Unicode subsets cut by the library, each
// with a ToUnicode map so that the text can be extracted. Every character is
// drawn in the chosen face when it has it, otherwise in the face the
// library's fallback names for it; a face whose text uses more than 255
// different characters gets as many subsets as it needs (their codes are one
// byte). Right-to-left text has subsets of its own per code page (Hebrew,
// Arabic), shaped by the library. Text is shown through operands this class
// makes, so it sees every character used before the objects are written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "notdef_font.h"
#include "text_measure.h"
#include "text_runs.h"

namespace report {

class PdfFile;
class WorkFolder;

class Fonts {
  public:
    using StreamFileWriter = std::function<void(int32_t object, const std::string& path)>;

    // Throws when the face is not installed.
    Fonts(const std::string& face, PdfFile& pdf);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The face that measures and shows right-to-left text when neither the
    // chosen face nor a fallback has every shaped form of it.
    static const char* rtlFace();
    // The face that draws right-to-left text given in the forms it is drawn
    // in (shaped): the chosen face when it has every one of them, else the
    // first fallback face that has them all, else rtlFace().
    std::string rtlFaceFor(std::u16string_view shaped);

    // The runs that draw one line of text (no line breaks), widths not yet
    // measured: each unit in the first face that has it, spaces with the
    // character that follows them.
    std::vector<TextRun> runs(std::u16string_view text, bool bold);
    FontStyle style(size_t face, float size) const;
    // The index of a face by its name, for runs that must stay in one face.
    size_t faceNamed(const std::string& name, bool bold) { return faceIndex(name, bold); }

    // The (resource, hexadecimal string) pieces that show a run.
    std::vector<std::pair<std::string, std::string>> show(const TextRun& run);

    // Characters no installed face has, in the order met.
    const std::vector<uint32_t>& missing() const { return missingOrder_; }

    // Right-to-left text already in visual order (as formatBIDIString
    // leaves it), in code page 1255 or 1256.
    std::string rtlResource(int32_t codePage, const std::string& face);
    std::string rtlOperand(const std::string& visual, int32_t codePage, const std::string& face);

    // The /Font resource dictionary: every font used so far.
    std::string resourceDictionary() const;

    // Writes the font objects whose numbers the resources name.
    void writeObjects(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile);

  private:
    // One embedded font: a code map of at most 255 one-byte codes.
    struct Subset {
        int32_t object = 0;
        int32_t codeMap = 0;
        int32_t counter = 0;
        size_t characters = 0;
        std::string resource;
    };
    struct Face {
        std::string name;
        bool bold = false;
        std::vector<Subset> subsets;
        std::unordered_map<uint32_t, size_t> subsetOf;
        // Draws the chosen face's missing glyph: no subsets, a font of its own.
        bool notdef = false;
        bool twoByteCodes = false;  // CFF outlines: a CIDFont's codes
    };
    struct Notdef {
        int32_t object = 0;
        std::string resource;
        std::unordered_map<uint32_t, size_t> codeOf;
        NotdefFont font;
    };

    size_t faceIndex(const std::string& name, bool bold);
    size_t missingGlyphFace(bool bold);
    std::vector<std::pair<std::string, std::string>> showMissing(const TextRun& run, bool bold);
    void resolve(const std::vector<uint32_t>& characters, bool bold);
    Subset newSubset();
    size_t subsetFor(Face& face, uint32_t character);
    void writeSubset(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile,
                     const std::string& name, const std::string& face, bool bold, int32_t codePage,
                     const Subset& subset);

    std::string face_;
    std::vector<Face> faces_;
    std::unordered_map<uint32_t, size_t> faceOf_[2];  // regular, bold
    std::set<uint32_t> missing_;
    std::vector<uint32_t> missingOrder_;
    bool hasAll(const std::string& face, std::u16string_view text, std::string* next);

    std::map<std::pair<int32_t, std::string>, Subset> rtl_;
    Notdef notdef_[2];  // regular, bold
    std::map<std::u16string, std::string> rtlFaceOf_;
    int32_t resources_ = 0;
    PdfFile& pdf_;
};

}  // namespace report
