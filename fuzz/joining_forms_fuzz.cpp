// The joining-form substitutions of any GSUB table: every form of the first
// glyphs and of glyphs the input names, in bounded time, never reading
// outside the table.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fonts/joining_forms.h"

using namespace pdfbytes::fonts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JoiningForms forms(std::span<const uint8_t>(data, size));
    constexpr JoiningForm kForms[] = {JoiningForm::Isolated, JoiningForm::Initial,
                                      JoiningForm::Medial, JoiningForm::Final};
    for (JoiningForm form : kForms) {
        for (uint16_t glyph = 0; glyph < 64; ++glyph) {
            forms.substitute(form, glyph);
        }
        // The table's last bytes as glyphs, so that covered glyphs are met.
        for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
            forms.substitute(form,
                             static_cast<uint16_t>(data[size - 2 - i] << 8 | data[size - 1 - i]));
        }
    }
    return 0;
}
