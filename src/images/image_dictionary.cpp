/*
 * Builds an image's dictionary text by appending entries to one string, and notes the object
 * numbers and side file the caller has to supply. The mask entry comes before the colour space and
 * the filter, since a palette or JBIG2 globals object is numbered after the mask's objects. With
 * length object 10 and a soft mask of its own, the mask becomes 11, the mask's length 12 and the
 * side object 13. A number that does not fit clears numbersFit while the text is still completed,
 * so the flag has to be checked before the text is used.
 */
#include "images/image_dictionary.h"

#include <algorithm>
#include <limits>

namespace pdfbytes::images {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::string_view kSoftMaskKind = "SMask";
constexpr std::string_view kImageMaskKind = "Mask";

std::string number(int64_t value) {
    return std::to_string(value);
}

std::string objectHead(int32_t width, int32_t height, int32_t lengthObject) {
    return "<< /Type /XObject /Subtype /Image /Width " + number(width) + " /Height " +
           number(height) + " /Length " + number(lengthObject) + " 0 R";
}

// A number past the host's 32-bit range is noted, so that the dictionary is
// refused rather than written with a wrapped reference.
int32_t objectNumber(ImageDictionary& d, int64_t value) {
    // Callers add in 64 bits, so a length object of 2147483647 arrives here as 2147483649 for the
    // mask's length and clears the flag. Nothing sets it again afterwards, so one bad number
    // spoils the whole dictionary.
    if (value > std::numeric_limits<int32_t>::max()) {
        d.numbersFit = false;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Taking the larger number keeps clear of both the length object and the mask: 10 and 7 give 11,
// and a zero or negative mask number drops out.
int32_t nextObjectAfterMasks(ImageDictionary& d, const DictionaryRequest& request) {
    return objectNumber(d, int64_t{std::max(request.lengthObject, d.maskNumber)} + 1);
}

void appendMaskEntry(ImageDictionary& d, const PicReader& reader,
                     const DictionaryRequest& request) {
    d.maskNumber = request.maskNumber;
    if (reader.mask.wanted) {
        // The entry gets a line of its own, because a percent sign over its first blank comments
        // out everything up to the line end. The offset doubles as a file position, which holds as
        // long as this text starts the output.
        d.text += kLineEnd;
        d.softMaskEntry = d.text.size();
        d.text += " /SMask " + number(int64_t{request.lengthObject} + 1) + " 0 R" + kLineEnd;
        d.maskNumber = objectNumber(d, int64_t{request.lengthObject} + 2);
    } else if (request.maskNumber > 0) {
        const char* key = request.maskKind == kSoftMaskKind ? " /SMask " : " /Mask ";
        d.text += key + number(request.maskNumber) + " 0 R";
    }
}

void appendColourSpace(ImageDictionary& d, const PicReader& reader,
                       const DictionaryRequest& request) {
    switch (reader.colourModel) {
        case colour_model::kCmyk:
            d.text += " /ColorSpace /DeviceCMYK";
            return;
        case colour_model::kGrey:
            d.text += " /ColorSpace /DeviceGray";
            return;
        case colour_model::kRgb:
            d.text += " /ColorSpace /DeviceRGB";
            return;
        default:
            break;
    }
    // JPEG 2000 data of other component counts names its own colour space,
    // which a JPXDecode image may leave to the data.
    if (reader.kind == PicKind::Jp2 || reader.kind == PicKind::Jpeg2000Codestream) {
        return;
    }
    // What is left is written as indexed, with the colours in a side file. The entry names the
    // highest index, so 256 colours give 255.
    d.sideFile = SideFile::Palette;
    d.sideObject = nextObjectAfterMasks(d, request);
    d.text += " /ColorSpace [/Indexed /DeviceRGB " + number(reader.paletteEntryCount - 1) + " " +
              number(d.sideObject) + " 0 R]";
}

bool paletteEntryZeroIsBlack(const PicReader& reader) {
    const PaletteEntry& first = reader.palette[0];
    return first.red + first.green + first.blue == 0;
}

// Alpha is not counted: colour type 6 gives 3 like type 2, while grey, palette and grey with alpha
// give 1.
int32_t pngColours(const PicReader& reader) {
    return reader.pngColourType == 2 || reader.pngColourType == 6 ? 3 : 1;
}

void appendFilter(ImageDictionary& d, const PicReader& reader, const DictionaryRequest& request) {
    switch (reader.kind) {
        case PicKind::Bmp:
        case PicKind::Os2BitmapArray:
            if (reader.compression != kOs2HuffmanCompression) {
                d.text += " /Filter/FlateDecode";
                return;
            }
            d.text += " /Filter/CCITTFaxDecode";
            d.text += kLineEnd;
            // Black runs must decode to the index that the palette shows as black: with entry 0
            // black they become 0 bits, otherwise 1 bits.
            d.text += std::string(" /DecodeParms<</K 0/BlackIs1 ") +
                      (paletteEntryZeroIsBlack(reader) ? "false" : "true") + "/Columns " +
                      number(reader.width) + "/Rows " + number(reader.absoluteHeight()) + ">>" +
                      kLineEnd;
            return;
        case PicKind::Jpeg:
            d.text += " /Filter/DCTDecode";
            return;
        case PicKind::Png:
            d.text += " /Filter/FlateDecode";
            if (reader.predictorPassThrough) {
                d.text += kLineEnd;
                d.text += " /DecodeParms<</BitsPerComponent " + number(reader.pngBitDepth) +
                          "/Colors " + number(pngColours(reader)) + "/Columns " +
                          number(reader.width) + "/Predictor 15>>" + kLineEnd;
            }
            return;
        case PicKind::Jp2:
        case PicKind::Jpeg2000Codestream:
            d.text += " /Filter/JPXDecode /Intent/RelativeColorimetric";
            return;
        case PicKind::Jbig2:
            d.text += " /Filter/JBIG2Decode";
            if (reader.jbig2.globals.headerLength != 0) {
                d.sideFile = SideFile::Jbig2Globals;
                d.sideObject = nextObjectAfterMasks(d, request);
                d.text += " /DecodeParms<</JBIG2Globals " + number(d.sideObject) + " 0 R>>";
            }
            return;
        default:
            return;
    }
}

}  // namespace

ImageDictionary buildImageDictionary(const PicReader& reader, const DictionaryRequest& request) {
    ImageDictionary d;
    d.numbersFit = request.lengthObject >= 1;
    d.text = objectHead(reader.width, reader.absoluteHeight(), request.lengthObject);
    appendMaskEntry(d, reader, request);
    appendColourSpace(d, reader, request);
    bool invertedCmykJpeg =
        reader.colourModel == colour_model::kCmyk && reader.kind == PicKind::Jpeg;
    // Both reasons together still invert once, so the request does not turn a CMYK JPEG back.
    if (request.invert || invertedCmykJpeg) {
        d.text += " /Decode [1 0 1 0 1 0 1 0]";
    }
    if (reader.colourModel > colour_model::kIndexed && !request.colourKeyMask.empty()) {
        d.text += " /Mask " + std::string(request.colourKeyMask);
    }
    d.text += " /BitsPerComponent " + number(reader.bitsPerComponent);
    if (request.imageMask && request.maskKind == kImageMaskKind) {
        d.text += " /ImageMask true ";
    }
    appendFilter(d, reader, request);
    d.text += ">>\r\nstream\r\n";
    return d;
}

// The writer passes the maskNumber left by the mask step as the length object, 12 in the example
// above, not the picture's own.
std::string softMaskDictionary(const MaskDescriptor& mask, int32_t lengthObject) {
    return objectHead(mask.width, mask.height, lengthObject) +
           " /ColorSpace /DeviceGray /BitsPerComponent " + number(mask.bitsPerComponent) +
           " /Filter/FlateDecode>>\r\nstream\r\n";
}

}  // namespace pdfbytes::images
