// Arabic text reaches a Unicode subset as presentation forms. Faces that map
// only the letters and shape through their own substitution table would draw
// those forms as spaces; the form's glyph is found from its letter instead.
#include <optional>
#include <utility>

#include "fonts/glyph_set.h"
#include "text/arabic_tables.h"

namespace pdfbytes::fonts {

namespace {

struct FormOfLetter {
    char16_t letter;
    JoiningForm form;
};

// Forms equal to their letter (tatweel) are the letter itself and need no
// second look.
std::optional<FormOfLetter> formOfLetter(int32_t code) {
    for (const text::ArabicLetter& row : text::kArabicLetters) {
        const std::pair<char16_t, JoiningForm> forms[] = {{row.isolated, JoiningForm::Isolated},
                                                          {row.initial, JoiningForm::Initial},
                                                          {row.medial, JoiningForm::Medial},
                                                          {row.final, JoiningForm::Final}};
        for (const auto& [form, kind] : forms) {
            if (form != 0 && form != row.base && form == code) {
                return FormOfLetter{row.base, kind};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

int32_t GlyphSet::addArabicFormGlyph(ParsedFont& font, int32_t code, int32_t& letter) {
    std::optional<FormOfLetter> found = formOfLetter(code);
    if (!found) {
        return -1;
    }
    int32_t nominal = font.characterGlyph(found->letter);
    if (nominal < 0) {
        return -1;
    }
    int32_t glyph = font.joiningFormGlyph(found->form, static_cast<uint16_t>(nominal));
    // A substitution naming a glyph the face does not have is not followed.
    if (!font.hasGlyphData(glyph)) {
        glyph = nominal;
    }
    used_.push_back(glyph);
    glyphCodes_.try_emplace(glyph, 0);
    letter = found->letter;
    return glyph;
}

}  // namespace pdfbytes::fonts
