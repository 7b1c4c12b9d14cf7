// BMP pixels of 16, 24 and 32 bits turned into the red, green, blue samples of
// a DeviceRGB image, and the alpha samples of its soft mask.
#pragma once

#include <cstdint>
#include <span>

#include "images/pic_reader.h"

namespace pdfbytes::images {

// One channel of a bitfield pixel: the mask, the zero bits below it and the
// width of what is left.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    uint32_t raw(uint32_t pixel) const { return mask ? (pixel & mask) >> shift : 0; }
    // Stretched to 0..255, truncated; a missing channel is 0.
    uint8_t scaled(uint32_t pixel) const;
};

Channel analyseChannel(uint32_t mask);

class PixelConverter {
  public:
    // For a bitmap of 16, 24 or 32 bits per pixel as the probe described it.
    explicit PixelConverter(const PicReader& reader);

    int bytesPerPixel() const { return bytesPerPixel_; }
    // Whether the pixels carry alpha samples for a soft mask.
    bool hasAlpha() const { return rule_ != Rule::Plain16 && rule_ != Rule::Bytes24; }
    // `pixels` holds rgb.size() / 3 file pixels; alpha receives one sample
    // per pixel when it is not empty.
    void convert(std::span<const uint8_t> pixels, std::span<uint8_t> rgb,
                 std::span<uint8_t> alpha) const;

  private:
    enum class Rule { Rgb555, Rgb565, Scaled, Plain16, Bytes24, Masks32, Bytes32 };
    void convertPixel(uint32_t pixel, uint8_t* rgb, uint8_t* alpha) const;

    Rule rule_;
    int bytesPerPixel_;
    bool narrowColours_ = false;  // 32-bit masks: no colour wider than 8 bits
    Channel red_, green_, blue_, alpha_;
};

}  // namespace pdfbytes::images
