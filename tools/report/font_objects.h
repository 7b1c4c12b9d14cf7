// The pieces of an embedded TrueType font's objects that the library's font
// parameters give: the descriptor values, the font file stream and the
// subset's name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace report {

class PdfFile;
class WorkFolder;

struct FontDescriptor {
    std::string fullName;  // UTF-16BE turned into ASCII, spaces dropped
    std::string faceName;  // the face the platform selected
    int32_t ascent = 0, descent = 0, capHeight = 0, italicAngle = 0;
    int32_t bbox[4] = {0, 0, 0, 0};
    bool openType = false;  // CFF outlines: a FontFile3 of subtype OpenType, a Type1 font
    int32_t stemV = 0;      // 0 when the font gives none
};

// Descriptor values of face (mode 20); throws when the face is not installed
// (named faces only: a fallback face comes from the installed ones, whatever
// full name it reports).
enum class FaceOrigin { named, installed };
FontDescriptor describeFont(const std::string& face, bool bold,
                            FaceOrigin origin = FaceOrigin::named);

// "ABCDEF+Name": a tag made from what the subset holds, so that equal
// reports get equal names.
std::string subsetName(const std::string& fullName, const std::string& contents);

// The descriptor object's body; flags 32 (nonsymbolic) or 4 (symbolic).
std::string descriptorBody(const FontDescriptor& descriptor, const std::string& baseFont,
                           int32_t flags, int32_t fontFile);

// Turns getFParam's stream file into a stream object file with its length.
std::string fontFileObject(WorkFolder& work, const std::string& streamFile,
                           int32_t compressedLength, const std::string& name);

// A stream object file ("<< /Length n >>" and the data) in the work folder.
std::string plainStreamFile(WorkFolder& work, const std::string& name, const std::string& data,
                            const std::string& entries = "");

// Four hexadecimal digits of a UTF-16 unit or a two-byte code.
std::string hex4(uint32_t value);

// A ToUnicode CMap of codes of codeBytes bytes: (code, target) in hexadecimal,
// in the order given.
std::string toUnicodeCMapText(int codeBytes,
                              const std::vector<std::pair<std::string, std::string>>& pairs);

std::string widthArray(const std::vector<uint16_t>& widths, size_t first, size_t last);

}  // namespace report
