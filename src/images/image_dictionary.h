// The text of an image XObject's dictionary, through "stream\r\n", and of
// the soft mask's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "images/pic_reader.h"

namespace pdfbytes::images {

struct DictionaryRequest {
    int32_t lengthObject = 0;
    bool invert = false;
    std::string_view colourKeyMask;
    bool imageMask = false;  // the picture is itself a mask ("ITSMASKIMAGE")
    std::string_view maskKind;
    int32_t maskNumber = 0;  // as passed in, after the own-mask decision
};

enum class SideFile { None, Palette, Jbig2Globals };

struct ImageDictionary {
    std::string text;
    // Where the blank before the soft mask entry lies, so that an all-opaque
    // mask can be commented out once the data is written; npos without one.
    size_t softMaskEntry = std::string::npos;
    int32_t maskNumber = 0;  // after the mask step
    SideFile sideFile = SideFile::None;
    int32_t sideObject = 0;
    // Every object number it names lies in 1 .. 2^31 - 1.
    bool numbersFit = true;
};

ImageDictionary buildImageDictionary(const PicReader& reader, const DictionaryRequest& request);

std::string softMaskDictionary(const MaskDescriptor& mask, int32_t lengthObject);

}  // namespace pdfbytes::images
