/*
 * Reads a font's metrics through getFParam and turns them, with the subset's data, into PDF text:
 * descriptor, name tag, width array and ToUnicode CMap. The functions share no state. A
 * FontDescriptor filled by describeFont feeds subsetName and descriptorBody, while the two stream
 * writers leave a file in the work folder and return its path for the caller to add to the PDF. A
 * font, read or write failure is thrown as std::runtime_error.
 */
#include "font_objects.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pdfbytes.h"
#include "work_folder.h"

namespace report {

namespace {

// describeFont reads furthest for the name at byte 556, up to 199 bytes and so to byte 754 at
// most; a smaller buffer would be overrun.
constexpr size_t kDescriptorInts = 189;  // 756 bytes

// The name as it stands (ASCII; other characters become '?'), to its end.
std::string utf16beText(const uint8_t* bytes, size_t size) {
    std::string out;
    for (size_t i = 0; i + 1 < size; i += 2) {
        // High byte first: 00 41 gives 0x0041, "A". The loop bound skips an odd last byte.
        uint16_t unit = static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]);
        if (unit == 0) {
            break;
        }
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

// The name as a PDF name takes it: letters, digits and hyphens.
std::string utf16beToAscii(const uint8_t* bytes, size_t size) {
    std::string out;
    for (char c : utf16beText(bytes, size)) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            out += c;
        }
    }
    return out;
}

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // outside ASCII can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

FontDescriptor describeFont(const std::string& face, bool bold, FaceOrigin origin) {
    std::vector<int32_t> out(kDescriptorInts, 0);
    int32_t result = getFParam("", face.c_str(), 12, bold ? 1 : 0, 0,
                               PDFBYTES_FPARAM_DESCRIPTOR | PDFBYTES_FPARAM_FONT_FILE_FORM,
                               out.data(), "", 1252, "", 0, nullptr);
    if (result != 0) {
        throw std::runtime_error("cannot read the font \"" + face + "\"");
    }
    // The same buffer is read in two ways: names by byte offset, numbers by int32_t index, so byte
    // 348 is out[87].
    auto* bytes = reinterpret_cast<const uint8_t*>(out.data());
    FontDescriptor descriptor;
    descriptor.fullName = utf16beToAscii(bytes + 148, 200);
    const char* selected = reinterpret_cast<const char*>(bytes + 556);
    descriptor.faceName = std::string(selected, strnlen(selected, 199));
    // The platform stands another face in for one that is not installed; a
    // style may follow the family in the name it reports ("... Bold"), and
    // some fonts report their PostScript-style full name ("NimbusSans-Bold"),
    // whose family name is then the one asked for.
    std::string family = utf16beText(bytes + 352, 200);
    // rfind at position 0 is a prefix test. The face is refused only when both the selected name
    // and the family fail to match, ignoring ASCII case.
    if (origin == FaceOrigin::named &&
        lowerCase(descriptor.faceName).rfind(lowerCase(face), 0) != 0 &&
        lowerCase(family) != lowerCase(face)) {
        throw std::runtime_error("the font \"" + face + "\" is not installed (\"" +
                                 descriptor.faceName + "\" would stand in for it)");
    }
    descriptor.ascent = out[23];
    // The sign is turned because PDF gives the depth below the baseline as a negative number: 212
    // becomes -212.
    descriptor.descent = -out[24];
    descriptor.capHeight = out[25];
    for (int i = 0; i < 4; ++i) {
        descriptor.bbox[i] = out[29 + i];
    }
    // 16.16 fixed point to whole degrees, cut toward zero: -786432 gives -12, and -9.5 degrees
    // gives -9.
    descriptor.italicAngle = out[33] / 65536;
    descriptor.openType = out[348 / 4] == PDFBYTES_FONT_FILE_OPENTYPE;
    descriptor.stemV = out[552 / 4];
    return descriptor;
}

std::string subsetName(const std::string& fullName, const std::string& contents) {
    std::string seed = fullName + '\n' + contents;
    uint8_t digest[16];
    MD5String(reinterpret_cast<const uint8_t*>(seed.data()), static_cast<int32_t>(seed.size()),
              digest);
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        // Each of the first six digest bytes picks a capital letter: 200 % 26 is 18, "S". Equal
        // name and contents thus give an equal tag.
        tag += static_cast<char>('A' + digest[i] % 26);
    }
    return tag + "+" + (fullName.empty() ? std::string("Font") : fullName);
}

std::string descriptorBody(const FontDescriptor& d, const std::string& baseFont, int32_t flags,
                           int32_t fontFile) {
    auto n = [](int32_t v) { return std::to_string(v); };
    // A stemV of 0 is written as 80, and the key of the font file follows the outline type.
    return "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags " + n(flags) +
           " /FontBBox [" + n(d.bbox[0]) + " " + n(d.bbox[1]) + " " + n(d.bbox[2]) + " " +
           n(d.bbox[3]) + "] /ItalicAngle " + n(d.italicAngle) + " /Ascent " + n(d.ascent) +
           " /Descent " + n(d.descent) + " /CapHeight " + n(d.capHeight) + " /StemV " +
           n(d.stemV > 0 ? d.stemV : 80) + (d.openType ? " /FontFile3 " : " /FontFile2 ") +
           n(fontFile) + " 0 R >>";
}

std::string fontFileObject(WorkFolder& work, const std::string& streamFile,
                           int32_t compressedLength, const std::string& name) {
    std::ifstream in(streamFile, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has failbit without eofbit and is caught here; the iterators
    // themselves leave the stream's state alone.
    if (!in.good() && !in.eof()) {
        throw std::runtime_error("cannot read the font stream " + streamFile);
    }
    std::string path = work.file(name + ".fontobj");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The dictionary is left open: body has to bring its remaining entries, the closing ">>" and
    // the stream data. The length therefore counts the compressed data alone, not the whole of
    // body.
    out << "<< /Length " << compressedLength << "\n" << body;
    // Closing flushes the buffer, so the test after it also catches a write that fails only then,
    // as on a full disk.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write the work file " + path);
    }
    return path;
}

std::string plainStreamFile(WorkFolder& work, const std::string& name, const std::string& data,
                            const std::string& entries) {
    std::string path = work.file(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::string head =
        "<< " + entries + "/Length " + std::to_string(data.size()) + " >>\nstream\r\n";
    // The && order keeps a null file from reaching fwrite. An opened file is closed below even
    // after a short write, and a failed close counts as a failed write.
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

std::string hex4(uint32_t value) {
    char text[8];
    // The mask keeps the result at four digits, so 0x1F600 would give "F600"; unicodeTarget splits
    // such characters into surrogates first.
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string toUnicodeCMapText(int codeBytes,
                              const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string range = codeBytes == 1 ? "<00> <FF>" : "<0000> <FFFF>";
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n" +
        range + "\nendcodespacerange\n";
    // A CMap block may hold at most 100 entries, so 250 pairs give blocks of 100, 100 and 50, and
    // no pairs give no block.
    for (size_t i = 0; i < pairs.size(); i += 100) {
        size_t count = std::min<size_t>(100, pairs.size() - i);
        text += std::to_string(count) + " beginbfchar\n";
        for (size_t k = i; k < i + count; ++k) {
            text += "<" + pairs[k].first + "> <" + pairs[k].second + ">\n";
        }
        text += "endbfchar\n";
    }
    return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

std::string widthArray(const std::vector<uint16_t>& widths, size_t first, size_t last) {
    std::string text = "[";
    // Both ends are included and last must be a valid index. writeSubset passes 3 and 2 + kept, so
    // five kept codes take entries 3 to 7.
    for (size_t i = first; i <= last; ++i) {
        if (i != first) {
            text += ' ';
        }
        text += std::to_string(widths[i]);
    }
    return text + "]";
}

}  // namespace report
