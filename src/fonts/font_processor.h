// The font processor: while the host lays out a report it records, per font,
// the UTF-16 units that the text uses, and at the end writes one subset
// TrueType file per font, named by the font's number.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace pdfbytes::fonts {

// A key is the face name followed by exactly eight style characters: the
// first is 'B' for bold, the second 'I' for italic, the rest are not read.
inline constexpr size_t kFontKeyStyleChars = 8;
inline constexpr size_t kFontKeyFaceLimit = 200;  // face parts this long or longer are refused
inline constexpr size_t kFontFilePathLimit = 511;

struct FontKeyParts {
    std::string face;
    bool bold = false;
    bool italic = false;
};

// False for a key shorter than the style characters or with a face part of
// 200 characters or more.
bool splitFontKey(const std::string& key, FontKeyParts& parts);

// Adds the units of `text` converted from `codePage` to `characters`; text
// that the code page cannot convert adds nothing.
void addTextCharacters(const char* text, int32_t codePage, std::set<int32_t>& characters);

// "<folder>font<number>.ttf", or empty when it is longer than 511 characters.
std::string fontFilePath(const char* folder, int32_t number);

// Cuts the subset of the font named by `key` from the platform's font (or
// its substitute) into `path`: every unit the font maps keeps its glyph, the
// others get the glyph of the set's smallest unit. 0 done, -1 when no
// context or font can be had or the key is refused. A file that cannot be
// written is skipped silently.
int32_t writeFontFile(const std::string& path, const std::string& key,
                      const std::set<int32_t>& characters, int32_t codePage, bool compact = false);

class FontProcessor {
  public:
    // The font's number: 1 for the first key met, then 2, 3, ...
    int32_t addText(const char* text, int32_t codePage, const char* key);
    int32_t count() const { return static_cast<int32_t>(fonts_.size()); }
    // Rewrites every font's file; returns the number of fonts, whether or not
    // each file could be written.
    int32_t writeFontFiles(const char* folder) const;
    // Compact subsets (see TrueTypeFont::setCompactSubset) from the next write on.
    void setCompact(bool compact) { compact_ = compact; }

    const std::set<int32_t>* charactersOf(const std::string& key) const {
        auto found = fonts_.find(key);
        return found == fonts_.end() ? nullptr : &found->second.characters;
    }

  private:
    struct Entry {
        std::set<int32_t> characters;
        int32_t number = 0;
        int32_t codePage = 0;  // the one passed with the key's first text
    };
    std::unordered_map<std::string, Entry> fonts_;
    bool compact_ = false;
};

}  // namespace pdfbytes::fonts
