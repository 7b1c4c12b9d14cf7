// One face at one pixel size: the metrics GDI derives for it and the hinted
// advances of its glyphs, remembered per UTF-16 code unit so that measuring a
// run costs a table look-up per character.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/face_description.h"
#include "platform/posix/freetype_library.h"

namespace pdfbytes::platform::posix {

class FontFace {
  public:
    // Gives the face back to the cache when the holder is done with it.
    struct GiveBack {
        void operator()(FontFace* face) const;
    };
    using Lease = std::unique_ptr<FontFace, GiveBack>;
    // The file, the face in it and the requested height.
    using Key = std::tuple<std::string, int, int32_t>;

    // A face for the file at the height of a logical font (negative:
    // character height, positive: cell height), the holder's alone until it
    // lets go, when it returns to the cache; null when it cannot be loaded.
    static Lease get(const FaceDescription& description, int32_t height);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Metrics without the fields that depend on the request (weight, italic,
    // character set), which the selection fills in.
    const TextMetrics& metrics() const { return metrics_; }
    uint16_t embeddingType() const { return fsType_; }
    int32_t pixelsPerEm() const { return ppem_; }

    // Sum of the hinted advances of the units.
    int64_t extent(std::span<const char16_t> units);
    AbcWidth abc(char16_t unit);

    // Glyph load flags shared with the benchmark that checks this cache.
    static constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
    FT_Face ftFace() const { return face_.get(); }

  private:
    FontFace(FaceOwner face, int32_t ppem);

    struct Unit {
        uint32_t glyph = 0;
        int32_t advance = kUnknown;
    };
    using Page = std::array<Unit, 256>;
    static constexpr int32_t kUnknown = INT32_MIN;

    const Unit& unit(char16_t code);
    uint32_t glyphOf(char16_t code) const;
    int32_t loadAdvance(uint32_t glyph);
    void deriveMetrics();

    FaceOwner face_;
    Key key_;
    int32_t ppem_ = 0;
    uint16_t fsType_ = 0;
    TextMetrics metrics_;
    bool symbolMap_ = false;
    std::array<std::unique_ptr<Page>, 256> pages_;
    std::vector<int32_t> glyphAdvances_;
};

}  // namespace pdfbytes::platform::posix
