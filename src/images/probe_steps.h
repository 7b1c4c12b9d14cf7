// The per-format steps of probePic. Each starts reading at `offset` (just
// after the two bytes that chose it) and fills the reader's description.
#pragma once

#include <cstdint>

#include "images/pic_reader.h"

namespace pdfbytes::images {

int probeBmp(PicReader& reader, bool bitmapArray);
int probePng(PicReader& reader, uint64_t offset);
int probeGif(PicReader& reader);
int probeTiff(PicReader& reader, bool bigEndian);
int probeEnhancedMetafile(PicReader& reader);
int probePlaceableMetafile(PicReader& reader);
int probeJpeg(PicReader& reader);
int probeJpeg2000Codestream(PicReader& reader);
int probeJp2(PicReader& reader);
int probeJbig2(PicReader& reader);

}  // namespace pdfbytes::images
