/*
 * Runs dobmp on one picture and takes apart what it wrote, so that tests can look at dictionary,
 * data and mask separately. Pictures come from objectPictures or writtenPicture; runDobmp makes
 * the call and splits the output and the mask file at their stream line. inflateAll then unpacks
 * zlib data, and samplesAsRgb turns samples into three bytes a pixel, while pillowPixels has
 * Pillow decode a picture independently. Checks in helpers that return a value are not fatal: the
 * test is marked as failed and goes on with what it got.
 */
#include "image_object_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "pdfbytes.h"
#include "support/test_support.h"

namespace pdfbytes::testing {

namespace {

constexpr std::string_view kStreamLine = "stream\r\n";

// head keeps the stream line and rest starts at the byte after it. The first match counts, since
// "endstream\r\n" would match too. Without a match the whole file is head and rest is empty.
void splitAtStream(const Bytes& file, std::string& head, Bytes& rest) {
    std::string text(file.begin(), file.end());
    size_t at = text.find(kStreamLine);
    if (at == std::string::npos) {
        head = text;
        rest.clear();
        return;
    }
    head = text.substr(0, at + kStreamLine.size());
    rest.assign(file.begin() + static_cast<ptrdiff_t>(head.size()), file.end());
}

}  // namespace

DobmpRun runDobmp(const DobmpArgs& args, const std::string& folder) {
    DobmpRun run;
    run.outputPath = folder + "/object.out";
    std::string side = folder + "/side.bin";
    std::string mask = args.softMask.empty() ? folder + "/smask.out" : args.softMask;
    // Files from an earlier run in this folder would look like results of this one. The output is
    // left in place, because tests put contents there to see whether a refusal keeps them; a mask
    // path the caller chose is not removed either.
    std::filesystem::remove(side);
    if (args.softMask.empty()) {
        std::filesystem::remove(mask);
    }
    // dobmp reads this number and may change it, so it works on the copy in run and args stays as
    // given.
    run.maskNumber = args.maskNumber;
    run.result =
        dobmp(args.input.c_str(), run.outputPath.c_str(), args.lengthObject, &run.width,
              &run.height, 0, args.invert, args.colourKey.c_str(), side.c_str(), &run.sideObject,
              mask.c_str(), &run.maskNumber, args.pdfVersion, args.maskKind.c_str(), args.page);
    if (fileExists(run.outputPath)) {
        splitAtStream(readFile(run.outputPath), run.dictionary, run.data);
    }
    // ITSMASKIMAGE is a keyword and not a path, so a file that happens to have that name is not
    // read as a mask.
    run.maskFileExists = fileExists(mask) && args.softMask != "ITSMASKIMAGE";
    if (run.maskFileExists) {
        splitAtStream(readFile(mask), run.maskDictionary, run.maskSamples);
    }
    run.sideFileExists = fileExists(side);
    if (run.sideFileExists) {
        run.sideFile = readFile(side);
    }
    return run;
}

std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // The suffix has 9 characters, and a name made up of nothing else does not count.
        if (name.size() > 9 && name.compare(name.size() - 9, 9, ".idat.raw") == 0) {
            names.push_back(name);
        }
    }
    return names;
}

Bytes inflateAll(const Bytes& compressed) {
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    Bytes out;
    std::vector<uint8_t> block(65536);
    // zlib declares next_in without const by default, but inflate does not write to its input.
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = block.data();
        stream.avail_out = static_cast<uInt>(block.size());
        rc = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room left over: if a call yields 100 bytes it is 65436, and the first
        // 100 bytes of the block are appended.
        out.insert(out.end(), block.begin(), block.end() - stream.avail_out);
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    // Data cut short stops the loop with another code and is reported here; the next check catches
    // anything after the stream.
    EXPECT_EQ(rc, Z_STREAM_END) << "not one whole zlib stream";
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the zlib stream";
    inflateEnd(&stream);
    return out;
}

PillowPixels pillowPixels(const std::string& picture) {
    // Both results are written beside the picture, so its folder must be writable.
    std::string rgb = picture + ".pillow.rgb";
    std::string alpha = picture + ".pillow.alpha";
    EXPECT_EQ(runPython({testScriptPath("images/image_samples.py"), picture, rgb, alpha}), 0)
        << "Pillow could not decode " << picture;
    return {readFile(rgb), readFile(alpha)};
}

const std::string& objectPictures() {
    // The script runs once per process, on the first call. If it fails, only the test that made
    // that call is marked; later ones just get the folder.
    static const std::string folder = [] {
        std::string dir = sharedScratchDir("object_pictures");
        int rc = runPython({testScriptPath("images/image_object_pictures.py"), dir});
        EXPECT_EQ(rc, 0) << "the pictures could not be written";
        return dir;
    }();
    return folder;
}

Bytes samplesAsRgb(const Bytes& samples, int width, int height, Space space, int bits,
                   const Bytes& palette) {
    int components = space == Space::Rgb ? 3 : 1;
    // Rows are padded to whole bytes only: 3 samples of 4 bits are 12 bits and take 2 bytes.
    size_t rowBytes = (static_cast<size_t>(width) * components * bits + 7) / 8;
    Bytes rgb;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = samples.data() + rowBytes * static_cast<size_t>(y);
        if (rowBytes * static_cast<size_t>(y + 1) > samples.size()) {
            ADD_FAILURE() << "samples end at row " << y;
            return rgb;
        }
        auto sample = [&](size_t i) -> unsigned {
            if (bits == 16) {
                // 16-bit samples have their high byte first, and that byte alone is kept.
                return row[2 * i];
            }
            if (bits == 8) {
                return row[i];
            }
            size_t bit = i * static_cast<size_t>(bits);
            unsigned byte = row[bit / 8];
            // The first sample sits in the highest bits. For 2 bits and i = 1, byte 0xB4 is
            // shifted right by 4 and masked with 3, giving 3. Sizes of 1, 2 and 4 never cross a
            // byte.
            return (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        };
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(x);
            if (space == Space::Rgb) {
                for (size_t c = 0; c < 3; ++c) {
                    // Colour samples are not scaled, so this needs 8 or 16 bits.
                    rgb.push_back(static_cast<uint8_t>(sample(3 * i + c)));
                }
            } else if (space == Space::Grey) {
                // Grey is stretched to 0..255: with 2 bits top is 3, and sample 2 becomes 510 / 3
                // = 170. 16 bits count as 8 because sample has already dropped the low byte.
                unsigned top = bits >= 8 ? 255 : (1u << bits) - 1;
                auto level = static_cast<uint8_t>(sample(i) * 255 / top);
                rgb.insert(rgb.end(), {level, level, level});
            } else {
                size_t at = 3 * static_cast<size_t>(sample(i));
                for (size_t c = 0; c < 3; ++c) {
                    // An index past the end of the palette gives black instead of reading beyond
                    // it.
                    rgb.push_back(at + c < palette.size() ? palette[at + c] : 0);
                }
            }
        }
    }
    return rgb;
}

std::string writtenPicture(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::string path = folder + "/" + name;
    writeFile(path, bytes);
    return path;
}

}  // namespace pdfbytes::testing
