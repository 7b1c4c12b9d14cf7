// Turns picture files into image objects with the library's image export:
// the image, its soft mask (compressed here, as the export leaves its
// samples raw) and its palette, each with the object numbers the export
// chose from the block reserved for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "assets.h"

namespace report {

class PdfFile;
class WorkFolder;

struct WrittenPicture {
    int32_t object = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class PictureWriter {
  public:
    // writeStreamFile writes a stream file as an object (encrypting it when
    // the report is encrypted).
    using StreamFileWriter = std::function<void(int32_t object, const std::string& path)>;

    PictureWriter(PdfFile& pdf, WorkFolder& work, int32_t pdfVersion, StreamFileWriter write);

    WrittenPicture write(const Picture& picture, const std::string& name);

  private:
    PdfFile& pdf_;
    WorkFolder& work_;
    int32_t pdfVersion_;
    StreamFileWriter writeStreamFile_;
};

}  // namespace report
