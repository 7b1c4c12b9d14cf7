// GDI display contexts, fonts and their metrics.
#include <windows.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/font_file.h"
#include "platform/win32/owned_handle.h"

namespace pdfbytes::platform {

using win32::OwnedDc;
using win32::OwnedFont;

// Wraps a GDI display context and fonts, and answers questions about a font through the context it
// is selected into. DisplayContext and Font each own one handle; a FontSelection borrows both,
// puts the font into the context for its own lifetime and asks GDI for metrics, widths, glyphs and
// font file data. Both objects must therefore outlive the selection. Its queries read whatever
// font the context holds at that moment, so selections on one context must end in the reverse
// order of their making.
struct DisplayContext::Impl {
    OwnedDc dc;
};

struct Font::Impl {
    OwnedFont font;
};

namespace {

int capIndex(DeviceCap cap) {
    switch (cap) {
        case DeviceCap::LogPixelsX:
            return LOGPIXELSX;
        case DeviceCap::LogPixelsY:
            return LOGPIXELSY;
        case DeviceCap::HorzSize:
            return HORZSIZE;
        case DeviceCap::VertSize:
            return VERTSIZE;
        case DeviceCap::PhysicalOffsetX:
            return PHYSICALOFFSETX;
        case DeviceCap::PhysicalOffsetY:
            return PHYSICALOFFSETY;
        case DeviceCap::PhysicalWidth:
            return PHYSICALWIDTH;
        case DeviceCap::PhysicalHeight:
            return PHYSICALHEIGHT;
    }
    return 0;
}

// The terminator is forced because the name is copied as a whole array: one that fills all 32
// bytes loses its last byte rather than running on past the field.
LOGFONTA toLogFontA(const LogFont& in) {
    LOGFONTA out;
    std::memset(&out, 0, sizeof out);
    out.lfHeight = in.height;
    out.lfWidth = in.width;
    out.lfEscapement = in.escapement;
    out.lfOrientation = in.orientation;
    out.lfWeight = in.weight;
    out.lfItalic = in.italic;
    out.lfUnderline = in.underline;
    out.lfStrikeOut = in.strikeOut;
    out.lfCharSet = in.charSet;
    out.lfOutPrecision = in.outPrecision;
    out.lfClipPrecision = in.clipPrecision;
    out.lfQuality = in.quality;
    out.lfPitchAndFamily = in.pitchAndFamily;
    static_assert(sizeof out.lfFaceName == sizeof in.faceName);
    std::memcpy(out.lfFaceName, in.faceName, sizeof out.lfFaceName);
    out.lfFaceName[sizeof out.lfFaceName - 1] = 0;
    return out;
}

// The outline metrics record is variable-sized; the first call asks for the
// fixed part only, which is enough for the embedding bits.
constexpr UINT kOutlineMetricsFixedSize = 232;
// What GetGlyphIndicesW gives a character the font lacks when asked to mark it.
constexpr WORD kNoGlyph = 0xFFFF;

// OpenType faces with CFF outlines are not reported as TrueType (Wine gives
// them the device type), only by the NTM_PS_OPENTYPE flag of the extended
// metrics that outline fonts come with; the Linux layer lists them beside the
// TrueType faces, so both binaries choose among the same faces.
bool isOutlineFace(const TEXTMETRICA* metrics, DWORD fontType) {
    if (fontType & TRUETYPE_FONTTYPE) {
        return true;
    }
    // Raster faces are ruled out before the cast below, which reads fields that lie beyond the
    // plain TEXTMETRICA.
    if ((fontType & RASTER_FONTTYPE) || !metrics) {
        return false;
    }
    const auto* extended = reinterpret_cast<const NEWTEXTMETRICEXA*>(metrics);
    return (extended->ntmTm.ntmFlags & NTM_PS_OPENTYPE) != 0;
}

// Called by GDI once for each face and character set, so one family can arrive many times; the set
// behind the LPARAM keeps one copy. Names that start with '@' are the variants for vertical
// writing and are left out. Returning 1 keeps the enumeration going; 0 would end it.
int CALLBACK collectFamily(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType,
                           LPARAM families) {
    if (isOutlineFace(metrics, fontType) && font->lfFaceName[0] != '@') {
        reinterpret_cast<std::set<std::string>*>(families)->insert(font->lfFaceName);
    }
    return 1;
}

}  // namespace

DisplayContext::DisplayContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DisplayContext::~DisplayContext() = default;

std::unique_ptr<DisplayContext> DisplayContext::open() {
    OwnedDc dc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
    if (!dc) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->dc = std::move(dc);
    return std::unique_ptr<DisplayContext>(new DisplayContext(std::move(impl)));
}

// In MM_TEXT one logical unit is one device pixel. The mode belongs to the context, so it also
// governs deviceToLogical and the units of font heights and widths measured later.
void DisplayContext::setMapModeText() {
    SetMapMode(impl_->dc.get(), MM_TEXT);
}

int32_t DisplayContext::deviceCaps(DeviceCap cap) const {
    return GetDeviceCaps(impl_->dc.get(), capIndex(cap));
}

// The result depends on the context's current mapping mode and origins; in MM_TEXT with both
// origins at 0, 0 the point comes back unchanged.
Point DisplayContext::deviceToLogical(Point p) const {
    POINT pt{p.x, p.y};
    DPtoLP(impl_->dc.get(), &pt, 1);
    return Point{static_cast<int32_t>(pt.x), static_cast<int32_t>(pt.y)};
}

// The zeroed record leaves the face name empty, which together with DEFAULT_CHARSET asks for every
// family in every character set. The names come back sorted and without duplicates, as the set
// holds them.
std::vector<std::string> DisplayContext::installedFamilies() const {
    LOGFONTA all;
    std::memset(&all, 0, sizeof all);
    all.lfCharSet = DEFAULT_CHARSET;
    std::set<std::string> families;
    EnumFontFamiliesExA(impl_->dc.get(), &all, collectFamily, reinterpret_cast<LPARAM>(&families),
                        0);
    return {families.begin(), families.end()};
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Font::~Font() = default;

// A font object does not prove that the named face is installed: GDI picks the nearest match when
// the font is selected. outlineFaceName tells which face was really taken.
std::unique_ptr<Font> Font::create(const LogFont& description) {
    LOGFONTA lf = toLogFontA(description);
    OwnedFont font(CreateFontIndirectA(&lf));
    if (!font) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->font = std::move(font);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

FontSelection::FontSelection(DisplayContext& dc, Font& font) : dc_(dc), font_(font) {
    previous_ = SelectObject(dc_.impl().dc.get(), font_.impl().font.get());
}

// GDI does not delete a font that is still selected, so the former one goes back in before Font
// can release its handle. A selection that failed left previous_ null and has nothing to undo.
FontSelection::~FontSelection() {
    if (previous_) {
        SelectObject(dc_.impl().dc.get(), static_cast<HGDIOBJ>(previous_));
    }
}

// out is written only after GDI succeeds, so a false result leaves the caller's values as they
// were.
bool FontSelection::textMetrics(TextMetrics& out) const {
    TEXTMETRICA tm;
    if (!GetTextMetricsA(dc_.impl().dc.get(), &tm)) {
        return false;
    }
    out.height = tm.tmHeight;
    out.ascent = tm.tmAscent;
    out.descent = tm.tmDescent;
    out.internalLeading = tm.tmInternalLeading;
    out.externalLeading = tm.tmExternalLeading;
    out.averageCharWidth = tm.tmAveCharWidth;
    out.maxCharWidth = tm.tmMaxCharWidth;
    out.weight = tm.tmWeight;
    out.firstChar = static_cast<uint8_t>(tm.tmFirstChar);
    out.lastChar = static_cast<uint8_t>(tm.tmLastChar);
    out.defaultChar = static_cast<uint8_t>(tm.tmDefaultChar);
    out.breakChar = static_cast<uint8_t>(tm.tmBreakChar);
    out.italic = tm.tmItalic;
    out.charSet = tm.tmCharSet;
    return true;
}

// Fails for a font without outline metrics, such as a raster font, and then leaves fsType
// unchanged.
bool FontSelection::embeddingType(uint16_t& fsType) const {
    std::vector<unsigned char> area(kOutlineMetricsFixedSize);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICA*>(area.data());
    otm->otmSize = kOutlineMetricsFixedSize;
    if (!GetOutlineTextMetricsA(dc_.impl().dc.get(), kOutlineMetricsFixedSize, otm)) {
        return false;
    }
    fsType = static_cast<uint16_t>(otm->otmfsType);
    return true;
}

// The record ends in strings of varying length, so a first call without a buffer asks for its size
// and a second fills it. A size of 0 means the font has no outline metrics.
bool FontSelection::outlineFaceName(std::string& out) const {
    UINT size = GetOutlineTextMetricsA(dc_.impl().dc.get(), 0, nullptr);
    if (size < sizeof(OUTLINETEXTMETRICA)) {
        return false;
    }
    std::vector<unsigned char> area(size);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICA*>(area.data());
    otm->otmSize = size;
    if (!GetOutlineTextMetricsA(dc_.impl().dc.get(), size, otm)) {
        return false;
    }
    // GDI declares this member as a pointer but stores a byte offset from the start of the record.
    // With a size of 300 and an offset of 260, at most 40 bytes are searched for the terminator.
    auto offset = reinterpret_cast<uintptr_t>(otm->otmpFaceName);
    if (offset >= size) {
        return false;
    }
    const char* name = reinterpret_cast<const char*>(area.data() + offset);
    out.assign(name, strnlen(name, size - offset));
    return true;
}

// Both ends count: 32 to 126 needs room for 95 entries, and out[0] belongs to first. The codes are
// characters of the font's ANSI code page, not Unicode, and GDI gives these widths for TrueType
// fonts only.
bool FontSelection::abcWidths(uint32_t first, uint32_t last, std::span<AbcWidth> out) const {
    if (last < first || out.size() < last - first + 1) {
        return false;
    }
    std::vector<ABC> abc(last - first + 1);
    if (GetCharABCWidthsA(dc_.impl().dc.get(), first, last, abc.data()) <= 0) {
        return false;
    }
    for (size_t i = 0; i < abc.size(); ++i) {
        out[i] = AbcWidth{abc[i].abcA, abc[i].abcB, abc[i].abcC};
    }
    return true;
}

// The bytes are read in the code page of the selected font's character set; the width is in
// logical units.
bool FontSelection::textExtent(std::span<const char> text, int32_t& cx) const {
    SIZE size{0, 0};
    if (!GetTextExtentPoint32A(dc_.impl().dc.get(), text.data(), static_cast<int>(text.size()),
                               &size)) {
        return false;
    }
    cx = size.cx;
    return true;
}

// The cast holds because wchar_t on Windows is a 16-bit UTF-16 unit, as char16_t is; the length
// counts units, so a surrogate pair counts as two.
bool FontSelection::textExtent(std::span<const char16_t> text, int32_t& cx) const {
    SIZE size{0, 0};
    if (!GetTextExtentPoint32W(dc_.impl().dc.get(), reinterpret_cast<const wchar_t*>(text.data()),
                               static_cast<int>(text.size()), &size)) {
        return false;
    }
    cx = size.cx;
    return true;
}

bool FontSelection::readsBytesSingly() const {
    CHARSETINFO info;
    const auto charSet = static_cast<UINT_PTR>(GetTextCharset(dc_.impl().dc.get()));
    CPINFO codePage;
    // With TCI_SRCCHARSET the first argument is the character set's number itself, passed in the
    // pointer and not dereferenced.
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(charSet), &info, TCI_SRCCHARSET) ||
        !GetCPInfo(info.ciACP, &codePage)) {
        return false;
    }
    // ANSI_CHARSET leads to code page 1252 with a longest character of 1 byte, so true;
    // SHIFTJIS_CHARSET leads to 932 with 2 bytes, so false.
    return codePage.MaxCharSize == 1;
}

// An empty out becomes a null buffer of size 0, which makes GDI return the number of bytes
// available instead of copying. A caller can thus ask for the size first and read afterwards.
int64_t FontSelection::fontData(uint32_t tag, uint32_t offset, std::span<uint8_t> out) const {
    DWORD got = GetFontData(dc_.impl().dc.get(), tag, offset, out.empty() ? nullptr : out.data(),
                            static_cast<DWORD>(out.size()));
    // GDI_ERROR is the largest DWORD and would widen to 4294967295, a plausible size, so it is
    // turned into the error value before the return.
    if (got == GDI_ERROR) {
        return kFontDataError;
    }
    return got;
}

std::optional<FileIdentity> FontSelection::fontFileIdentity() const {
    return win32::selectedFontFile(dc_.impl().dc.get());
}

// The glyph indices decide, not GetFontUnicodeRanges: under Wine its ranges
// fold characters beyond U+FFFF into the plane (U+1D552 reads as U+D552).
bool FontSelection::coverage(std::span<const char16_t> characters, std::vector<bool>& out) const {
    std::vector<WORD> glyphs(characters.size());
    // An empty request skips GDI and succeeds with an empty out. Each UTF-16 unit is looked up by
    // itself, so a surrogate pair gets two answers, neither for the character it encodes.
    if (!characters.empty() &&
        GetGlyphIndicesW(dc_.impl().dc.get(), reinterpret_cast<LPCWSTR>(characters.data()),
                         static_cast<int>(characters.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
        return false;
    }
    out.assign(characters.size(), false);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        out[i] = glyphs[i] != kNoGlyph;
    }
    return true;
}

}  // namespace pdfbytes::platform
