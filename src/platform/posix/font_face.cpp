// Metrics follow GDI's derivation for a TrueType face at an integer pixel
// size: every font unit value is scaled with FreeType's scale for that size
// and rounded to the nearest pixel, ascent and descent from the OS/2 Windows
// metrics, the cell height their sum.
#include "platform/posix/font_face.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <list>
#include <mutex>
#include <tuple>

namespace pdfbytes::platform::posix {

namespace {

constexpr int32_t kDefaultPixelHeight = 16;
constexpr int32_t kLargestPixelSize = 0xFFFF;
constexpr size_t kCachedFaces = 32;

// Nearest pixel of a font-unit value.
int32_t scaled(FT_Long value, FT_Fixed scale) {
    // FT_MulFix turns font units into 1/64 pixels. Adding 32 before the shift rounds to nearest,
    // halves upward: 96 (1.5 pixels) becomes 2, and -96 becomes -1.
    return static_cast<int32_t>((FT_MulFix(value, scale) + 32) >> 6);
}

int32_t roundedPixels(FT_Pos value) {
    return static_cast<int32_t>((value + 32) >> 6);
}

struct VerticalExtent {
    FT_Long ascent;
    FT_Long descent;
};

// Takes the first usable source: OS/2 Windows metrics, then hhea, then the face's general values.
// The last two store the descent as negative below the baseline, hence the sign change; callers
// rely on a descent that adds to the ascent.
VerticalExtent windowsExtent(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        return {os2->usWinAscent, os2->usWinDescent};
    }
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea && hhea->Ascender - hhea->Descender > 0) {
        return {hhea->Ascender, -hhea->Descender};
    }
    return {face->ascender, -face->descender};
}

// A positive height is the cell height: the em that makes the Windows
// ascent and descent span it.
int32_t emPixelsFor(FT_Face face, int32_t height) {
    if (height < 0) {
        // FreeType refuses sizes beyond 16 bits; so does Font::create then.
        return height < -kLargestPixelSize ? kLargestPixelSize + 1 : -height;
    }
    if (height == 0) {
        height = kDefaultPixelHeight;
    }
    height = std::min(height, kLargestPixelSize + 1);
    VerticalExtent extent = windowsExtent(face);
    FT_Long cell = extent.ascent + extent.descent;
    if (cell <= 0) {
        return height;
    }
    // With 2048 units per em, ascent 1854 and descent 434, the cell is 2288 units; a height of 16
    // gives 2048 * 16 / 2288 = 14.3, so an em of 14 pixels. The floor of 1 keeps a tiny height
    // from becoming size 0.
    auto ppem = FT_MulFix(face->units_per_EM, FT_DivFix(height, cell));
    return static_cast<int32_t>(std::max<FT_Long>(ppem, 1));
}

using CacheKey = FontFace::Key;

// Faces no call holds at the moment, most recently given back first. A face
// is lent to one holder at a time, so its glyph loads and its advance tables
// need no lock; threads that want the same face at once get one each.
struct FaceCache {
    std::mutex mutex;
    std::list<std::pair<CacheKey, std::unique_ptr<FontFace>>> idle;
};

// Never destroyed: a face may come back from a thread's own cache while the
// process exits.
FaceCache& faceCache() {
    static FaceCache* cache = new FaceCache;
    return *cache;
}

std::unique_ptr<FontFace> takeIdle(const CacheKey& key) {
    auto& cache = faceCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    for (auto it = cache.idle.begin(); it != cache.idle.end(); ++it) {
        if (it->first == key) {
            std::unique_ptr<FontFace> face = std::move(it->second);
            cache.idle.erase(it);
            return face;
        }
    }
    return nullptr;
}

void giveBack(CacheKey key, std::unique_ptr<FontFace> face) {
    std::unique_ptr<FontFace> evicted;
    auto& cache = faceCache();
    {
        std::lock_guard<std::mutex> guard(cache.mutex);
        cache.idle.emplace_front(std::move(key), std::move(face));
        if (cache.idle.size() > kCachedFaces) {
            evicted = std::move(cache.idle.back().second);
            cache.idle.pop_back();
        }
    }
}

}  // namespace

// The face must already have its pixel size set, because deriveMetrics reads the scales from it.
// At least one advance slot is made, as loadAdvance falls back to glyph 0.
FontFace::FontFace(FaceOwner face, int32_t ppem) : face_(std::move(face)), ppem_(ppem) {
    glyphAdvances_.assign(static_cast<size_t>(std::max<FT_Long>(face_->num_glyphs, 1)), kUnknown);
    if (FT_Select_Charmap(face_.get(), FT_ENCODING_UNICODE) != 0) {
        symbolMap_ = FT_Select_Charmap(face_.get(), FT_ENCODING_MS_SYMBOL) == 0;
    }
    deriveMetrics();
}

FontFace::~FontFace() = default;

FontFace::Lease FontFace::get(const FaceDescription& description, int32_t height) {
    CacheKey key{description.path, description.index, height};
    std::unique_ptr<FontFace> face = takeIdle(key);
    if (!face) {
        FaceOwner opened = openFace(description.path, description.index);
        if (!opened) {
            return nullptr;
        }
        int32_t ppem = emPixelsFor(opened.get(), height);
        if (FT_Set_Pixel_Sizes(opened.get(), 0, static_cast<FT_UInt>(ppem)) != 0) {
            return nullptr;
        }
        face.reset(new FontFace(std::move(opened), ppem));
    }
    face->key_ = std::move(key);
    return Lease(face.release());
}

void FontFace::GiveBack::operator()(FontFace* face) const {
    CacheKey key = face->key_;
    giveBack(std::move(key), std::unique_ptr<FontFace>(face));
}

void FontFace::deriveMetrics() {
    FT_Face face = face_.get();
    FT_Fixed yScale = face->size->metrics.y_scale;
    FT_Fixed xScale = face->size->metrics.x_scale;
    VerticalExtent extent = windowsExtent(face);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    bool hasOs2 = os2 && os2->version != 0xFFFF;

    metrics_.ascent = scaled(extent.ascent, yScale);
    metrics_.descent = scaled(extent.descent, yScale);
    metrics_.height = metrics_.ascent + metrics_.descent;
    // The sum is scaled once here, while ascent and descent are rounded apart. At 14 pixels per em
    // of 2048 units, 1854 and 434 give 13 + 3 = 16, and the leading is 240 units, 1.64 pixels, so
    // 2.
    metrics_.internalLeading = scaled(extent.ascent + extent.descent - face->units_per_EM, yScale);
    if (hhea) {
        // The line gap is reduced by whatever the Windows cell already adds over the hhea cell. A
        // gap of 300 with cells of 2288 and 2188 leaves 200 units; a negative rest counts as 0.
        FT_Long gap = hhea->Line_Gap -
                      ((extent.ascent + extent.descent) - (hhea->Ascender - hhea->Descender));
        metrics_.externalLeading = std::max(0, scaled(gap, yScale));
    }
    metrics_.averageCharWidth = hasOs2 ? scaled(os2->xAvgCharWidth, xScale) : 0;
    metrics_.maxCharWidth = scaled(face->bbox.xMax - face->bbox.xMin, xScale);
    metrics_.weight = hasOs2 ? os2->usWeightClass : 400;

    // The byte interface reports the range below the first character GDI
    // derives from the face's first code: two below it, the default and
    // break characters just above.
    int first = hasOs2 ? os2->usFirstCharIndex : 0x20;
    int last = hasOs2 ? os2->usLastCharIndex : 0xFF;
    auto byte = [](int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
    // A first code of 0x20 gives 30, 31 and 32. A first code of 0xF020 is clamped, so all three
    // become 255.
    metrics_.firstChar = byte(first - 2);
    metrics_.defaultChar = byte(first - 1);
    metrics_.breakChar = byte(first);
    metrics_.lastChar = byte(last);
    fsType_ = hasOs2 ? os2->fsType : 0;
}

uint32_t FontFace::glyphOf(char16_t code) const {
    FT_UInt glyph = FT_Get_Char_Index(face_.get(), code);
    // Symbol fonts commonly place their characters at 0xF000 and up, so byte code 0x41 is tried
    // again as 0xF041. Glyph 0 means the face has no such character.
    if (glyph == 0 && symbolMap_ && code < 0x100) {
        glyph = FT_Get_Char_Index(face_.get(), 0xF000u | code);
    }
    return glyph;
}

// Advances are kept per glyph, so codes that share a glyph load it once. A failed load is stored
// as 0 and not tried again.
int32_t FontFace::loadAdvance(uint32_t glyph) {
    if (glyph >= glyphAdvances_.size()) {
        glyph = 0;
    }
    int32_t& cached = glyphAdvances_[glyph];
    if (cached == kUnknown) {
        cached = FT_Load_Glyph(face_.get(), glyph, kLoadFlags) == 0
                     ? roundedPixels(face_->glyph->advance.x)
                     : 0;
    }
    return cached;
}

// The high byte picks a page, made on first use, and the low byte an entry: 0x20AC is entry 0xAC
// of page 0x20. The FreeType lock must be held, as a miss loads a glyph; extent and abc take it
// first.
const FontFace::Unit& FontFace::unit(char16_t code) {
    auto& page = pages_[code >> 8];
    if (!page) {
        page = std::make_unique<Page>();
    }
    Unit& entry = (*page)[code & 0xFF];
    if (entry.advance == kUnknown) {
        entry.glyph = glyphOf(code);
        entry.advance = loadAdvance(entry.glyph);
    }
    return entry;
}

int64_t FontFace::extent(std::span<const char16_t> units) {
    int64_t sum = 0;
    for (char16_t code : units) {
        sum += unit(code).advance;
    }
    return sum;
}

AbcWidth FontFace::abc(char16_t code) {
    const Unit& entry = unit(code);
    AbcWidth out;
    if (FT_Load_Glyph(face_.get(), entry.glyph, kLoadFlags) != 0) {
        out.c = entry.advance;
        return out;
    }
    FT_GlyphSlot slot = face_->glyph;
    int32_t left = 0;
    int32_t right = 0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        left = static_cast<int32_t>(box.xMin >> 6);
        right = static_cast<int32_t>((box.xMax + 63) >> 6);
    } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        left = slot->bitmap_left;
        right = left + static_cast<int32_t>(slot->bitmap.width);
    }
    // GDI's black box is never empty: a blank glyph is one pixel wide.
    int32_t black = std::max(right - left, 1);
    out.a = left;
    out.b = static_cast<uint32_t>(black);
    out.c = entry.advance - left - black;
    return out;
}

}  // namespace pdfbytes::platform::posix
