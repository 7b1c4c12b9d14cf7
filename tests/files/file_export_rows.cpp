#include "file_export_rows.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "pdfbytes.h"
#include "process_state.h"

namespace pdfbytes::testing {

namespace {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes patterned(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 13);
    }
    return bytes;
}

void putLe(Bytes& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A BMP with the 40-byte information header; its pixel data starts at 54.
Bytes bitmap(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression,
             const Bytes& pixels) {
    Bytes out = bytesOf("BM");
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
    for (int i = 0; i < 4; ++i) {
        putLe(out, 0, 4);
    }
    return out + pixels;
}

// zlib's own stream of "pdfbytes stream data " sixty times over.
const Bytes kZlibStream = {0x78, 0xda, 0x2b, 0x48, 0x49, 0x4b, 0xaa, 0x2c, 0x49, 0x2d,
                           0x56, 0x28, 0x2e, 0x29, 0x4a, 0x4d, 0xcc, 0x55, 0x48, 0x49,
                           0x2c, 0x49, 0x54, 0x28, 0x18, 0x15, 0x1c, 0x15, 0x1c, 0x15,
                           0x1c, 0x15, 0x1c, 0x5e, 0x82, 0x00, 0x19, 0x51, 0xda, 0x34};

std::function<bool(int32_t)> oneOf(std::initializer_list<int32_t> results) {
    std::vector<int32_t> allowed(results);
    return [allowed](int32_t result) {
        return std::find(allowed.begin(), allowed.end(), result) != allowed.end();
    };
}

// Which of the base64 messages the export printed, the path in it included.
int32_t classify(const std::string& text, const FileCall& call) {
    using namespace base64_message;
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
    for (const auto& [message, code] : known) {
        if (text == message) {
            return code;
        }
    }
    return text.rfind("Illegal character '", 0) == 0 ? kDecoding : kUnexpected;
}

int32_t runBase64Export(int32_t (*exported)(const char*, const char*), const FileCall& call) {
    StandardErrorCapture capture(call.stderrPath);
    int32_t result = exported(call.input.c_str(), call.output.c_str());
    std::string text = capture.text();
    return result == 0 ? classify(text, call) : base64_message::kUnexpected;
}

const uint8_t kFilterTypes[] = {4, 1};

std::vector<FileExportRow> makeRows() {
    using namespace base64_message;
    std::vector<FileExportRow> rows;
    Bytes streamObject = bytesOf("<<\r\n/Length 0\r\n>>\r\nstream\r\n") + patterned(5000);
    Bytes wrappedJpeg = bitmap(64, 48, 0, 4, patterned(1000));
    Bytes plainBitmap = bitmap(2, 2, 24, 0, patterned(16));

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
    rows.push_back(
        {.name = "unzipFile",
         .run = [](const FileCall& c) { return unzipFile(c.input.c_str(), c.output.c_str()); },
         .goodInput = kZlibStream,
         .writeFailed = -602,
         .readFailed = -602,
         .emptyInput = -42,
         .damagedInput = oneOf({-42})});
    rows.push_back({.name = "base64",
                    .run = [](const FileCall& c) { return runBase64Export(base64, c); },
                    .goodInput = patterned(200),
                    .inputNotOpened = kInputNotOpened,
                    .outputNotOpened = kOutputNotOpened,
                    .writeFailed = kWriteFailed,
                    .readFailed = kReadFailed,
                    .emptyInput = kNone,
                    .damagedInput = oneOf({kNone})});
    rows.push_back({.name = "esab64",
                    .run = [](const FileCall& c) { return runBase64Export(esab64, c); },
                    .goodInput = bytesOf("cGRmYnl0ZXMgc3RyZWFtIGRhdGE=\r\n"),
                    .inputNotOpened = kInputNotOpened,
                    .outputNotOpened = kOutputNotOpened,
                    .writeFailed = kWriteFailed,
                    .readFailed = kReadFailed,
                    .emptyInput = kNone,
                    .damagedInput = oneOf({kDecoding})});
    rows.push_back(
        {.name = "HEXFile",
         .run = [](const FileCall& c) { return HEXFile(c.input.c_str(), c.output.c_str(), 16); },
         .goodInput = patterned(3000),
         .writeFailed = 0,
         .readFailed = 0,
         .emptyInput = 1,
         .damagedInput = oneOf({1})});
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
                            const uint8_t key[5] = {1, 2, 3, 4, 5};
                            return encryptFile(c.input.c_str(), c.output.c_str(), 7, 0, key, 0, 0,
                                               5);
                        },
                    .goodInput = bytesOf("7 0 obj\r\n") + streamObject,
                    .writeFailed = 0,
                    .readFailed = 0,
                    .emptyInput = 0,
                    .damagedInput = oneOf({0})});
    rows.push_back(
        {.name = "ExtractFromBMP",
         .run = [](const FileCall& c) { return ExtractFromBMP(c.input.c_str(), c.output.c_str()); },
         .goodInput = wrappedJpeg,
         .inputNotOpened = -500,
         .outputNotOpened = -500,
         .writeFailed = -500,
         .emptyInput = -1,
         .damagedInput = [](int32_t result) { return result >= 0 || result == -1 || result == -4; },
         .damagedFailureKeepsOutput = true});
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
    return rows;
}

}  // namespace

const std::vector<FileExportRow>& fileExportRows() {
    static const std::vector<FileExportRow> rows = makeRows();
    return rows;
}

}  // namespace pdfbytes::testing
