// Placeholder until the FreeType font layer lands: no font can be created.
#include "platform/platform.h"

namespace pdfbytes::platform {

// Font holds its Impl through a unique_ptr, so even an empty Impl has to be complete before the
// destructor below can be defined.
struct Font::Impl {};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;
// Null is the failure answer callers must handle anyway, so a caller that checks it never gets as
// far as making a selection.
std::unique_ptr<Font> Font::create(const LogFont&) {
    return nullptr;
}

FontSelection::FontSelection(DisplayContext& dc, Font& font) : dc_(dc), font_(font) {
    (void)dc_;
    (void)font_;
    (void)previous_;
}
FontSelection::~FontSelection() = default;
bool FontSelection::textMetrics(TextMetrics&) const {
    return false;
}
bool FontSelection::embeddingType(uint16_t&) const {
    return false;
}
bool FontSelection::outlineFaceName(std::string&) const {
    return false;
}
bool FontSelection::abcWidths(uint32_t, uint32_t, std::span<AbcWidth>) const {
    return false;
}
bool FontSelection::textExtent(std::span<const char>, int32_t&) const {
    return false;
}
bool FontSelection::textExtent(std::span<const char16_t>, int32_t&) const {
    return false;
}
// Answers with the error value, because a count of 0 could pass for an empty read.
int64_t FontSelection::fontData(uint32_t, uint32_t, std::span<uint8_t>) const {
    return kFontDataError;
}

}  // namespace pdfbytes::platform
