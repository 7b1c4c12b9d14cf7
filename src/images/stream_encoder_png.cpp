// PNG image data that PDF cannot take as it stands (an alpha channel, or
// 16-bit samples before PDF 1.5): inflated into a temporary file beside the
// output, unfiltered row by row, split into colour and alpha, compressed
// again.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "images/deflate_stager.h"
#include "images/image_object.h"
#include "images/png_filter.h"
#include "images/png_image_data.h"
#include "images/stream_encoder.h"
#include "platform/platform.h"
#include "platform/secure_random.h"
#include "util/call_budget.h"
#include "util/zlib_stream.h"

namespace pdfbytes::images {

namespace {

constexpr size_t kTemporaryNameField = 260;
constexpr const char* kTemporarySuffix = ".idat.raw";
constexpr int kTemporaryNameTries = 8;
constexpr size_t kInflateArea = 65000;
constexpr int kReencodingLevel = 9;
constexpr uint8_t kGreyAlpha = 4;
constexpr uint8_t kRgbAlpha = 6;
constexpr int64_t kRowBuffers = 5;

// The inflated image data, in a new file of a random name in the output's
// folder (which the call can write): made exclusively, so that no file or
// link already there is followed or overwritten, and removed on every way
// out.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& outputPath) {
        std::string folder = folderOf(outputPath);
        for (int i = 0; i < kTemporaryNameTries && !file_; ++i) {
            std::array<uint8_t, 8> random{};
            if (!platform::fillSecureRandom(random)) {
                return;
            }
            name_ = folder + "pdfbytes-" + hex(random) + kTemporarySuffix;
            if (name_.size() >= kTemporaryNameField) {
                return;
            }
            file_ = util::File::createNew(name_.c_str());
        }
    }
    ~TemporaryFile() {
        if (file_) {
            file_.close();
            platform::deleteFile(name_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    util::File& file() { return file_; }

  private:
    static std::string folderOf(const std::string& path) {
#ifdef _WIN32
        size_t slash = path.find_last_of("/\\:");
#else
        size_t slash = path.find_last_of('/');
#endif
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    static std::string hex(std::span<const uint8_t> bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        for (uint8_t b : bytes) {
            text += kDigits[b >> 4];
            text += kDigits[b & 0x0F];
        }
        return text;
    }

    std::string name_;
    util::File file_;
};

struct RowGeometry {
    int64_t sampleBytes;  // bytes per sample: 2 at a bit depth of 16, else 1
    int64_t samples;      // samples per pixel: grey 1, grey and alpha 2, RGB 3, RGBA 4
    int64_t rowBytes;     // bytes of one unfiltered row, alpha samples included
    int64_t alphaBytes;   // bytes of a row's alpha samples, 0 without alpha
    int64_t reduction;    // 2 when 16-bit samples are cut to 8 bits (PDF before 1.5), else 1
    bool alpha;           // the colour type carries alpha
};

// All sizes are bytes before reduction. A 16-bit RGBA picture 100 pixels wide has 4 samples of 2
// bytes, so rowBytes is 800 and alphaBytes 200, leaving 600 for colour; below PDF 1.5 the
// reduction of 2 later halves these to 300 and 100.
RowGeometry rowGeometry(const PicReader& reader) {
    RowGeometry g{};
    g.sampleBytes = reader.pngBitDepth == 16 ? 2 : 1;
    switch (reader.pngColourType) {
        case 0:
            g.samples = 1;
            break;
        case kGreyAlpha:
            g.samples = 2;
            break;
        case 2:
            g.samples = 3;
            break;
        default:
            g.samples = 4;
            break;
    }
    g.alpha = reader.pngColourType == kGreyAlpha || reader.pngColourType == kRgbAlpha;
    g.rowBytes = int64_t{reader.width} * g.samples * g.sampleBytes;
    g.alphaBytes = g.alpha ? int64_t{reader.width} * g.sampleBytes : 0;
    g.reduction = reader.pdfVersion < 15 && reader.pngBitDepth == 16 ? 2 : 1;
    return g;
}

// Inflates every IDAT piece into `out`; the number of bytes inflated, or a
// negative code.
int64_t inflateImageData(const PicReader& reader, util::File& out) {
    util::InflateStream inflater;
    if (!inflater.ready()) {
        return PDFBYTES_DOBMP_INFLATE_SETUP_FAILED;
    }
    std::vector<uint8_t> area(kInflateArea);
    int64_t total = 0;
    int result = forEachImageDataPiece(reader, [&](std::span<const uint8_t> piece) {
        inflater.setInput(piece);
        bool again = false;
        while (true) {
            inflater.setOutput(area);
            int rc = inflater.run(Z_NO_FLUSH);
            // Called again after a full area with nothing left to give.
            if (again && rc == Z_BUF_ERROR) {
                return 0;
            }
            if (rc != Z_OK && rc != Z_STREAM_END) {
                return PDFBYTES_DOBMP_INFLATE_DAMAGED;
            }
            size_t produced = area.size() - inflater.outputLeft();
            if (!out.write(std::span<const uint8_t>(area).first(produced))) {
                return PDFBYTES_DOBMP_TEMPORARY_FAILED;
            }
            total += static_cast<int64_t>(produced);
            if (rc == Z_STREAM_END || inflater.outputLeft() != 0) {
                return 0;
            }
            again = true;
        }
    });
    if (result != 0) {
        return result;
    }
    return inflateEnd(&inflater.record()) == Z_OK ? total : PDFBYTES_DOBMP_INFLATE_END_FAILED;
}

// The first byte of every 2-byte sample, in place.
size_t keepHighBytes(std::span<uint8_t> bytes) {
    // PNG stores the high byte first: 12 34 ab cd becomes 12 ab, with a count of 2. Going forward
    // in place works because the write index i never passes the read index 2 * i.
    for (size_t i = 0; 2 * i < bytes.size(); ++i) {
        bytes[i] = bytes[2 * i];
    }
    return bytes.size() / 2;
}

// Holds the colour and alpha of one row. The buffers are reused, so spans from colour() and
// alpha() show that row only until the next split().
class RowSplitter {
  public:
    RowSplitter(const RowGeometry& g, size_t width)
        : g_(g),
          width_(width),
          colour_(static_cast<size_t>(g.rowBytes - g.alphaBytes)),
          alpha_(static_cast<size_t>(g.alphaBytes)) {}

    // Colour samples to stage and alpha samples for the mask, reduced.
    void split(std::span<const uint8_t> row) {
        size_t colourSize = colour_.size();
        if (g_.alpha) {
            size_t pixelBytes = static_cast<size_t>(g_.samples * g_.sampleBytes);
            size_t alphaSize = static_cast<size_t>(g_.sampleBytes);
            // Alpha is the last sample of a pixel: of the 4 bytes of 8-bit RGBA, 3 go to colour
            // and 1 to alpha.
            size_t colourPart = pixelBytes - alphaSize;
            const uint8_t* in = row.data();
            uint8_t* colour = colour_.data();
            uint8_t* alpha = alpha_.data();
            for (size_t x = 0; x < width_; ++x) {
                colour = std::copy_n(in, colourPart, colour);
                alpha = std::copy_n(in + colourPart, alphaSize, alpha);
                in += pixelBytes;
            }
        } else {
            std::copy_n(row.begin(), colourSize, colour_.begin());
        }
        // Set anew for each row, because the reduction below shortens the counts but not the
        // vectors.
        colourCount_ = colourSize;
        alphaCount_ = alpha_.size();
        // Opaque is 255 in the first byte of an 8-bit sample; 16-bit alpha is
        // always kept.
        alphaOpaque_ = g_.sampleBytes == 1 && std::all_of(alpha_.begin(), alpha_.end(),
                                                          [](uint8_t a) { return a == 255; });
        if (g_.reduction == 2) {
            colourCount_ = keepHighBytes(colour_);
            alphaCount_ = keepHighBytes(alpha_);
        }
    }

    std::span<const uint8_t> colour() const {
        return std::span<const uint8_t>(colour_).first(colourCount_);
    }
    std::span<const uint8_t> alpha() const {
        return std::span<const uint8_t>(alpha_).first(alphaCount_);
    }
    bool alphaOpaque() const { return alphaOpaque_; }

  private:
    RowGeometry g_;
    size_t width_;
    std::vector<uint8_t> colour_;
    std::vector<uint8_t> alpha_;
    size_t colourCount_ = 0;
    size_t alphaCount_ = 0;
    bool alphaOpaque_ = true;
};

int compressRows(StreamEncoder& encoder, util::File& rows, const RowGeometry& g) {
    const PicReader& reader = encoder.reader();
    DeflateStager stager(encoder, kReencodingLevel);
    if (!stager.ready()) {
        return PDFBYTES_DOBMP_DEFLATE_SETUP_FAILED;
    }
    auto filter = RowFilter::create(g.rowBytes, g.samples * g.sampleBytes);
    if (!filter) {
        return PDFBYTES_DOBMP_NO_MEMORY;
    }
    if (!rows.seek(0)) {
        return PDFBYTES_DOBMP_TEMPORARY_FAILED;
    }
    std::vector<uint8_t> row(static_cast<size_t>(g.rowBytes) + 1);
    std::span<uint8_t> samples = std::span<uint8_t>(row).subspan(1);
    RowSplitter splitter(g, static_cast<size_t>(reader.width));
    int stepFailed = PDFBYTES_DOBMP_DEFLATE_FEED_FAILED;
    for (int32_t y = 0; y < reader.height; ++y) {
        if (rows.read(row) != row.size()) {
            return PDFBYTES_DOBMP_TEMPORARY_FAILED;
        }
        unfilterRow(*filter, row[0], samples);
        splitter.split(samples);
        if (!encoder.writeMask(splitter.alpha(), splitter.alphaOpaque())) {
            return PDFBYTES_DOBMP_WRITE_FAILED;
        }
        if (stager.stage(splitter.colour()) != Z_OK) {
            if (encoder.overWorkLimit()) {
                return PDFBYTES_DOBMP_TOO_LONG;
            }
            return encoder.writeFailed() ? PDFBYTES_DOBMP_WRITE_FAILED : stepFailed;
        }
    }
    if (stager.finish() != Z_STREAM_END) {
        return encoder.writeFailed() ? PDFBYTES_DOBMP_WRITE_FAILED : stepFailed;
    }
    return stager.end() == Z_OK ? stream_result::kOk : PDFBYTES_DOBMP_DEFLATE_END_FAILED;
}

}  // namespace

int reencodePng(StreamEncoder& encoder) {
    const PicReader& reader = encoder.reader();
    TemporaryFile temporary(reader.outputPath);
    if (!temporary.file()) {
        return PDFBYTES_DOBMP_TEMPORARY_FAILED;
    }
    int64_t inflated = inflateImageData(reader, temporary.file());
    if (inflated < 0) {
        return static_cast<int>(inflated);
    }
    RowGeometry g = rowGeometry(reader);
    // Image data that ends before the last row is damaged, not a picture.
    if (inflated / (g.rowBytes + 1) < reader.height) {
        return PDFBYTES_DOBMP_INFLATE_DAMAGED;
    }
    // The filter's rows, the row read and its colour and alpha parts.
    util::BudgetCharge rows(util::CheckedSize::of(g.rowBytes + 1) * kRowBuffers);
    if (!rows.granted()) {
        return PDFBYTES_DOBMP_NO_MEMORY;
    }
    return compressRows(encoder, temporary.file(), g);
}

}  // namespace pdfbytes::images
