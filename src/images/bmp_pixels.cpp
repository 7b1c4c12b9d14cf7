/*
 * Turns rows of BMP pixels into RGB bytes and, where the layout has them, alpha bytes. The
 * constructor looks at depth, compression and masks once and settles on a single rule for the
 * bitmap. convert then walks the pixels, joins the bytes of each into one little-endian number and
 * lets convertPixel apply that rule; 24-bit pixels take a shorter path. Channel holds the shift
 * and width that the mask-driven rules need.
 */
#include "images/bmp_pixels.h"

#include <algorithm>
#include <bit>

namespace pdfbytes::images {

namespace {

constexpr int32_t kBitfields = 3;

// Repeats the top bits in the low ones, so the range ends meet: 31 gives 248 + 7 = 255, and 16
// gives 128 + 4 = 132.
uint8_t expandFiveBits(uint32_t x) {
    return static_cast<uint8_t>(x << 3 | x >> 2);
}

uint32_t littleEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // Widened before the shift, as a byte promoted to int would overflow when moved up by 24.
        // The bytes 34 12 (hex) become 0x1234.
        value |= uint32_t{bytes[i]} << (8 * i);
    }
    return value;
}

}  // namespace

uint8_t Channel::scaled(uint32_t pixel) const {
    if (width == 0) {
        return 0;
    }
    // The 64-bit shift keeps a 32-bit wide mask valid. For width 6 the top is 63, so a raw 32
    // becomes 32 * 255 / 63 = 129.
    double top = static_cast<double>((uint64_t{1} << width) - 1);
    return static_cast<uint8_t>(static_cast<double>(raw(pixel)) * 255.0 / top);
}

Channel analyseChannel(uint32_t mask) {
    // A zero mask must leave here: countr_zero would give 32, and shifting a 32-bit value that far
    // is undefined.
    if (mask == 0) {
        return {};
    }
    int shift = std::countr_zero(mask);
    // 0x07E0 gives shift 5 and width 6. The width runs from the lowest to the highest set bit,
    // gaps included.
    return {mask, shift, static_cast<int>(std::bit_width(mask >> shift))};
}

PixelConverter::PixelConverter(const PicReader& reader)
    : bytesPerPixel_(reader.bitsPerPixel / 8),
      red_(analyseChannel(reader.redMask)),
      green_(analyseChannel(reader.greenMask)),
      blue_(analyseChannel(reader.blueMask)),
      alpha_(analyseChannel(reader.alphaMask)) {
    bool bitfields = reader.compression == kBitfields;
    if (reader.bitsPerPixel == 16 && bitfields) {
        if (reader.redMask == 0x7C00 && reader.greenMask == 0x03E0) {
            rule_ = Rule::Rgb555;
        } else if (reader.redMask == 0xF800 && reader.greenMask == 0x07E0) {
            rule_ = Rule::Rgb565;
        } else {
            rule_ = Rule::Scaled;
        }
    } else if (reader.bitsPerPixel == 16) {
        rule_ = Rule::Plain16;
        // A long header without masks still means the usual 5-5-5 layout.
        if (reader.redMask == 0 && reader.greenMask == 0 && reader.blueMask == 0) {
            red_ = analyseChannel(0x7C00);
            green_ = analyseChannel(0x03E0);
            blue_ = analyseChannel(0x001F);
        }
    } else if (reader.bitsPerPixel == 24) {
        rule_ = Rule::Bytes24;
    } else if (bitfields) {
        rule_ = Rule::Masks32;
        // Colours of at most 8 bits fit a byte unscaled; a wider one, such as 10 bits, makes
        // convertPixel scale them.
        narrowColours_ = std::max({red_.width, green_.width, blue_.width}) <= 8;
    } else {
        rule_ = Rule::Bytes32;
    }
}

void PixelConverter::convert(std::span<const uint8_t> pixels, std::span<uint8_t> rgb,
                             std::span<uint8_t> alpha) const {
    // The output size sets the pixel count, so pixels must hold at least count * bytesPerPixel_
    // bytes.
    size_t count = rgb.size() / 3;
    const uint8_t* in = pixels.data();
    uint8_t* out = rgb.data();
    // The file stores blue, green, red, so the bytes are swapped in place of a trip through
    // convertPixel. alpha is not written.
    if (rule_ == Rule::Bytes24) {
        for (size_t i = 0; i < count; ++i, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    }
    // Takes the alpha samples nobody asked for, so convertPixel can write through its pointer
    // without a test.
    uint8_t unused = 0;
    bool withAlpha = !alpha.empty();
    for (size_t i = 0; i < count; ++i, in += bytesPerPixel_, out += 3) {
        convertPixel(littleEndian(in, bytesPerPixel_), out, withAlpha ? &alpha[i] : &unused);
    }
}

void PixelConverter::convertPixel(uint32_t v, uint8_t* rgb, uint8_t* alpha) const {
    switch (rule_) {
        case Rule::Rgb555:
            rgb[0] = expandFiveBits((v >> 10) & 31);
            rgb[1] = expandFiveBits((v >> 5) & 31);
            rgb[2] = expandFiveBits(v & blue_.mask);
            *alpha = alpha_.scaled(v);
            break;
        case Rule::Rgb565:
            // Integer scaling with rounding: 31 gives (16337 + 23) >> 6 = 255. Red needs no mask,
            // since a value read from two bytes has nothing above its five bits.
            rgb[0] = static_cast<uint8_t>(((v >> 11) * 527 + 23) >> 6);
            rgb[1] = static_cast<uint8_t>((((v >> 5) & 63) * 259 + 33) >> 6);
            rgb[2] = static_cast<uint8_t>(((v & blue_.mask) * 527 + 23) >> 6);
            *alpha = alpha_.scaled(v);
            break;
        case Rule::Scaled:
            rgb[0] = red_.scaled(v);
            rgb[1] = green_.scaled(v);
            rgb[2] = blue_.scaled(v);
            *alpha = alpha_.scaled(v);
            break;
        // Leaves alpha alone, in step with hasAlpha, which is false for this rule.
        case Rule::Plain16:
            rgb[0] = expandFiveBits(red_.raw(v));
            rgb[1] = expandFiveBits(green_.raw(v));
            rgb[2] = expandFiveBits(blue_.raw(v));
            break;
        case Rule::Masks32:
            if (narrowColours_) {
                rgb[0] = static_cast<uint8_t>(red_.raw(v));
                rgb[1] = static_cast<uint8_t>(green_.raw(v));
                rgb[2] = static_cast<uint8_t>(blue_.raw(v));
                *alpha = static_cast<uint8_t>(alpha_.raw(v));
            } else {
                rgb[0] = red_.scaled(v);
                rgb[1] = green_.scaled(v);
                rgb[2] = blue_.scaled(v);
                *alpha = alpha_.scaled(v);
            }
            break;
        case Rule::Bytes32:
            rgb[0] = static_cast<uint8_t>(v >> 16);
            rgb[1] = static_cast<uint8_t>(v >> 8);
            rgb[2] = static_cast<uint8_t>(v);
            *alpha = static_cast<uint8_t>(v >> 24);
            break;
        // convert has already handled these pixels; the case only completes the switch.
        case Rule::Bytes24:
            break;
    }
}

}  // namespace pdfbytes::images
