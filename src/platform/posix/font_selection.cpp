// Fonts and their selection into the virtual display: what GDI answers for
// a TrueType font, computed from the resolved face.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/char_sets.h"
#include "platform/posix/code_page_tables.h"
#include "platform/posix/font_face.h"
#include "platform/posix/font_file_data.h"
#include "platform/posix/font_resolver.h"

namespace pdfbytes::platform {

namespace {

constexpr int32_t kBoldWeight = 700;
constexpr uint8_t kItalicFlag = 255;
constexpr uint32_t kCodePageSymbol = 42;
// GDI reports only the defined embedding bits of OS/2 fsType (restricted,
// preview and print, editable, no subsetting, bitmap only) and drops the
// reserved ones.
constexpr uint16_t kReportedEmbeddingBits = 0x030E;

uint32_t conversionFlags(uint32_t codePage) {
    return codePage == kCodePageSymbol ? 0 : kPrecomposed;
}

}  // namespace

struct Font::Impl {
    posix::ResolvedFont resolved;
    posix::FontFace::Lease face;
    std::unique_ptr<posix::FontFileData> data;
    uint32_t codePage = 0;
    bool italic = false;

    // Byte text as the font's code page reads it; nothing when it cannot be
    // converted.
    std::optional<std::u16string> widen(std::span<const char> bytes) const {
        std::u16string out(bytes.size(), u'\0');
        if (bytes.empty()) {
            return out;
        }
        int count = multiByteToWideChar(codePage, conversionFlags(codePage), bytes, out);
        if (count <= 0) {
            return std::nullopt;
        }
        out.resize(static_cast<size_t>(count));
        return out;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::create(const LogFont& description) {
    auto resolved = posix::resolveFont(description);
    if (!resolved) {
        return nullptr;
    }
    auto face = posix::FontFace::get(resolved->face, description.height);
    if (!face) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->face = std::move(face);
    impl->data = std::make_unique<posix::FontFileData>(resolved->face.path, resolved->face.index);
    impl->codePage = posix::codePageOf(resolved->charSet);
    impl->italic = resolved->face.italic;
    impl->resolved = std::move(*resolved);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

// The virtual display has no object of its own selected, so there is never
// anything to put back; the context itself is not consulted either.
FontSelection::FontSelection(DisplayContext& dc, Font& font) : dc_(dc), font_(font) {
    static_cast<void>(dc_);
    previous_ = nullptr;
}
FontSelection::~FontSelection() = default;

bool FontSelection::textMetrics(TextMetrics& out) const {
    const Font::Impl& font = font_.impl();
    out = font.face->metrics();
    if (font.resolved.fakeBold) {
        out.weight = kBoldWeight;
    }
    out.italic = font.italic ? kItalicFlag : 0;
    out.charSet = font.resolved.charSet;
    return true;
}

bool FontSelection::embeddingType(uint16_t& fsType) const {
    fsType = font_.impl().face->embeddingType() & kReportedEmbeddingBits;
    return true;
}

bool FontSelection::outlineFaceName(std::string& out) const {
    out = font_.impl().resolved.face.fullName;
    return true;
}

bool FontSelection::abcWidths(uint32_t first, uint32_t last, std::span<AbcWidth> out) const {
    if (last < first || out.size() < static_cast<size_t>(last - first) + 1) {
        return false;
    }
    const Font::Impl& font = font_.impl();
    for (uint32_t code = first; code <= last; ++code) {
        // Codes above a byte are double-byte characters, lead byte first.
        char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        std::span<const char> run =
            code > 0xFF ? std::span<const char>(bytes, 2) : std::span<const char>(bytes + 1, 1);
        auto units = font.widen(run);
        char16_t unit = units && !units->empty() ? (*units)[0] : u'\0';
        out[code - first] = font.face->abc(unit);
        if (code == UINT32_MAX) {
            break;
        }
    }
    return true;
}

bool FontSelection::textExtent(std::span<const char> text, int32_t& cx) const {
    auto units = font_.impl().widen(text);
    return units && textExtent(std::span<const char16_t>(*units), cx);
}

bool FontSelection::textExtent(std::span<const char16_t> text, int32_t& cx) const {
    int64_t sum = font_.impl().face->extent(text);
    cx = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    return true;
}

bool FontSelection::readsBytesSingly() const {
    return codepages::singleByteTable(font_.impl().codePage) != nullptr;
}

int64_t FontSelection::fontData(uint32_t tag, uint32_t offset, std::span<uint8_t> out) const {
    return font_.impl().data->read(tag, offset, out);
}

std::optional<FileIdentity> FontSelection::fontFileIdentity() const {
    return util::identityOfPath(font_.impl().resolved.face.path.c_str());
}

bool FontSelection::coverage(std::span<const char16_t> characters, std::vector<bool>& out) const {
    return posix::faceCoverage(font_.impl().resolved.face, characters, out);
}

}  // namespace pdfbytes::platform
