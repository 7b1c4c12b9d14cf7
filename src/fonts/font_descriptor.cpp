#include "fonts/font_descriptor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fonts/font_parameters.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kFullNameAt = 148;
constexpr size_t kFamilyNameAt = 352;
constexpr size_t kFileFormAt = 348;
constexpr size_t kStemAt = 552;

class RecordWriter {
  public:
    explicit RecordWriter(uint8_t* out) : out_(out) {}
    void put(int32_t value) {
        // Copied as bytes, so the output needs no int32 alignment.
        std::memcpy(out_ + at_, &value, sizeof value);
        at_ += sizeof value;
    }
    void putBytes(size_t at, std::span<const uint8_t> bytes) {
        std::memcpy(out_ + at, bytes.data(), bytes.size());
    }

  private:
    uint8_t* out_;
    size_t at_ = 0;
};

}  // namespace

int32_t perThousandEm(int32_t value, int16_t unitsPerEm) {
    // At 2048 units per em, 1434 gives 700 and -434 gives -211.
    return unitsPerEm == 0 ? 0 : value * 1000 / unitsPerEm;
}

void fillDescriptor(const ParsedFont& font, std::span<const uint8_t> tail, bool tailTerminated,
                    uint8_t* out) {
    RecordWriter record(out);
    const HeadTable& head = font.head();
    const Os2Table& os2 = font.os2();
    const int16_t upm = head.unitsPerEm;
    for (uint8_t value : os2.panose) {
        record.put(value);
    }
    for (uint32_t range : os2.ulUnicodeRange) {
        record.put(static_cast<int32_t>(range));
    }
    record.put(static_cast<int32_t>(os2.ulCodePageRange1));
    record.put(static_cast<int32_t>(os2.ulCodePageRange2));
    record.put(font.isCollection() ? 1 : 0);
    record.put(os2.fsType);
    record.put(os2.fsSelection);
    record.put(font.hasGlyf() ? 1 : 0);
    record.put(font.hasPost() ? 1 : 0);
    record.put(os2.usFirstCharIndex);
    record.put(os2.usLastCharIndex);
    record.put(perThousandEm(os2.usWinAscent, upm));
    record.put(perThousandEm(os2.usWinDescent, upm));
    record.put(perThousandEm(os2.sCapHeight, upm));
    record.put(os2.usWidthClass);
    record.put(os2.usWeightClass);
    record.put(perThousandEm(os2.sxHeight, upm));
    record.put(perThousandEm(head.xMin, upm));
    record.put(perThousandEm(head.yMin, upm));
    record.put(perThousandEm(head.xMax, upm));
    record.put(perThousandEm(head.yMax, upm));
    record.put(font.italicAngle());
    record.put(font.symbolFont() ? 1 : 0);
    record.put(font.hasUnicodeCmap() ? 1 : 0);
    record.put(font.hasSymbolCmap() ? 1 : 0);
    record.putBytes(kFullNameAt, font.names().fullName);
    record.putBytes(kFamilyNameAt, font.names().familyName);

    size_t limit = tailTerminated ? kDescriptorFaceBytes - 1 : kDescriptorFaceBytes;
    std::span<const uint8_t> kept = tail.first(std::min(tail.size(), limit));
    record.putBytes(kDescriptorFixedBytes, kept);
    if (tailTerminated) {
        const uint8_t zero[1] = {0};
        record.putBytes(kDescriptorFixedBytes + kept.size(), zero);
    }
}

void fillFileForm(const ParsedFont& font, uint8_t* out) {
    int32_t form = PDFBYTES_FONT_FILE_TRUETYPE;
    int32_t stem = 0;
    if (font.outlineFormat() == OutlineFormat::Cff2) {
        form = PDFBYTES_FONT_FILE_NONE;
    } else if (font.outlineFormat() == OutlineFormat::Cff) {
        form = PDFBYTES_FONT_FILE_OPENTYPE;
        double stdVW = font.cffOutlines() ? font.cffOutlines()->stdVW() : 0;
        if (std::isfinite(stdVW) && stdVW > 0 && stdVW < 32768) {
            stem = perThousandEm(static_cast<int32_t>(std::lround(stdVW)), font.head().unitsPerEm);
        }
    }
    std::memcpy(out + kFileFormAt, &form, sizeof form);
    std::memcpy(out + kStemAt, &stem, sizeof stem);
}

}  // namespace pdfbytes::fonts
