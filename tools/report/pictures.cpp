/*
 * Turns one picture into PDF objects by way of work files. The picture's bytes go to a file, dobmp
 * writes the image body and, where needed, mask and palette files, and the results are copied into
 * the PDF under numbers reserved beforehand. Stream data goes through the caller's
 * writeStreamFile_, while lengths and fillers go straight to the PdfFile.
 */
#include "pictures.h"

#include <fstream>
#include <stdexcept>

#include "pdf_file.h"
#include "pdfbytes.h"
#include "work_folder.h"

namespace report {

namespace {

void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows in the stream's state only after this call.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write the work file " + path);
    }
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

PictureWriter::PictureWriter(PdfFile& pdf, WorkFolder& work, int32_t pdfVersion,
                             StreamFileWriter write)
    : pdf_(pdf), work_(work), pdfVersion_(pdfVersion), writeStreamFile_(std::move(write)) {}

WrittenPicture PictureWriter::write(const Picture& picture, const std::string& name) {
    std::string input = work_.file(name + picture.extension);
    std::string body = work_.file(name + ".obj");
    std::string mask = work_.file(name + ".mask");
    std::string side = work_.file(name + ".side");
    writeBytes(input, picture.bytes);

    // The export numbers its length, mask, mask length and palette objects
    // upwards from the length object: a block of four.
    int32_t image = pdf_.reserve();
    // Nothing else may reserve a number before the loop below ends, or the block has a gap. With
    // the length object at 7, the block is 7 to 10.
    int32_t length = pdf_.reserve();
    for (int i = 0; i < 3; ++i) {
        pdf_.reserve();
    }
    int16_t width = 0, height = 0;
    int32_t sideObject = 0, maskObject = 0;
    int32_t dataLength =
        dobmp(input.c_str(), body.c_str(), length, &width, &height, 0, 0, "", side.c_str(),
              &sideObject, mask.c_str(), &maskObject, pdfVersion_, "SMask", 1);
    if (dataLength < 0) {
        throw std::runtime_error("cannot make an image of the " + picture.caption +
                                 " picture (dobmp gave " + std::to_string(dataLength) + ")");
    }
    writeStreamFile_(image, body);
    pdf_.writeObject(length, std::to_string(dataLength));

    // With length 7, a mask is reported as 9: its stream is then written as object 8 and its
    // compressed length as 9.
    bool hasMask = maskObject == length + 2;
    if (hasMask) {
        std::string zipped = mask + ".zip";
        int32_t maskLength = 0;
        int32_t result = zipFile(mask.c_str(), zipped.c_str(), "FlateDecode", &maskLength);
        if (result != 1) {
            throw std::runtime_error("cannot compress the soft mask of the " + picture.caption +
                                     " picture (zipFile gave " + std::to_string(result) + ")");
        }
        writeStreamFile_(length + 1, zipped);
        pdf_.writeObject(length + 2, std::to_string(maskLength));
    }
    // PdfFile::finish() throws for a reserved number without an object, so the rest of the block
    // is filled here. With a mask, length + 1 and length + 2 are already written and must be
    // skipped, as a second write throws too.
    for (int32_t unused = length + 1; unused <= length + 3; ++unused) {
        if (unused == sideObject) {
            std::string palette = readBytes(side);
            std::string file = side + ".stream";
            writeBytes(
                file, "<< /Length " + std::to_string(palette.size()) + " >>\nstream\r\n" + palette);
            writeStreamFile_(unused, file);
        } else if (!hasMask || unused == length + 3) {
            // Numbers of the block that this picture did not need.
            pdf_.writeObject(unused, "null");
        }
    }
    return {image, width, height};
}

}  // namespace report
