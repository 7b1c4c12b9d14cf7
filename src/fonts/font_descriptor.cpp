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
    return unitsPerEm == 0 ? 0 : value * 1000 / unitsPerEm;
}

void fillDescriptor(const TrueTypeFont& font, std::span<const uint8_t> tail, bool tailTerminated,
                    uint8_t* out) {
    RecordWriter record(out);
    const int16_t upm = font.unitsPerEm;
    for (uint8_t value : font.panose) {
        record.put(value);
    }
    for (uint32_t range : font.ulUnicodeRange) {
        record.put(static_cast<int32_t>(range));
    }
    record.put(static_cast<int32_t>(font.ulCodePageRange1));
    record.put(static_cast<int32_t>(font.ulCodePageRange2));
    record.put(font.isCollection);
    record.put(font.fsType);
    record.put(font.fsSelection);
    record.put(font.hasGlyf);
    record.put(font.hasPost);
    record.put(font.usFirstCharIndex);
    record.put(font.usLastCharIndex);
    record.put(perThousandEm(font.usWinAscent, upm));
    record.put(perThousandEm(font.usWinDescent, upm));
    record.put(perThousandEm(font.sCapHeight, upm));
    record.put(font.usWidthClass);
    record.put(font.usWeightClass);
    record.put(perThousandEm(font.sxHeight, upm));
    record.put(perThousandEm(font.xMin, upm));
    record.put(perThousandEm(font.yMin, upm));
    record.put(perThousandEm(font.xMax, upm));
    record.put(perThousandEm(font.yMax, upm));
    record.put(font.italicAngle);
    record.put(font.symbolFont);
    record.put(font.hasUnicodeCmap);
    record.put(font.hasSymbolCmap);
    record.putBytes(kFullNameAt, font.fullName);
    record.putBytes(kFamilyNameAt, font.familyName);

    size_t limit = tailTerminated ? kDescriptorFaceBytes - 1 : kDescriptorFaceBytes;
    std::span<const uint8_t> kept = tail.first(std::min(tail.size(), limit));
    record.putBytes(kDescriptorFixedBytes, kept);
    if (tailTerminated) {
        const uint8_t zero[1] = {0};
        record.putBytes(kDescriptorFixedBytes + kept.size(), zero);
    }
}

void fillFileForm(const TrueTypeFont& font, uint8_t* out) {
    int32_t form = PDFBYTES_FONT_FILE_TRUETYPE;
    int32_t stem = 0;
    if (font.outlineFormat == OutlineFormat::Cff2) {
        form = PDFBYTES_FONT_FILE_NONE;
    } else if (font.outlineFormat == OutlineFormat::Cff) {
        form = PDFBYTES_FONT_FILE_OPENTYPE;
        double stdVW = font.cffOutlines() ? font.cffOutlines()->stdVW() : 0;
        if (std::isfinite(stdVW) && stdVW > 0 && stdVW < 32768) {
            stem = perThousandEm(static_cast<int32_t>(std::lround(stdVW)), font.unitsPerEm);
        }
    }
    std::memcpy(out + kFileFormAt, &form, sizeof form);
    std::memcpy(out + kStemAt, &stem, sizeof stem);
}

}  // namespace pdfbytes::fonts
