// What the library takes from the operating system, in its own terms.
//
// Windows provides these through GDI32, USER32 and KERNEL32 (win32/); on
// Linux our own layer answers them with fontconfig, FreeType and a code page
// converter (posix/). Nothing above this header sees a platform type.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pdfbytes::platform {

// The fields of a logical font that the library sets; everything else of the
// platform's record stays zero.
struct LogFont {
    int32_t height = 0;  // negative: character height; positive: cell height
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};  // zero-terminated, at most 31 bytes
};

struct TextMetrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t externalLeading = 0;
    int32_t averageCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t weight = 0;
    uint8_t firstChar = 0;  // as the byte-text interface reports them
    uint8_t lastChar = 0;
    uint8_t defaultChar = 0;
    uint8_t breakChar = 0;
    uint8_t italic = 0;
    uint8_t charSet = 0;
};

struct AbcWidth {
    int32_t a = 0;
    uint32_t b = 0;
    int32_t c = 0;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

enum class DeviceCap {
    LogPixelsX,
    LogPixelsY,
    HorzSize,
    VertSize,
    PhysicalOffsetX,
    PhysicalOffsetY,
    PhysicalWidth,
    PhysicalHeight
};

// Table tag that asks for the whole collection file holding the font.
inline constexpr uint32_t kCollectionTag = 0x66637474;  // "ttcf" as the platform stores it
inline constexpr int64_t kFontDataError = -1;

class Font;

// A display device context. Deleted when the owner goes.
class DisplayContext {
  public:
    // Null when the platform cannot give a display context.
    static std::unique_ptr<DisplayContext> open();
    ~DisplayContext();
    DisplayContext(const DisplayContext&) = delete;
    DisplayContext& operator=(const DisplayContext&) = delete;

    void setMapModeText();
    int32_t deviceCaps(DeviceCap cap) const;
    Point deviceToLogical(Point p) const;
    // The installed outline (TrueType and OpenType) families, by the names a
    // LogFont takes; vertical "@" forms are left out. Distinct, in no order.
    std::vector<std::string> installedFamilies() const;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    explicit DisplayContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A logical font object. Deleted when the owner goes.
class Font {
  public:
    // Null when the platform refuses the description.
    static std::unique_ptr<Font> create(const LogFont& description);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A font selected into a context; the object selected before is put back
// when the selection goes, which must happen before the font is deleted.
class FontSelection {
  public:
    FontSelection(DisplayContext& dc, Font& font);
    ~FontSelection();
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;

    bool textMetrics(TextMetrics& out) const;
    // The embedding bits of OS/2 fsType as the outline metrics report them
    // (0x0002 restricted, 0x0004 preview and print, ...). False when the font
    // has no outline metrics.
    bool embeddingType(uint16_t& fsType) const;
    // The face name as the outline metrics report it.
    bool outlineFaceName(std::string& out) const;
    // Widths of the byte codes first..last; out holds last - first + 1 entries.
    bool abcWidths(uint32_t first, uint32_t last, std::span<AbcWidth> out) const;
    // Width in pixels of a run; false when the platform fails.
    bool textExtent(std::span<const char> text, int32_t& cx) const;
    bool textExtent(std::span<const char16_t> text, int32_t& cx) const;
    // True when the font reads byte text one byte per character (its code
    // page has no lead bytes), so that a byte run converts as its bytes do
    // one by one.
    bool readsBytesSingly() const;
    // Bytes of table `tag` (0: the whole font; kCollectionTag: the whole
    // collection file) from `offset`; returns the count delivered or
    // kFontDataError. An empty area asks for the size from `offset` on.
    int64_t fontData(uint32_t tag, uint32_t offset, std::span<uint8_t> out) const;
    // The file the font's bytes come from, so that an export can refuse to
    // write over it: fontconfig's on Linux, gdi32's record of the realised
    // font or the installed fonts' list on Windows; nothing when neither
    // names one (a font from memory).
    std::optional<FileIdentity> fontFileIdentity() const;
    // Whether the selected face maps each of `characters` (Basic Multilingual
    // Plane code points) to a glyph; out gets one entry per character.
    bool coverage(std::span<const char16_t> characters, std::vector<bool>& out) const;

  private:
    DisplayContext& dc_;
    Font& font_;
    void* previous_ = nullptr;
};

// MultiByteToWideChar's contract: units written, 0 when the code page is not
// supported, the flags are not allowed for it, or the output has no room.
inline constexpr uint32_t kPrecomposed = 0x1;
int multiByteToWideChar(uint32_t codePage, uint32_t flags, std::span<const char> bytes,
                        std::span<char16_t> out);

bool deleteFile(const char* path);

// bmp2wmf's drawing: a new metafile file at `metafilePath` into which the
// bitmap file, loaded at its own size, is copied once at 0, 0. Returns the
// copy's result: not 0 when it was recorded; 0 when the metafile cannot be
// created or completed, and 0 when the bitmap cannot be loaded, in which case
// the metafile is still completed, holding no drawing.
int32_t recordBitmapMetafile(const char* bitmapPath, const char* metafilePath);

}  // namespace pdfbytes::platform
