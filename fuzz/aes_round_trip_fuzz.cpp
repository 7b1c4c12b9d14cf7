// The AES exports over any plain bytes: what encryptPDFContentAES writes,
// decryptPDFContentAES gives back exactly, with exactly the room the header
// names and into the same area; what encryptFileAES writes after a stream
// dictionary decrypts to the data it was given. The first input byte picks
// the revision and the object; the rest is the plain text.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "scratch.h"
#include "util/file.h"

namespace {

constexpr std::array<uint8_t, 32> kFileKey = {
    0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
    0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87, 0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f};
constexpr char kDictionary[] = "<< /Length 0 >>\nstream\r\n";

std::string scratch(const char* name) {
    return pdfbytes::fuzz::scratchPath("aes_round_trip_fuzz", name);
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const int32_t revision = data[0] & 1 ? 6 : 4;
    const int32_t object = 1 + (data[0] >> 1);
    const std::vector<uint8_t> plain(data + 1, data + size);
    const auto length = static_cast<int32_t>(plain.size());
    const int32_t stored = 16 + (length / 16 + 1) * 16;

    // Exactly the room the header names, on the heap so that a byte past it is caught.
    std::vector<uint8_t> area(static_cast<size_t>(stored));
    std::copy(plain.begin(), plain.end(), area.begin());
    check(encryptPDFContentAES(area.data(), length, area.data(), stored - 1, object, 0,
                               kFileKey.data(), revision) == -2);
    check(encryptPDFContentAES(area.data(), length, area.data(), stored, object, 0, kFileKey.data(),
                               revision) == stored);
    std::vector<uint8_t> copy = area;
    std::vector<uint8_t> exact(plain.size());
    check(decryptPDFContentAES(copy.data(), stored, exact.data(), length - 1 < 0 ? 0 : length - 1,
                               object, 0, kFileKey.data(), revision) == (length == 0 ? 0 : -2));
    check(decryptPDFContentAES(copy.data(), stored, exact.data(), length, object, 0,
                               kFileKey.data(), revision) == length);
    check(exact == plain);
    // In place, and into the area shifted by a few bytes either way.
    check(decryptPDFContentAES(area.data(), stored, area.data(), length, object, 0, kFileKey.data(),
                               revision) == length);
    check(std::equal(plain.begin(), plain.end(), area.begin()));
    for (size_t shift : {size_t{1}, size_t{15}, size_t{17}}) {
        std::vector<uint8_t> wide(copy.size() + shift);
        std::copy(copy.begin(), copy.end(), wide.begin());
        check(decryptPDFContentAES(wide.data(), stored, wide.data() + shift, length, object, 0,
                                   kFileKey.data(), revision) == length);
        check(std::equal(plain.begin(), plain.end(),
                         wide.begin() + static_cast<std::ptrdiff_t>(shift)));
    }

    static const std::string input = scratch("in.obj");
    static const std::string output = scratch("out.obj");
    if (FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fwrite(kDictionary, 1, sizeof kDictionary - 1, file);
        if (!plain.empty()) {  // an empty vector's data() may be null
            std::fwrite(plain.data(), 1, plain.size(), file);
        }
        std::fclose(file);
    } else {
        return 0;
    }
    int64_t dataLength = -1;
    check(encryptFileAES(input.c_str(), output.c_str(), object, 0, kFileKey.data(), revision,
                         &dataLength) == 1);
    check(dataLength == stored);
    std::vector<uint8_t> file =
        pdfbytes::util::readWholeFile(output.c_str()).value_or(std::vector<uint8_t>{});
    const size_t head = sizeof kDictionary - 1;
    check(file.size() == head + static_cast<size_t>(stored));
    std::vector<uint8_t> fromFile(plain.size());
    check(decryptPDFContentAES(file.data() + head, stored, fromFile.data(), length, object, 0,
                               kFileKey.data(), revision) == length);
    check(fromFile == plain);
    return 0;
}
