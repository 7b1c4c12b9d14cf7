// The rule: of the installed outline families other than those whose name
// the byte interface cannot spell, the one whose face (at the requested
// weight and italic) has the most of the characters the requested face
// lacks; among equals the family name first in byte order. A family with
// none of them is never chosen. Coverage is what the face's character map
// says, so both platforms agree wherever they read the same files.
#include "fonts/face_fallback.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "fonts/font_data.h"
#include "fonts/supplementary_glyphs.h"
#include "platform/platform.h"

namespace pdfbytes::fonts {

namespace {

constexpr char16_t kFirstLookedUp = 0x20;
constexpr char16_t kFirstC1 = 0x7F;
constexpr char16_t kLastC1 = 0x9F;
constexpr char16_t kFirstSurrogate = 0xD800;
constexpr char16_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kFirstBeyond = 0x10000;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
// "cmap" as the platform stores a table tag (its characters in memory order).
constexpr uint32_t kCmapTag = 0x70616D63;
// A character map larger than this is not read for the characters beyond U+FFFF.
constexpr int64_t kMostCmapBytes = int64_t{16} << 20;
constexpr int32_t kWeightRegular = 400;
constexpr int32_t kWeightBold = 700;
constexpr uint8_t kDefaultCharSet = 1;
// Coverage does not depend on size; any height the platforms accept will do.
constexpr int32_t kHeight = -100;

platform::LogFont logFontFor(std::string_view face, const FallbackRequest& request) {
    platform::LogFont out;
    out.height = kHeight;
    out.weight = request.bold ? kWeightBold : kWeightRegular;
    out.italic = request.italic ? 1 : 0;
    out.charSet = kDefaultCharSet;
    size_t length = std::min(face.size(), sizeof out.faceName - 1);
    std::memcpy(out.faceName, face.data(), length);
    return out;
}

// Characters beyond U+FFFF, which the platforms' coverage does not answer
// for, are looked up in the face's own character map, read alike on both.
void supplementaryCoverage(const platform::FontSelection& selection,
                           std::span<const uint32_t> characters, std::vector<bool>& out) {
    out.assign(characters.size(), false);
    if (characters.empty()) {
        return;
    }
    // No character map (or one too large to read): none of them.
    SupplementaryGlyphs glyphs(platformTable(selection, kCmapTag, kMostCmapBytes));
    for (size_t i = 0; i < characters.size(); ++i) {
        out[i] = glyphs.find(characters[i]) >= 0;
    }
}

// Which of the characters (ascending) the face served for `face` has;
// nothing when no font can be had.
bool faceCoverage(platform::DisplayContext& dc, std::string_view face,
                  const FallbackRequest& request, std::span<const uint32_t> characters,
                  std::vector<bool>& out) {
    auto font = platform::Font::create(logFontFor(face, request));
    if (!font) {
        return false;
    }
    platform::FontSelection selection(dc, *font);
    auto firstBeyond = std::lower_bound(characters.begin(), characters.end(), kFirstBeyond);
    std::vector<char16_t> basic(characters.begin(), firstBeyond);
    std::vector<uint32_t> beyond(firstBeyond, characters.end());
    std::vector<bool> hasBeyond;
    if (!selection.coverage(basic, out)) {
        return false;
    }
    supplementaryCoverage(selection, beyond, hasBeyond);
    out.insert(out.end(), hasBeyond.begin(), hasBeyond.end());
    return true;
}

bool spellable(const std::string& family) {
    return !family.empty() && family.size() < sizeof platform::LogFont{}.faceName &&
           family.find('?') == std::string::npos;
}

}  // namespace

TextCharacter characterAt(std::span<const char16_t> text, size_t i, bool codePoints) {
    return codePoints ? text::pairedCharacterAt(text, i) : TextCharacter{text[i], 1};
}

bool isLookedUp(uint32_t c, bool codePoints) {
    if (c >= kFirstBeyond) {
        return codePoints && c <= kLastCodePoint;
    }
    return c >= kFirstLookedUp && !(c >= kFirstC1 && c <= kLastC1) &&
           !(c >= kFirstSurrogate && c <= kLastSurrogate);
}

std::vector<uint32_t> lookedUpCharacters(std::span<const char16_t> text, bool codePoints) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        TextCharacter c = characterAt(text, i, codePoints);
        if (isLookedUp(c.value, codePoints)) {
            out.push_back(c.value);
        }
        i += c.units;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

FallbackChoice chooseFallback(const FallbackRequest& request) {
    FallbackChoice choice;
    auto dc = platform::DisplayContext::open();
    if (!dc) {
        return choice;
    }
    dc->setMapModeText();
    std::vector<uint32_t> characters = lookedUpCharacters(request.text, request.codePoints);
    std::vector<bool> has;
    if (!faceCoverage(*dc, request.face, request, characters, has)) {
        return choice;
    }
    std::vector<uint32_t> missing;
    for (size_t i = 0; i < characters.size(); ++i) {
        if (!has[i]) {
            missing.push_back(characters[i]);
        }
    }
    choice.missing = static_cast<int32_t>(missing.size());
    choice.lacking = missing;
    choice.stillLacking = missing;
    if (missing.empty()) {
        choice.outcome = FallbackChoice::Outcome::complete;
        return choice;
    }
    std::vector<std::string> families = dc->installedFamilies();
    std::sort(families.begin(), families.end());
    choice.outcome = FallbackChoice::Outcome::none;
    for (const std::string& family : families) {
        if (!spellable(family) || !faceCoverage(*dc, family, request, missing, has)) {
            continue;
        }
        auto covered = static_cast<int32_t>(std::count(has.begin(), has.end(), true));
        // Strictly more: the first in byte order keeps a tie.
        if (covered > choice.covered) {
            choice.covered = covered;
            choice.family = family;
            choice.outcome = FallbackChoice::Outcome::found;
            choice.stillLacking.clear();
            for (size_t i = 0; i < missing.size(); ++i) {
                if (!has[i]) {
                    choice.stillLacking.push_back(missing[i]);
                }
            }
        }
    }
    return choice;
}

}  // namespace pdfbytes::fonts
