/*
 * Builds the table of file exports that tests can run through one common set of faults. Each row
 * holds a callable that runs one export on the paths of a FileCall, an input the export takes, and
 * the results expected when a file cannot be opened, read or written or when the input is empty or
 * damaged. Exports with several outputs get several rows: the output under test goes to the call's
 * output path and the others to its side path. The helpers before makeRows build the inputs in
 * memory and adapt exports whose result or arguments do not fit the common form. The table is
 * built once and shared.
 */
#include "file_export_rows.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include <zlib.h>

#include <cstdio>

#include "pdfbytes.h"
#include "process_state.h"
#include "support/test_support.h"

namespace pdfbytes::testing {

namespace {

// Copies the characters without a terminating zero. A literal passed here ends at its first zero
// byte, so binary data needs another way in.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The left operand is taken by value, so the caller's own copy stays as it was.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fixed bytes that are the same on each run. i * 7 alone would repeat every 256 bytes; adding i /
// 13 shifts each repeat, so a block that is lost or written twice changes the content. The sum
// wraps at 256: i = 40 gives 280 + 3 = 283, stored as 27.
Bytes patterned(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 13);
    }
    return bytes;
}

// Lowest byte first, as BMP wants it: 54 at width 4 becomes 36 00 00 00 in hex. With a width below
// 4 the upper bytes are dropped.
void putLe(Bytes& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A BMP with the 40-byte information header; its pixel data starts at 54.
Bytes bitmap(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression,
             const Bytes& pixels) {
    Bytes out = bytesOf("BM");
    // The file header takes 14 bytes: the signature, the size of the whole file, a reserved zero
    // and, at byte 10, the offset of the pixels. 14 + 40 gives the 54. indexedBitmap overwrites
    // that offset later, so its place must not move.
    putLe(out, static_cast<uint32_t>(54 + pixels.size()), 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<uint32_t>(width), 4);
    putLe(out, static_cast<uint32_t>(height), 4);
    putLe(out, 1, 2);
    putLe(out, bitsPerPixel, 2);
    putLe(out, compression, 4);
    putLe(out, static_cast<uint32_t>(pixels.size()), 4);
    // The last four fields, two resolutions and two colour counts, stay zero. For an 8-bit bitmap
    // a zero count of colours means the full palette of 256 entries.
    for (int i = 0; i < 4; ++i) {
        putLe(out, 0, 4);
    }
    return out + pixels;
}

// Highest byte first, the order PNG uses for its numbers, the reverse of putLe.
void putBe(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Appends the length, the type, the data and the checksum. The length counts the data alone while
// the checksum covers type and data, which is why those two are first joined in one buffer. type
// must point to at least four characters.
void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    putBe(png, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBe(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGBA PNG with varying alpha: dobmp re-encodes it through its
// temporary file and gives it a soft mask.
Bytes rgbaPng(uint32_t width, uint32_t height) {
    Bytes rows;
    for (uint32_t y = 0; y < height; ++y) {
        // Each PNG row starts with a filter byte; 0 means that the row is stored unfiltered. At 40
        // pixels a row is 1 + 160 bytes, so 30 rows make 4830.
        rows.push_back(0);
        Bytes pixels = patterned(width * 4);
        rows.insert(rows.end(), pixels.begin(), pixels.end());
    }
    Bytes compressed(compressBound(static_cast<uLong>(rows.size())));
    // size goes in as the room in the buffer and comes back as the length of the stream.
    // compressBound gives room for the worst case, so the buffer is cut to the real length
    // afterwards; otherwise the chunk would carry trailing zeros.
    uLongf size = static_cast<uLongf>(compressed.size());
    compress(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
    compressed.resize(size);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBe(header, width);
    putBe(header, height);
    // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

// An 8-bit BMP with a grey-and-colour palette: dobmp writes the palette to
// its side file.
Bytes indexedBitmap() {
    Bytes palette;
    for (int i = 0; i < 256; ++i) {
        // A palette entry is stored as blue, green, red and a zero: entry 10 is 10, 245, 5, 0. The
        // 256 entries take 1024 bytes.
        palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                       static_cast<uint8_t>(i / 2), 0});
    }
    // Rows well beyond what a read buffer holds, so that they are still to
    // be read when the outputs are written.
    Bytes pixels = patterned(128 * 128);
    // A width of 128 is a multiple of four, so the rows need no padding. bitmap() takes palette
    // and pixels as one block and therefore writes 54 as the pixel offset, which is put right
    // below.
    Bytes out = bitmap(128, 128, 8, 0, palette + pixels);
    // The pixels follow the palette.
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size());
    // 54 + 1024 = 1078, or 0x436, goes into bytes 10 to 13 as 36 04 00 00. With the 54 left in
    // place the palette would be read as pixels.
    for (int i = 0; i < 4; ++i) {
        out[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
    }
    return out;
}

// zlib's own stream of "pdfbytes stream data " sixty times over.
const Bytes kZlibStream = {0x78, 0xda, 0x2b, 0x48, 0x49, 0x4b, 0xaa, 0x2c, 0x49, 0x2d,
                           0x56, 0x28, 0x2e, 0x29, 0x4a, 0x4d, 0xcc, 0x55, 0x48, 0x49,
                           0x2c, 0x49, 0x54, 0x28, 0x18, 0x15, 0x1c, 0x15, 0x1c, 0x15,
                           0x1c, 0x15, 0x1c, 0x5e, 0x82, 0x00, 0x19, 0x51, 0xda, 0x34};

// Zero does not count as success here, only positive results do.
bool succeeded(int32_t result) {
    return result > 0;
}

// The values are copied into a vector that the returned function owns. The array behind an
// initializer_list is gone once the calling expression ends, while the rows keep the function for
// much longer.
std::function<bool(int32_t)> oneOf(std::initializer_list<int32_t> results) {
    std::vector<int32_t> allowed(results);
    return [allowed](int32_t result) {
        return std::find(allowed.begin(), allowed.end(), result) != allowed.end();
    };
}

// Which of the base64 messages the export printed, the path in it included.
int32_t classify(const std::string& text, const FileCall& call) {
    using namespace base64_message;
    // No output at all means that the export had nothing to report.
    if (text.empty()) {
        return kNone;
    }
    const std::pair<std::string, int32_t> known[] = {
        {"Cannot open input file " + call.input + "\n", kInputNotOpened},
        {"Cannot open output file " + call.output + "\n", kOutputNotOpened},
        {"Cannot write output file " + call.output + "\n", kWriteFailed},
        {"Cannot read input file " + call.input + "\n", kReadFailed},
        {"Input file incomplete.\n", kDecoding},
    };
    // The whole text has to match, so a wrong path, a missing line end or a second message falls
    // through to kUnexpected.
    for (const auto& [message, code] : known) {
        if (text == message) {
            return code;
        }
    }
    // Only the start of this message is compared, since the rest depends on the input. It shares
    // kDecoding with the message for an incomplete input.
    return text.rfind("Illegal character '", 0) == 0 ? kDecoding : kUnexpected;
}

// Turns what the export prints into a number that a row can compare. The return value must be 0
// whatever happens, so it cannot tell one failure from another; anything else gives kUnexpected.
// The capture has to exist before the export runs, and its text is read while it still does.
int32_t runBase64Export(int32_t (*exported)(const char*, const char*), const FileCall& call) {
    StandardErrorCapture capture(call.stderrPath);
    int32_t result = exported(call.input.c_str(), call.output.c_str());
    std::string text = capture.text();
    return result == 0 ? classify(text, call) : base64_message::kUnexpected;
}

const uint8_t kFilterTypes[] = {4, 1};

// Which of its outputs a dobmp row puts under test; the others go beside it.
enum class PictureOutput { Object, SoftMask, SideFile };

// Makes the same dobmp call for its three rows, with only the paths exchanged. The two outputs not
// under test share the side path, so a fault placed on the output path touches a single output.
// The sizes and object numbers that dobmp hands back are dropped; the rows judge its return value.
int32_t runDobmp(const FileCall& c, PictureOutput under) {
    const std::string& object = under == PictureOutput::Object ? c.output : c.side;
    const std::string& softMask = under == PictureOutput::SoftMask ? c.output : c.side;
    const std::string& sideFile = under == PictureOutput::SideFile ? c.output : c.side;
    int16_t width = 0, height = 0;
    int32_t sideObject = 0, mask = 0;
    return dobmp(c.input.c_str(), object.c_str(), 10, &width, &height, 0, 0, "", sideFile.c_str(),
                 &sideObject, softMask.c_str(), &mask, 17, "", 1);
}

// The platform's own font file, as getFParam mode 9 copies it: the input of
// the font-file mode, fetched once.
Bytes platformFont(const std::string& folder) {
    // The lambda runs on the first call only, so a folder passed later has no effect. The copied
    // font file is removed once it has been read, which keeps it out of the folder that a test may
    // inspect.
    static const Bytes font = [&folder] {
        const std::string path = folder + "/platform_font.ttf";
        int32_t out[8] = {};
        getFParam("", "Liberation Sans", 10, 0, 0, 9, out, "", 1252, path.c_str(), 0, nullptr);
        Bytes bytes = readFile(path);
        std::remove(path.c_str());
        return bytes;
    }();
    return font;
}

// Mode 10 subsets the characters of a code map; one that holds "Ab".
int32_t codeMapOfText() {
    // Made on first use and then kept for the rest of the process, so that the rows for mode 10
    // share one handle.
    static const int32_t handle = [] {
        int32_t codeMap = 0, none = 0, counter = 0;
        _mo_MUSInit(&codeMap, &none, 0);
        char digits[16];
        _mo_MakeUnicodeString("Ab", 2, &codeMap, &counter, digits, 0, 1252, 0, nullptr);
        return codeMap;
    }();
    return handle;
}

// getFParam's subset modes write a stream file and a font file; a row puts
// one of them under test and sends the other beside it.
FileExportRow subsetFontRow(int16_t mode, bool streamUnderTest) {
    // Builds one row for a mode and one of its two outputs. Names come out as
    // getFParam_mode8_stream or getFParam_mode8_font, so each combination is told apart.
    FileExportRow row;
    row.name = std::string("getFParam_mode") + std::to_string(mode) +
               (streamUnderTest ? "_stream" : "_font");
    // The font is asked for by name, so the row has no input file and sets no input results.
    row.reads = false;
    // Mode and flag are captured by value because the callable outlives this function. The two
    // result buffers are new for each call, so nothing passes from one run to the next.
    row.run = [mode, streamUnderTest](const FileCall& c) {
        std::vector<int32_t> out(2048);
        std::vector<uint16_t> widths(1024);
        const std::string& stream = streamUnderTest ? c.output : c.side;
        const std::string& font = streamUnderTest ? c.side : c.output;
        return getFParam(stream.c_str(), "Liberation Sans", 10, 0, 0, mode, out.data(),
                         "................................!!!!!!!!!!!!!!!!!!", 1252, font.c_str(),
                         mode == 10 ? codeMapOfText() : 0, widths.data());
    };
    // The subset modes report a subset font they could not write as no font
    // data; the whole-font copy and the stream file as a failure.
    const int32_t failed = streamUnderTest || mode == 9 ? -1 : -666;
    // Opening and writing are expected to fail alike. With the font under test, modes 8 and 10
    // give -666 and mode 9 gives -1; with the stream under test all three give -1.
    row.outputNotOpened = failed;
    row.writeFailed = failed;
    return row;
}

// Each row names only the fields that differ from the defaults of FileExportRow, and the names
// must follow the order in which the fields are declared. The callables only run when a test calls
// them; building the table calls none of the exports.
std::vector<FileExportRow> makeRows() {
    using namespace base64_message;
    std::vector<FileExportRow> rows;
    Bytes streamObject = bytesOf("<<\r\n/Length 0\r\n>>\r\nstream\r\n") + patterned(5000);
    // Compression 4 with a bit count of 0 marks a BMP that wraps a JPEG. What follows the header
    // is only a pattern, not a real JPEG.
    Bytes wrappedJpeg = bitmap(64, 48, 0, 4, patterned(1000));
    // Two pixels of 24 bits take 6 bytes, padded to 8, so two rows need the 16 bytes.
    Bytes plainBitmap = bitmap(2, 2, 24, 0, patterned(16));

    // Arbitrary bytes can be compressed, so empty and damaged input are both expected to give 1
    // and only failing reads or writes show in the result.
    rows.push_back({.name = "zipFile",
                    .run =
                        [](const FileCall& c) {
                            int32_t length = -1;
                            return zipFile(c.input.c_str(), c.output.c_str(), "FlateDecode",
                                           &length);
                        },
                    .goodInput = streamObject,
                    .writeFailed = -602,
                    .readFailed = -602,
                    .emptyInput = 1,
                    .damagedInput = oneOf({1})});
    // Unlike zipFile, this needs a valid stream: empty input gives the same -42 as a damaged one.
    rows.push_back(
        {.name = "unzipFile",
         .run = [](const FileCall& c) { return unzipFile(c.input.c_str(), c.output.c_str()); },
         .goodInput = kZlibStream,
         .writeFailed = -602,
         .readFailed = -602,
         .emptyInput = -42,
         .damagedInput = oneOf({-42})});
    // The expected values are the message codes from runBase64Export, not results of the export
    // itself. Damaged input brings no message, because any byte can be encoded.
    rows.push_back({.name = "base64",
                    .run = [](const FileCall& c) { return runBase64Export(base64, c); },
                    .goodInput = patterned(200),
                    .inputNotOpened = kInputNotOpened,
                    .outputNotOpened = kOutputNotOpened,
                    .writeFailed = kWriteFailed,
                    .readFailed = kReadFailed,
                    .emptyInput = kNone,
                    .damagedInput = oneOf({kNone})});
    // Decoding can fail on its input, so a damaged one must give kDecoding, for an illegal
    // character and for an incomplete input alike. An empty input is still no error.
    rows.push_back({.name = "esab64",
                    .run = [](const FileCall& c) { return runBase64Export(esab64, c); },
                    .goodInput = bytesOf("cGRmYnl0ZXMgc3RyZWFtIGRhdGE=\r\n"),
                    .inputNotOpened = kInputNotOpened,
                    .outputNotOpened = kOutputNotOpened,
                    .writeFailed = kWriteFailed,
                    .readFailed = kReadFailed,
                    .emptyInput = kNone,
                    .damagedInput = oneOf({kDecoding})});
    // 0 stands for failure, and an empty input still counts as done. 3000 bytes at 16 per line
    // leave a last line of 8 bytes, so the dump also ends in a partial line.
    rows.push_back(
        {.name = "HEXFile",
         .run = [](const FileCall& c) { return HEXFile(c.input.c_str(), c.output.c_str(), 16); },
         .goodInput = patterned(3000),
         .writeFailed = 0,
         .readFailed = 0,
         .emptyInput = 1,
         .damagedInput = oneOf({1})});
    // The digest goes to memory, so the row has no output file and only the input can fail.
    rows.push_back({.name = "MD5File",
                    .run =
                        [](const FileCall& c) {
                            uint8_t digest[16] = {};
                            return MD5File(c.input.c_str(), digest);
                        },
                    .writes = false,
                    .goodInput = patterned(3000),
                    .readFailed = 0,
                    .emptyInput = 1,
                    .damagedInput = oneOf({1})});
    // The host cannot learn anything from encryptFile's result (always 0);
    // what its row shows is what it leaves behind.
    rows.push_back({.name = "encryptFile",
                    .run =
                        [](const FileCall& c) {
                            // The 7 and 0 passed below are the same numbers as in the "7 0 obj"
                            // line that opens the input.
                            const uint8_t key[5] = {1, 2, 3, 4, 5};
                            return encryptFile(c.input.c_str(), c.output.c_str(), 7, 0, key, 0, 0,
                                               5);
                        },
                    .goodInput = bytesOf("7 0 obj\r\n") + streamObject,
                    .writeFailed = 0,
                    .readFailed = 0,
                    .emptyInput = 0,
                    .damagedInput = oneOf({0})});
    // Input, output and write failures share -500, so the result alone does not tell which file
    // was at fault. A damaged input may still give 0 or more; damagedRefusal marks the negative
    // results as those where the export turned it down.
    rows.push_back(
        {.name = "ExtractFromBMP",
         .run = [](const FileCall& c) { return ExtractFromBMP(c.input.c_str(), c.output.c_str()); },
         .goodInput = wrappedJpeg,
         .inputNotOpened = -500,
         .outputNotOpened = -500,
         .writeFailed = -500,
         .emptyInput = -1,
         .damagedInput = [](int32_t result) { return result >= 0 || result == -1 || result == -4; },
         .damagedRefusal = [](int32_t result) { return result < 0; }});
    rows.push_back({.name = "CreatePNGDataFromFile",
                    .run =
                        [](const FileCall& c) {
                            return CreatePNGDataFromFile(c.input.c_str(), c.output.c_str(),
                                                         kFilterTypes, 2, 0, 6, 3, 5, 0, 0, 0);
                        },
                    .goodInput = patterned(30),
                    .writeFailed = 0,
                    .readFailed = 0,
                    .emptyInput = 1,
                    .damagedInput = oneOf({1})});
    // Colour and alpha rows come from the one input, the alpha rows filtered.
    rows.push_back({.name = "CreatePNGAlphaDataFromFile",
                    .run =
                        [](const FileCall& c) {
                            return CreatePNGAlphaDataFromFile(c.input.c_str(), c.input.c_str(),
                                                              c.output.c_str(), 0, 1, kFilterTypes,
                                                              2, 0, 6, 3, 2, 1, 5, 2, 0, 0);
                        },
                    .goodInput = patterned(40),
                    .writeFailed = 0,
                    .readFailed = 0,
                    .emptyInput = 1,
                    .damagedInput = oneOf({1})});
    // Only the return value is judged; the picture's properties go into locals that are dropped.
    rows.push_back({.name = "GetPicInfo",
                    .run =
                        [](const FileCall& c) {
                            int32_t kind, width, height, bits, effective, pages;
                            return GetPicInfo(c.input.c_str(), &kind, &width, &height, &bits,
                                              &effective, 1, &pages);
                        },
                    .writes = false,
                    .goodInput = plainBitmap,
                    .inputNotOpened = -500,
                    .emptyInput = -1,
                    .damagedInput = oneOf({0, -1, -4})});
    rows.push_back({.name = "GetPicInfoIsGrayscale",
                    .run =
                        [](const FileCall& c) {
                            int32_t bits;
                            return GetPicInfoIsGrayscale(c.input.c_str(), &bits, 1);
                        },
                    .writes = false,
                    .goodInput = plainBitmap,
                    .inputNotOpened = -500,
                    .emptyInput = -1,
                    .damagedInput = oneOf({0, -1, -4})});
    // The first of three rows around runDobmp, here with the picture object under test. Damaged
    // input may give -1, -41 or -42, but only -1 counts as a refusal.
    rows.push_back({.name = "dobmp",
                    .run = [](const FileCall& c) { return runDobmp(c, PictureOutput::Object); },
                    .goodInput = rgbaPng(40, 30),
                    .inputNotOpened = -500,
                    .outputNotOpened = -500,
                    .writeFailed = -602,
                    .emptyInput = -1,
                    .damagedInput = oneOf({-1, -41, -42}),
                    .damagedRefusal = oneOf({-1})});
    // A soft mask that cannot be opened gives -51 where the object gives -500; a failed write
    // gives -602 for both. The input needs varying alpha, or there would be no mask to write.
    rows.push_back({.name = "dobmp_softMask",
                    .run = [](const FileCall& c) { return runDobmp(c, PictureOutput::SoftMask); },
                    .goodInput = rgbaPng(40, 30),
                    .inputNotOpened = -500,
                    .outputNotOpened = -51,
                    .writeFailed = -602,
                    .emptyInput = -1,
                    .damagedInput = oneOf({-1, -41, -42}),
                    .damagedRefusal = oneOf({-1})});
    // The side file needs an input with a palette. Its failure is not passed on: dobmp must still
    // return a positive result, so a predicate takes the place of the fixed failure codes.
    rows.push_back({.name = "dobmp_sideFile",
                    .run = [](const FileCall& c) { return runDobmp(c, PictureOutput::SideFile); },
                    .goodInput = indexedBitmap(),
                    .inputNotOpened = -500,
                    .outputFailureResult = succeeded,
                    .emptyInput = -1,
                    .damagedInput = oneOf({-1}),
                    .damagedRefusal = oneOf({-1})});
    // The font file is the input here. It comes from the platform at run time, so the row names a
    // function that fetches it instead of holding the bytes.
    rows.push_back({.name = "getFParam_fontFile",
                    .run =
                        [](const FileCall& c) {
                            std::vector<int32_t> out(256);
                            return getFParam("", "Liberation Sans", 10, 0, 0, 20 | 0x400,
                                             out.data(), "", 1252, c.input.c_str(), 0, nullptr);
                        },
                    .writes = false,
                    .makeInput = platformFont,
                    .inputNotOpened = -1,
                    .readFailed = -1,
                    .emptyInput = -1,
                    .damagedInput = oneOf({0, -1})});
    // Six rows: each mode once with the stream file and once with the font file under test.
    for (int16_t mode : {8, 9, 10}) {
        rows.push_back(subsetFontRow(mode, true));
        rows.push_back(subsetFontRow(mode, false));
    }
    rows.push_back(
        {.name = "WriteFontFiles",
         .run =
             [](const FileCall& c) {
                 const int32_t handle = _zu_fontProcessor_Init();
                 _zu_fontProcessor_AddText(handle, "Ab", 1252, "Liberation Sans01234567");
                 const std::string output = c.output;
                 // The export takes a folder and picks the file name itself, which is why
                 // outputName below is fixed. The slash is kept: "a/b/font1.ttf" gives "a/b/".
                 // Without a slash, npos + 1 wraps to 0 and the folder is empty.
                 const std::string folder = output.substr(0, output.rfind('/') + 1);
                 // The result is kept in a local so that the processor can be destroyed before
                 // returning. Each call makes its own, so no text is carried over to the next run.
                 // The row expects 1 even when the font file cannot be opened or written.
                 const int32_t result = _zu_fontProcessor_WriteFontFiles(handle, folder.c_str());
                 _zu_fontProcessor_Destroy(handle);
                 return result;
             },
         .reads = false,
         .outputName = "font1.ttf",
         .outputNotOpened = 1,
         .writeFailed = 1});
    // writesOnInputFailure sets this row apart from the others: an output file may be there
    // although the input failed. Damaged input must give 0, except on Windows, where any result is
    // accepted.
    rows.push_back(
        {.name = "bmp2wmf",
         .run = [](const FileCall& c) { return bmp2wmf(c.input.c_str(), c.output.c_str()); },
         .goodInput = plainBitmap,
         .writesOnInputFailure = true,
         .writeFailed = 0,
         .readFailed = 0,
         // Wine's loader takes a bitmap whose header is cut short (it reads
         // zeros past the end of the file).
         .damagedInput = [](int32_t result) { return result == 0 || runningOnWindows(); }});
    // Each failing step has its own code here, from -500 for opening the input to -503 for
    // writing, so the result names the step. A damaged input may give 0 or 1.
    rows.push_back(
        {.name = "encryptFileAES",
         .run =
             [](const FileCall& c) {
                 const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
                 int64_t length = -1;
                 return encryptFileAES(c.input.c_str(), c.output.c_str(), 7, 0, key, 4, &length);
             },
         .goodInput = bytesOf("7 0 obj\r\n") + streamObject,
         .inputNotOpened = -500,
         .outputNotOpened = -501,
         .writeFailed = -503,
         .readFailed = -502,
         .emptyInput = 0,
         .damagedInput = oneOf({0, 1})});
    return rows;
}

}  // namespace

// The table is built on the first call and lives until the process ends, so references to it and
// its rows stay valid. The language makes this first build happen once even if several threads
// call.
const std::vector<FileExportRow>& fileExportRows() {
    static const std::vector<FileExportRow> rows = makeRows();
    return rows;
}

}  // namespace pdfbytes::testing
