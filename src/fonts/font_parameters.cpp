// getFParam: one measurement session per call, then the job of the mode.
// Every resource (session, source file, font object) has one owner, so each
// way out releases them in the order the platform expects.
#include "fonts/font_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/font_descriptor.h"
#include "fonts/font_stream_file.h"
#include "fonts/true_type_font.h"
#include "text/measure_context.h"
#include "text/unicode_maps.h"
#include "util/file.h"

namespace pdfbytes::fonts {

namespace {

// The widths buffer must hold this many entries in mode 8. Only a pointer arrives, so its size
// cannot be checked here.
constexpr size_t kAnsiWidthEntries = 258;
constexpr size_t kMaxWidthEntries = 256;
constexpr size_t kFormat6Codes = 256;

// The embedding bits that the platform reports: restricted licence, and the
// two licences that grant embedding anyway (the least restrictive wins).
constexpr uint16_t kEmbedRestricted = 0x0002;
constexpr uint16_t kEmbedGranted = 0x0004 | 0x0008;
// Some platforms report a licence that forbids embedding in bit 0.
constexpr uint16_t kEmbedForbiddenBit = 0x0001;

bool empty(const char* text) {
    return !text || !*text;
}

// Points truncated toward zero, kept in the 16 bits that the logical font
// builder takes.
int16_t pointSize(float size) {
    if (!std::isfinite(size)) {
        return 0;
    }
    // Converting a float outside the target's range is undefined, so the range is cut before the
    // cast: 40000 becomes 32767, and 12.9 becomes 12.
    float clamped = std::clamp(size, float{std::numeric_limits<int16_t>::min()},
                               float{std::numeric_limits<int16_t>::max()});
    return static_cast<int16_t>(clamped);
}

// The host's out array; a null one receives nothing.
class OutArray {
  public:
    explicit OutArray(int32_t* out) : out_(out) {}
    void set(size_t index, int32_t value) {
        if (out_) {
            out_[index] = value;
        }
    }
    // Gives the raw pointer without the null check of set(), so callers test the array first.
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(out_); }
    explicit operator bool() const { return out_ != nullptr; }

  private:
    int32_t* out_;
};

int32_t perInch(int32_t value, int32_t dpi) {
    // Device pixels become thousandths of an inch: 16 pixels at 96 dpi give 16000 / 96 = 166.
    return dpi == 0 ? 0 : value * 1000 / dpi;
}

int32_t textMetricsMode(const platform::TextMetrics& tm, OutArray out, int32_t dpiY) {
    out.set(0, perInch(tm.height, dpiY));
    out.set(1, perInch(tm.externalLeading, dpiY));
    out.set(2, perInch(tm.ascent, dpiY));
    out.set(3, tm.firstChar);
    out.set(4, tm.lastChar);
    return 0;
}

int32_t widthsMode(const text::MeasureSession& session, const platform::TextMetrics& tm,
                   OutArray out, int32_t dpiX) {
    if (tm.lastChar < tm.firstChar) {
        return PDFBYTES_FPARAM_FAILED;
    }
    std::vector<platform::AbcWidth> abc(size_t{tm.lastChar} - tm.firstChar + 1);
    if (abc.size() > kMaxWidthEntries ||
        !session.font().abcWidths(tm.firstChar, tm.lastChar, abc)) {
        return PDFBYTES_FPARAM_FAILED;
    }
    for (size_t i = 0; i < abc.size(); ++i) {
        uint32_t sum = static_cast<uint32_t>(abc[i].a) + abc[i].b + static_cast<uint32_t>(abc[i].c);
        uint32_t scaled = dpiX == 0 ? 0 : sum * 1000u / static_cast<uint32_t>(dpiX);
        out.set(i, static_cast<int32_t>(scaled));
    }
    return 0;
}

bool embeddingForbidden(const platform::FontSelection& selection) {
    uint16_t fsType = 0;
    if (!selection.embeddingType(fsType)) {
        return true;  // no outline metrics: nothing says the font may be embedded
    }
    if (fsType & kEmbedForbiddenBit) {
        return true;
    }
    // 0x0002 alone forbids embedding, 0x0006 allows it because 0x0004 also grants it, and 0 allows
    // it. Bit 0 was tested earlier and outweighs the granting bits, so 0x0005 is forbidden.
    return (fsType & kEmbedRestricted) && !(fsType & kEmbedGranted);
}

// out[0] = M, the missing codes, and in the Unicode mode R and the records.
void putMissingCodes(TrueTypeFont& font, int32_t codePage, OutArray& out) {
    int32_t missing = font.finishMissingCodes(codePage);
    out.set(0, missing);
    for (size_t i = 0; i < font.missingCodes().size(); ++i) {
        out.set(1 + i, font.missingCodes()[i]);
    }
}

void putUnicodeRecords(const TrueTypeFont& font, OutArray& out) {
    size_t at = 1 + font.missingCodes().size();
    out.set(at, static_cast<int32_t>(font.unicodeRecords().size()));
    for (const UnicodeRecord& record : font.unicodeRecords()) {
        out.set(++at, font.glyphIdOutput() ? record.glyph : record.code);
        out.set(++at, record.unicode);
    }
}

// The file the host embeds; false when it cannot be written whole.
bool writeWhole(const char* path, std::span<const uint8_t> bytes) {
    util::File file = util::File::open(path ? path : "", "wb");
    // The close counts as well, so an error reported only at that point still makes the result
    // false.
    return file && file.write(bytes) && file.close();
}

// An output naming the file the font was selected from would replace the
// installed font with its own subset.
bool namesFontFile(const char* path, const std::optional<util::FileIdentity>& fontFile) {
    return !empty(path) && fontFile && util::identityOfPath(path) == fontFile;
}

// A null buffer becomes an empty span. For any other, the caller vouches for the number of
// entries.
std::span<uint16_t> widthArea(uint16_t* widths, size_t entries) {
    return widths ? std::span<uint16_t>(widths, entries) : std::span<uint16_t>();
}

// Carries one call for the modes that work on a font object. It owns none of the request, session
// or source file, so all three must outlive it. A null source means that the font is read from the
// session's selection.
class FontObjectJob {
  public:
    FontObjectJob(const FontParamRequest& request, int32_t mode, text::MeasureSession& session,
                  util::File* source)
        : request_(request), mode_(mode), session_(session), source_(source), out_(request.out) {}

    int32_t run();

  private:
    int32_t descriptor(TrueTypeFont& font);
    int32_t fillGlyphMap(const TrueTypeFont& font);
    int32_t embeddedFont(TrueTypeFont& font);
    std::vector<uint8_t> subsetBytes(TrueTypeFont& font);

    const FontParamRequest& request_;
    int32_t mode_;
    text::MeasureSession& session_;
    util::File* source_;
    OutArray out_;
};

int32_t FontObjectJob::run() {
    TrueTypeFont font(request_.faceName);
    font.setGlyphIdOutput((request_.modeWord & PDFBYTES_FPARAM_GLYPH_IDS) != 0);
    font.setCompactSubset(
        (mode_ == PDFBYTES_FPARAM_BYTE_SUBSET || mode_ == PDFBYTES_FPARAM_UNICODE_SUBSET) &&
        (request_.modeWord & PDFBYTES_FPARAM_COMPACT_SUBSET) != 0);
    font.setUnicodeMode(mode_ == PDFBYTES_FPARAM_UNICODE_SUBSET);
    if (mode_ != PDFBYTES_FPARAM_WHOLE_FONT) {
        if (source_) {
            font.useFontFile(*source_);
        } else {
            font.useDeviceContext(session_.font());
        }
        font.readFont();
        // A file that holds no font is refused as one that cannot be read.
        if (source_ && (source_->failed() || !font.isFont())) {
            return PDFBYTES_FPARAM_FAILED;
        }
    }
    switch (mode_) {
        case PDFBYTES_FPARAM_SYMBOLIC_FLAG:
            return font.parsed().symbolFont() ? PDFBYTES_FPARAM_SYMBOLIC
                                              : PDFBYTES_FPARAM_NONSYMBOLIC;
        case PDFBYTES_FPARAM_DESCRIPTOR:
            return descriptor(font);
        case PDFBYTES_FPARAM_GLYPH_MAP:
            return fillGlyphMap(font);
        default:
            return embeddedFont(font);
    }
}

int32_t FontObjectJob::descriptor(TrueTypeFont& font) {
    if (!out_) {
        return 0;
    }
    if (request_.modeWord & PDFBYTES_FPARAM_FONT_FILE_FORM) {
        fillFileForm(font.parsed(), out_.bytes());
    }
    if (source_) {
        fillDescriptor(font.parsed(), font.parsed().names().fullName, false, out_.bytes());
        return 0;
    }
    std::string face;
    if (!session_.font().outlineFaceName(face)) {
        face.clear();
    }
    // The platform's name ends at its first zero, as the host reads it.
    face.resize(std::min(face.size(), face.find('\0')));
    auto bytes =
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(face.data()), face.size());
    fillDescriptor(font.parsed(), bytes, true, out_.bytes());
    return 0;
}

int32_t FontObjectJob::fillGlyphMap(const TrueTypeFont& font) {
    out_.set(0, request_.mapHandle);
    if (request_.mapHandle == 0) {
        return 0;
    }
    text::GlyphMap* map = text::findGlyphMap(request_.mapHandle);
    if (!map) {
        return PDFBYTES_FPARAM_NOT_EMBEDDABLE;
    }
    font.parsed().glyphs().forEach(
        [&](uint16_t code, uint16_t glyph) { map->try_emplace(code, glyph); });
    return 0;
}

std::vector<uint8_t> FontObjectJob::subsetBytes(TrueTypeFont& font) {
    if (mode_ == PDFBYTES_FPARAM_BYTE_SUBSET) {
        std::string_view usage = request_.usage ? request_.usage : "";
        return font.buildSubsetFont(usage, request_.codePage, SubsetMode::Ansi,
                                    widthArea(request_.widths, kAnsiWidthEntries));
    }
    const text::CodeMap& codes = *text::findCodeMap(request_.mapHandle);
    size_t codesKept = std::min(codes.size(), kFormat6Codes);
    font.collectUnicodeMap(codes, widthArea(request_.widths, 2 * codesKept + 4));
    return font.buildSubsetFont({}, 0, SubsetMode::Unicode, {});
}

int32_t FontObjectJob::embeddedFont(TrueTypeFont& font) {
    if (embeddingForbidden(session_.font())) {
        return PDFBYTES_FPARAM_NOT_EMBEDDABLE;
    }
    auto fontFile = session_.font().fontFileIdentity();
    if (namesFontFile(request_.fontPath, fontFile) ||
        namesFontFile(request_.streamPath, fontFile)) {
        return PDFBYTES_FPARAM_FAILED;
    }
    std::vector<uint8_t> bytes;
    OutlineFormat format = font.parsed().outlineFormat();
    if (mode_ == PDFBYTES_FPARAM_WHOLE_FONT) {
        bytes = platformTable(session_.font(), 0, kMaxFontDataBytes);
        format = sfntOutlineFormat(bytes);
    }
    if (format == OutlineFormat::Cff2) {
        return PDFBYTES_FPARAM_CFF2_REFUSED;
    }
    if (mode_ != PDFBYTES_FPARAM_WHOLE_FONT) {
        bytes = subsetBytes(font);
        if (!writeWhole(request_.fontPath, bytes)) {
            bytes.clear();
        }
        putMissingCodes(font, request_.codePage, out_);
        if (mode_ == PDFBYTES_FPARAM_UNICODE_SUBSET) {
            putUnicodeRecords(font, out_);
        }
    }
    if (bytes.empty()) {
        return PDFBYTES_FPARAM_NO_FONT_DATA;
    }
    if (mode_ == PDFBYTES_FPARAM_WHOLE_FONT && !empty(request_.fontPath) &&
        !writeWhole(request_.fontPath, bytes)) {
        return PDFBYTES_FPARAM_FAILED;
    }
    if (empty(request_.streamPath)) {
        return 0;
    }
    return writeFontStreamFile(
        request_.streamPath, bytes,
        format == OutlineFormat::Cff ? FontFileForm::OpenType : FontFileForm::TrueType);
}

bool isFontObjectMode(int32_t mode) {
    switch (mode) {
        case PDFBYTES_FPARAM_SYMBOLIC_FLAG:
        case PDFBYTES_FPARAM_BYTE_SUBSET:
        case PDFBYTES_FPARAM_WHOLE_FONT:
        case PDFBYTES_FPARAM_UNICODE_SUBSET:
        case PDFBYTES_FPARAM_DESCRIPTOR:
        case PDFBYTES_FPARAM_GLYPH_MAP:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool readsAndWritesOnePath(int16_t modeWord) {
    int32_t mode = modeWord & 0xFF;
    return (modeWord & PDFBYTES_FPARAM_FONT_FILE) &&
           (mode == PDFBYTES_FPARAM_BYTE_SUBSET || mode == PDFBYTES_FPARAM_WHOLE_FONT ||
            mode == PDFBYTES_FPARAM_UNICODE_SUBSET);
}

int32_t getFontParameters(const FontParamRequest& request) {
    auto session = text::MeasureSession::open(
        request.faceName, pointSize(request.size), static_cast<uint16_t>(request.italic),
        static_cast<uint16_t>(request.bold ? 1 : 0), static_cast<uint16_t>(request.codePage));
    if (!session) {
        return PDFBYTES_FPARAM_FAILED;
    }
    const int32_t dpiX = session->context().deviceCaps(platform::DeviceCap::LogPixelsX);
    const int32_t dpiY = session->context().deviceCaps(platform::DeviceCap::LogPixelsY);
    platform::TextMetrics tm;
    session->font().textMetrics(tm);

    const int32_t mode = request.modeWord & 0xFF;
    util::File source;
    if (request.modeWord & PDFBYTES_FPARAM_FONT_FILE) {
        source = util::File::open(request.sourcePath ? request.sourcePath : "", "rb");
        // A file whose size cannot be had cannot be read either: refused
        // rather than described as an empty font.
        if (!source || !source.size()) {
            return PDFBYTES_FPARAM_FAILED;
        }
    }
    if (mode == PDFBYTES_FPARAM_UNICODE_SUBSET && !text::findCodeMap(request.mapHandle)) {
        return PDFBYTES_FPARAM_NOT_EMBEDDABLE;
    }
    OutArray out(request.out);
    if (isFontObjectMode(mode)) {
        FontObjectJob job(request, mode, *session, source ? &source : nullptr);
        return job.run();
    }
    if (mode == PDFBYTES_FPARAM_TEXT_METRICS) {
        return textMetricsMode(tm, out, dpiY);
    }
    return widthsMode(*session, tm, out, dpiX);
}

}  // namespace pdfbytes::fonts
