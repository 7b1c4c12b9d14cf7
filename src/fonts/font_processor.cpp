#include "fonts/font_processor.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "fonts/true_type_font.h"
#include "platform/platform.h"
#include "text/measure_context.h"

namespace pdfbytes::fonts {

namespace {

constexpr uint32_t kCodePageSymbol = 42;
constexpr uint32_t kCodePageUtf8 = 65001;
// The size that the subset's font is built at; the subset does not depend on it.
constexpr int16_t kFontFilePoints = 10;

uint32_t conversionFlags(uint32_t codePage) {
    // Windows rejects the precomposed flag for these two code pages, and the conversion would
    // fail.
    return codePage == kCodePageSymbol || codePage == kCodePageUtf8 ? 0 : platform::kPrecomposed;
}

}  // namespace

bool splitFontKey(const std::string& key, FontKeyParts& parts) {
    if (key.size() < kFontKeyStyleChars) {
        return false;
    }
    // The length test above keeps this subtraction from wrapping. "SerifBI------" has 13
    // characters, so the face is the first 5 and the style is read at indexes 5 and 6.
    size_t faceLength = key.size() - kFontKeyStyleChars;
    if (faceLength >= kFontKeyFaceLimit) {
        return false;
    }
    parts.face = key.substr(0, faceLength);
    parts.bold = key[faceLength] == 'B';
    parts.italic = key[faceLength + 1] == 'I';
    return true;
}

void addTextCharacters(const char* text, int32_t codePage, std::set<int32_t>& characters) {
    size_t length = text ? std::strlen(text) : 0;
    if (length == 0) {
        return;
    }
    std::u16string units(length, u'\0');
    uint32_t page = static_cast<uint32_t>(codePage);
    int converted = platform::multiByteToWideChar(page, conversionFlags(page),
                                                  std::span<const char>(text, length), units);
    // A failed conversion gives no positive count and adds nothing. A character beyond the 16-bit
    // range enters the set as its two surrogates.
    for (int i = 0; i < converted; ++i) {
        characters.insert(units[static_cast<size_t>(i)]);
    }
}

std::string fontFilePath(const char* folder, int32_t number) {
    // No separator is added, so the folder must end with one: "out/" and 3 give "out/font3.ttf".
    std::string path = std::string(folder ? folder : "") + "font" + std::to_string(number) + ".ttf";
    return path.size() > kFontFilePathLimit ? std::string() : path;
}

int32_t writeFontFile(const std::string& path, const std::string& key,
                      const std::set<int32_t>& characters, int32_t codePage, bool compact) {
    FontKeyParts parts;
    if (!splitFontKey(key, parts)) {
        return -1;
    }
    auto session =
        text::MeasureSession::open(parts.face.c_str(), kFontFilePoints, parts.italic ? 1 : 0,
                                   parts.bold ? 1 : 0, static_cast<uint16_t>(codePage));
    if (!session) {
        return -1;
    }
    TrueTypeFont font(parts.face.c_str());
    font.setUnicodeMode(true);
    font.setCompactSubset(compact);
    font.useDeviceContext(session->font());
    font.readFont();
    font.collectCharacterSetGlyphs(characters, path.c_str());
    return 0;
}

int32_t FontProcessor::addText(const char* text, int32_t codePage, const char* key) {
    std::string name = key ? key : "";
    auto found = fonts_.find(name);
    if (found != fonts_.end()) {
        // The text is converted with the code page of this call, while the entry keeps the one
        // from its first text.
        addTextCharacters(text, codePage, found->second.characters);
        return found->second.number;
    }
    Entry entry;
    // Counted before the entry is inserted: with two fonts known, the new one gets 3.
    entry.number = count() + 1;
    entry.codePage = codePage;
    addTextCharacters(text, codePage, entry.characters);
    int32_t number = entry.number;
    fonts_.emplace(std::move(name), std::move(entry));
    return number;
}

int32_t FontProcessor::writeFontFiles(const char* folder) const {
    for (const auto& [key, entry] : fonts_) {
        std::string path = fontFilePath(folder, entry.number);
        if (!path.empty()) {
            writeFontFile(path, key, entry.characters, entry.codePage, compact_);
        }
    }
    return count();
}

}  // namespace pdfbytes::fonts
