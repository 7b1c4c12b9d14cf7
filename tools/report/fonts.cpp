#include "fonts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "code_pages.h"
#include "font_objects.h"
#include "pdf_file.h"
#include "pdfbytes.h"
#include "work_folder.h"

namespace report {

namespace {

// Compact subsets: a viewer needs neither the hinting nor the glyph slots
// past the text's last glyph.
constexpr int16_t kUnicodeSubset = PDFBYTES_FPARAM_UNICODE_SUBSET | PDFBYTES_FPARAM_COMPACT_SUBSET;
constexpr int32_t kUtf8 = 65001;
constexpr char16_t kSpace = u' ';
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr char16_t kReplacement = u'\uFFFD';
// One-byte codes of a Unicode subset: 1 to 255.
constexpr int32_t kMostCodes = 255;
// The size does not change what the font tables give.
constexpr float kAnySize = 12;
constexpr const char* kGlyphCodesName = "PdfBytes-GlyphCodes";

// Arabic text is shown in presentation forms; the map gives back the base
// letters so that extracted text is the text of the cell. The text stands in
// visual order, which readers reverse, so a lam-alef ligature maps to alef,
// lam.
std::string unicodeTarget(uint32_t unit) {
    if (unit > 0xFFFF) {
        // A character beyond U+FFFF is given back as its surrogate pair.
        return hex4(0xD800 + ((unit - 0x10000) >> 10)) + hex4(0xDC00 + (unit & 0x3FF));
    }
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

std::string codeDigits(int32_t code, int codeBytes) {
    char text[8];
    std::snprintf(text, sizeof text, codeBytes == 2 ? "%04X" : "%02X", code & 0xFF);
    return text;
}

std::string toUnicodeCMap(const std::vector<std::pair<int32_t, uint32_t>>& records, int codeBytes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [code, unicode] : records) {
        pairs.emplace_back(codeDigits(code, codeBytes), unicodeTarget(unicode));
    }
    return toUnicodeCMapText(codeBytes, pairs);
}

std::runtime_error subsetError(const std::string& face, int32_t result) {
    return std::runtime_error("cannot embed the font \"" + face + "\" (getFParam gave " +
                              std::to_string(result) + ")");
}

bool isSpace(char16_t unit) {
    return unit == kSpace || unit == kNoBreakSpace;
}

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xE000;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

void appendUtf16(std::u16string& out, uint32_t character) {
    if (character > 0xFFFF) {
        out += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + (character & 0x3FF));
    } else {
        out += static_cast<char16_t>(character);
    }
}

// The character that starts at units[i] (a surrogate pair taken whole; a lone
// surrogate is the replacement character), and how many units it takes.
std::pair<uint32_t, size_t> characterAt(std::u16string_view units, size_t i) {
    char16_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
        return {0x10000 + ((unit - 0xD800u) << 10) + (units[i + 1] - 0xDC00u), 2};
    }
    return {isSurrogate(unit) ? kReplacement : unit, 1};
}

}  // namespace

// The chosen face's descriptors, read as its faces are added, refuse a face
// that is not installed before anything is written.
Fonts::Fonts(const std::string& face, PdfFile& pdf) : face_(face), pdf_(pdf) {
    faceIndex(face_, false);
    faceIndex(face_, true);
}

Fonts::~Fonts() {
    for (Face& face : faces_) {
        for (Subset& subset : face.subsets) {
            _mo_MUSRelease(subset.codeMap, 0, 0);
        }
    }
    for (auto& [codePage, font] : rtl_) {
        _mo_MUSRelease(font.codeMap, 0, 0);
    }
}

const char* Fonts::rtlFace() {
    return "DejaVu Sans";
}

size_t Fonts::faceIndex(const std::string& name, bool bold) {
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].name == name && faces_[i].bold == bold && !faces_[i].notdef) {
            return i;
        }
    }
    Face face;
    face.name = name;
    face.bold = bold;
    // A face with CFF outlines is drawn through a CIDFont and codes of two bytes.
    face.twoByteCodes =
        describeFont(name, bold, name == face_ ? FaceOrigin::named : FaceOrigin::installed)
            .openType;
    faces_.push_back(std::move(face));
    return faces_.size() - 1;
}

// Measured as the chosen face, which draws glyph 0 for a character it lacks.
size_t Fonts::missingGlyphFace(bool bold) {
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].notdef && faces_[i].bold == bold) {
            return i;
        }
    }
    Face face;
    face.name = face_;
    face.bold = bold;
    face.notdef = true;
    faces_.push_back(std::move(face));
    return faces_.size() - 1;
}

FontStyle Fonts::style(size_t face, float size) const {
    FontStyle out;
    out.face = faces_.at(face).name;
    out.bold = faces_.at(face).bold;
    out.size = size;
    return out;
}

// Asks the library, from the chosen face on, which face draws each of the
// characters (beyond U+FFFF too); what no face has is drawn with the chosen
// face's missing glyph.
void Fonts::resolve(const std::vector<uint32_t>& characters, bool bold) {
    auto& faceOf = faceOf_[bold ? 1 : 0];
    std::string current = face_;
    std::vector<uint32_t> pending = characters;
    while (!pending.empty()) {
        std::u16string text;
        for (uint32_t c : pending) {
            appendUtf16(text, c);
        }
        char next[PDFBYTES_FACE_NAME_ROOM] = {};
        std::vector<uint8_t> marks(text.size(), PDFBYTES_FALLBACK_MARK_LACKED);
        int32_t found = findFallbackFont(
            current.c_str(), PDFBYTES_FALLBACK_CODE_POINTS, bold ? 1 : 0,
            reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()), next,
            sizeof next, nullptr, marks.data());
        if (found < PDFBYTES_FALLBACK_NONE) {
            throw std::runtime_error("cannot look up the fonts for the text of face \"" + current +
                                     "\" (findFallbackFont gave " + std::to_string(found) + ")");
        }
        std::vector<uint32_t> lacked;
        size_t at = 0;
        for (uint32_t c : pending) {
            switch (marks[at]) {
                case PDFBYTES_FALLBACK_MARK_HAS:
                    faceOf[c] = faceIndex(current, bold);
                    break;
                case PDFBYTES_FALLBACK_MARK_FALLBACK:
                    faceOf[c] = faceIndex(next, bold);
                    break;
                case PDFBYTES_FALLBACK_MARK_LACKED:
                    lacked.push_back(c);
                    break;
                default:
                    faceOf[c] = faceIndex(face_, bold);
                    break;
            }
            at += c > 0xFFFF ? 2 : 1;
        }
        if (found <= 0) {
            for (uint32_t c : lacked) {
                faceOf[c] = missingGlyphFace(bold);
                if (missing_.insert(c).second) {
                    missingOrder_.push_back(c);
                }
            }
            break;
        }
        current = next;
        pending = std::move(lacked);
    }
}

std::vector<TextRun> Fonts::runs(std::u16string_view text, bool bold) {
    auto& faceOf = faceOf_[bold ? 1 : 0];
    // Each character with the units that spell it: a surrogate pair stays
    // whole, a lone surrogate becomes the replacement character, a control
    // character a space.
    std::u16string units;
    std::vector<uint32_t> characters;  // one per unit: the character it belongs to
    std::vector<uint32_t> unknown;
    for (size_t i = 0; i < text.size();) {
        auto [character, length] = characterAt(text, i);
        if (character < kSpace) {
            character = kSpace;
        }
        appendUtf16(units, character);
        characters.insert(characters.end(), character > 0xFFFF ? 2 : 1, character);
        if (!faceOf.count(character) &&
            std::find(unknown.begin(), unknown.end(), character) == unknown.end()) {
            unknown.push_back(character);
        }
        i += length;
    }
    if (!unknown.empty()) {
        resolve(unknown, bold);
    }
    std::vector<size_t> faces(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        faces[i] = faceOf.at(characters[i]);
    }
    // Spaces go with the character after them, the last ones with the one before.
    for (size_t i = units.size(); i-- > 0;) {
        if (isSpace(units[i]) && i + 1 < units.size()) {
            faces[i] = faces[i + 1];
        }
    }
    for (size_t i = 1; i < units.size(); ++i) {
        if (isSpace(units[i]) && (i + 1 == units.size() || faces[i] == faces[i - 1])) {
            faces[i] = faces[i - 1];
        }
    }
    // The missing glyph is never drawn for a space the face has.
    for (size_t i = 0; i < units.size(); ++i) {
        if (isSpace(units[i]) && faces_[faces[i]].notdef) {
            faces[i] = faceOf.at(characters[i]);
        }
    }
    std::vector<TextRun> out;
    for (size_t i = 0; i < units.size(); ++i) {
        if (out.empty() || out.back().face != faces[i]) {
            out.push_back({faces[i], {}, 0});
        }
        out.back().units += units[i];
    }
    return out;
}

Fonts::Subset Fonts::newSubset() {
    Subset subset;
    subset.object = pdf_.reserve();
    subset.resource = "/F" + std::to_string(++resources_);
    _mo_MUSInit(&subset.codeMap, nullptr, PDFBYTES_MUS_CODE_POINTS);
    if (subset.codeMap == 0) {
        throw std::runtime_error("out of memory for a code map");
    }
    return subset;
}

size_t Fonts::subsetFor(Face& face, uint32_t character) {
    auto found = face.subsetOf.find(character);
    if (found != face.subsetOf.end()) {
        return found->second;
    }
    if (face.subsets.empty() || face.subsets.back().characters >= kMostCodes) {
        face.subsets.push_back(newSubset());
    }
    ++face.subsets.back().characters;
    return face.subsetOf[character] = face.subsets.size() - 1;
}

std::vector<std::pair<std::string, std::string>> Fonts::showMissing(const TextRun& run, bool bold) {
    Notdef& notdef = notdef_[bold ? 1 : 0];
    if (notdef.object == 0) {
        notdef.object = pdf_.reserve();
        notdef.resource = "/F" + std::to_string(++resources_);
        notdef.font.face = face_;
        notdef.font.bold = bold;
        // Every missing character draws the same glyph, as wide as the
        // measurement takes it: one unit, or the two of a surrogate pair.
        notdef.font.width = unitsWidth(run.units.substr(0, 1), FontStyle{face_, 1000, bold});
    }
    std::string operand = "<";
    for (size_t i = 0; i < run.units.size();) {
        auto [character, length] = characterAt(run.units, i);
        if (length == 2 && notdef.font.pairWidth == 0) {
            notdef.font.pairWidth =
                unitsWidth(run.units.substr(i, 2), FontStyle{face_, 1000, bold});
        }
        auto [at, added] = notdef.codeOf.emplace(character, notdef.font.characters.size());
        if (added) {
            notdef.font.characters.push_back(character);
        }
        operand += notdefCode(at->second);
        i += length;
    }
    return {{notdef.resource, operand + ">"}};
}

std::vector<std::pair<std::string, std::string>> Fonts::show(const TextRun& run) {
    Face& face = faces_.at(run.face);
    if (face.notdef && !run.units.empty()) {
        return showMissing(run, face.bold);
    }
    std::vector<std::pair<std::string, std::string>> out;
    std::u16string_view units(run.units);
    size_t i = 0;
    while (i < units.size()) {
        auto [character, length] = characterAt(units, i);
        size_t which = subsetFor(face, character);
        size_t end = i + length;
        while (end < units.size()) {
            auto [next, nextLength] = characterAt(units, end);
            if (subsetFor(face, next) != which) {
                break;
            }
            end += nextLength;
        }
        Subset& subset = face.subsets[which];
        std::string utf8 = fromUtf16(units.substr(i, end - i));
        std::string digits(4 * utf8.size(), '\0');
        int32_t codes =
            _mo_MakeUnicodeString(utf8.data(), static_cast<int32_t>(utf8.size()), &subset.codeMap,
                                  &subset.counter, digits.data(), 0, kUtf8, 0, nullptr);
        digits.resize(2 * static_cast<size_t>(std::max(codes, 0)));
        if (face.twoByteCodes) {
            std::string wide;
            for (size_t k = 0; k < digits.size(); k += 2) {
                wide += "00" + digits.substr(k, 2);
            }
            digits = std::move(wide);
        }
        out.emplace_back(subset.resource, "<" + digits + ">");
        i = end;
    }
    return out;
}

// Whether the face has every looked-up character of the text; `next` gets
// the fallback that has the most of what it lacks.
bool Fonts::hasAll(const std::string& face, std::u16string_view text, std::string* next) {
    char name[PDFBYTES_FACE_NAME_ROOM] = {};
    int32_t missing = 0;
    int32_t found =
        findFallbackFont(face.c_str(), 0, 0, reinterpret_cast<const uint16_t*>(text.data()),
                         static_cast<int32_t>(text.size()), name, sizeof name, &missing, nullptr);
    if (next) {
        *next = found > 0 ? name : "";
    }
    return found == PDFBYTES_FALLBACK_COMPLETE;
}

std::string Fonts::rtlFaceFor(std::u16string_view shaped) {
    std::u16string key(shaped);
    std::sort(key.begin(), key.end());
    key.erase(std::unique(key.begin(), key.end()), key.end());
    auto known = rtlFaceOf_.find(key);
    if (known != rtlFaceOf_.end()) {
        return known->second;
    }
    std::string chosen = rtlFace();
    std::string next;
    if (hasAll(face_, key, &next)) {
        chosen = face_;
    } else {
        // A face is taken only with every form of the text: a run is never
        // split between faces that would join its letters differently.
        for (int round = 0; round < 4 && !next.empty(); ++round) {
            std::string candidate = next;
            if (hasAll(candidate, key, &next)) {
                chosen = candidate;
                break;
            }
        }
    }
    return rtlFaceOf_[key] = chosen;
}

std::string Fonts::rtlResource(int32_t codePage, const std::string& face) {
    Subset& font = rtl_[{codePage, face}];
    if (font.object == 0) {
        // Checked only when a report holds such text.
        describeFont(face, false, face == face_ ? FaceOrigin::named : FaceOrigin::installed);
        font = newSubset();
    }
    return font.resource;
}

std::string Fonts::rtlOperand(const std::string& visual, int32_t codePage,
                              const std::string& face) {
    rtlResource(codePage, face);
    Subset& font = rtl_[{codePage, face}];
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
    std::string text = "<<";
    for (const Face& face : faces_) {
        for (const Subset& subset : face.subsets) {
            text += " " + subset.resource + " " + std::to_string(subset.object) + " 0 R";
        }
    }
    for (const auto& [codePage, font] : rtl_) {
        text += " " + font.resource + " " + std::to_string(font.object) + " 0 R";
    }
    for (const Notdef& notdef : notdef_) {
        if (notdef.object != 0) {
            text += " " + notdef.resource + " " + std::to_string(notdef.object) + " 0 R";
        }
    }
    return text + " >>";
}

void Fonts::writeObjects(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile) {
    for (size_t f = 0; f < faces_.size(); ++f) {
        for (size_t k = 0; k < faces_[f].subsets.size(); ++k) {
            writeSubset(pdf, work, writeStreamFile,
                        "face" + std::to_string(f) + "-" + std::to_string(k), faces_[f].name,
                        faces_[f].bold, kUtf8, faces_[f].subsets[k]);
        }
    }
    for (const Notdef& notdef : notdef_) {
        if (notdef.object != 0) {
            writeNotdefFont(pdf, work, writeStreamFile, notdef.object, notdef.font);
        }
    }
    size_t rtlCount = 0;
    for (const auto& [key, font] : rtl_) {
        writeSubset(pdf, work, writeStreamFile,
                    "rtl" + std::to_string(key.first) + "-" + std::to_string(rtlCount++),
                    key.second, false, key.first, font);
    }
}

namespace {

struct SubsetCall {
    int32_t length = 0;
    std::vector<int32_t> out;
    std::vector<uint16_t> widths;
};

SubsetCall cutSubset(const std::string& stream, const std::string& face, bool bold,
                     int16_t modeWord, int32_t codePage, const std::string& subset, int32_t codeMap,
                     size_t codes) {
    SubsetCall call;
    call.out.assign(4 + 3 * (codes + 300), 0);
    call.widths.assign(2 * codes + 8, 0);
    call.length =
        getFParam(stream.c_str(), face.c_str(), kAnySize, bold ? 1 : 0, 0, modeWord,
                  call.out.data(), "", codePage, subset.c_str(), codeMap, call.widths.data());
    return call;
}

// The measurement exports take each unit of a surrogate pair as a character
// the face lacks, on both platforms, so the layout gave a character beyond
// U+FFFF that width: its glyph gets it as its advance (the widths' entry of
// its code), so that what is drawn is what was measured.
std::vector<std::pair<size_t, uint16_t>> measuredAdvances(
    const std::string& face, bool bold, const std::vector<std::pair<int32_t, uint32_t>>& records,
    size_t kept) {
    std::vector<std::pair<size_t, uint16_t>> out;
    for (const auto& [code, unicode] : records) {
        if (unicode <= 0xFFFF || code < 1 || static_cast<size_t>(code) > kept) {
            continue;
        }
        std::u16string pair{static_cast<char16_t>(0xD800 + ((unicode - 0x10000) >> 10)),
                            static_cast<char16_t>(0xDC00 + (unicode & 0x3FF))};
        float width = unitsWidth(pair, FontStyle{face, 1000, bold});
        out.emplace_back(static_cast<size_t>(code) + 2,
                         static_cast<uint16_t>(std::clamp(width + 0.5f, 0.0f, 65535.0f)));
    }
    return out;
}

// The codes of the content (the code map's one-byte codes written as two
// bytes), each taken to its glyph id (the CID of a CIDFontType0 whose CIDs
// are glyph ids). Two-byte codes keep every CID inside the codespace, which
// some readers require when they map CIDs back to text.
std::string glyphCodeCMap(const std::vector<uint16_t>& widths, size_t kept) {
    std::string text = std::string(
                           "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement "
                           "0 >> def\n/CMapName /") +
                       kGlyphCodesName +
                       " def\n/CMapType 1 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (size_t first = 1; first <= kept; first += 100) {
        size_t last = std::min(kept, first + 99);
        text += std::to_string(last - first + 1) + " begincidrange\n";
        for (size_t k = first; k <= last; ++k) {
            std::string code = codeDigits(static_cast<int32_t>(k), 2);
            text += "<" + code + "> <" + code + "> " + std::to_string(widths[kept + 3 + k]) + "\n";
        }
        text += "endcidrange\n";
    }
    return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// Each glyph's width, as a CIDFont's /W array gives it.
std::string glyphWidths(const std::vector<uint16_t>& widths, size_t kept) {
    std::map<uint16_t, uint16_t> byGlyph;
    for (size_t k = 1; k <= kept; ++k) {
        byGlyph.emplace(widths[kept + 3 + k], widths[k + 2]);
    }
    std::string text = "[";
    for (const auto& [glyph, width] : byGlyph) {
        text += (text.size() > 1 ? " " : "") + std::to_string(glyph) + " [" +
                std::to_string(width) + "]";
    }
    return text + "]";
}

}  // namespace

void Fonts::writeSubset(PdfFile& pdf, WorkFolder& work, const StreamFileWriter& writeStreamFile,
                        const std::string& name, const std::string& face, bool bold,
                        int32_t codePage, const Subset& font) {
    std::string stream = work.file(name + ".stream");
    std::string subset = work.file(name + ".ttf");
    size_t codes = static_cast<size_t>(std::max(font.counter - 1, 0));
    FontDescriptor descriptor =
        describeFont(face, bold, face == face_ ? FaceOrigin::named : FaceOrigin::installed);
    SubsetCall call =
        cutSubset(stream, face, bold, kUnicodeSubset, codePage, subset, font.codeMap, codes);
    if (call.length <= 0 || codes == 0) {
        throw subsetError(face, call.length);
    }
    const std::vector<int32_t>& out = call.out;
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
    std::sort(records.begin(), records.end());
    size_t kept = call.widths[1];
    std::vector<std::pair<size_t, uint16_t>> measured = measuredAdvances(face, bold, records, kept);
    for (const auto& [entry, width] : measured) {
        call.widths[entry] = width;
    }
    std::string baseFont = subsetName(descriptor.fullName, contents);
    int32_t descriptorObject = pdf.reserve();
    int32_t fileObject = pdf.reserve();
    int32_t toUnicode = pdf.reserve();
    writeStreamFile(
        toUnicode,
        plainStreamFile(work, name + ".cmap", toUnicodeCMap(records, descriptor.openType ? 2 : 1)));
    std::string tail = " /FontDescriptor " + std::to_string(descriptorObject) + " 0 R";
    if (!descriptor.openType) {
        writeStreamFile(fileObject, fontFileObject(work, stream, call.length, name));
        pdf.writeObject(descriptorObject,
                        descriptorBody(descriptor, baseFont, PDFBYTES_FPARAM_SYMBOLIC, fileObject));
        pdf.writeObject(font.object, "<< /Type /Font /Subtype /TrueType /BaseFont /" + baseFont +
                                         " /FirstChar 1 /LastChar " + std::to_string(kept) +
                                         " /Widths " + widthArray(call.widths, 3, 2 + kept) + tail +
                                         " /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
        return;
    }
    // Readers draw a CFF font's one-byte codes by glyph name and read no
    // format 6 map from it, so the same codes are cut again as glyph ids and
    // reach their glyphs through an embedded CMap, the codes and the
    // ToUnicode map staying those of the code map.
    SubsetCall glyphs = cutSubset(stream, face, bold,
                                  static_cast<int16_t>(kUnicodeSubset | PDFBYTES_FPARAM_GLYPH_IDS),
                                  codePage, subset, font.codeMap, codes);
    if (glyphs.length <= 0 || glyphs.widths[1] != kept) {
        throw subsetError(face, glyphs.length);
    }
    for (const auto& [entry, width] : measured) {
        glyphs.widths[entry] = width;
    }
    writeStreamFile(fileObject, fontFileObject(work, stream, glyphs.length, name));
    pdf.writeObject(descriptorObject,
                    descriptorBody(descriptor, baseFont, PDFBYTES_FPARAM_SYMBOLIC, fileObject));
    int32_t cidFont = pdf.reserve();
    int32_t encoding = pdf.reserve();
    writeStreamFile(encoding,
                    plainStreamFile(work, name + ".codes", glyphCodeCMap(glyphs.widths, kept),
                                    std::string("/Type /CMap /CMapName /") + kGlyphCodesName +
                                        " "
                                        "/CIDSystemInfo << /Registry (Adobe) /Ordering "
                                        "(Identity) /Supplement 0 >> "));
    pdf.writeObject(cidFont, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /" + baseFont +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                 "/Supplement 0 >>" +
                                 tail + " /DW 1000 /W " + glyphWidths(glyphs.widths, kept) + " >>");
    pdf.writeObject(font.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                                     " /Encoding " + std::to_string(encoding) +
                                     " 0 R /DescendantFonts [" + std::to_string(cidFont) +
                                     " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
}

}  // namespace report
