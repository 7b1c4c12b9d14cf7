// Code page conversion of arbitrary bytes: the count asked for alone, the
// conversion with ample room and with exactly the room needed agree, one
// unit less fails, and no byte gives more than one unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/platform.h"

namespace {

constexpr uint32_t kCodePages[] = {0,    42,   874,  932,  936,  949,  950,  1250,  1251, 1252,
                                   1253, 1254, 1255, 1256, 1257, 1258, 1361, 65001, 1200};

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pdfbytes::platform::multiByteToWideChar;
    if (size < 1) {
        return 0;
    }
    uint32_t codePage = kCodePages[data[0] % std::size(kCodePages)];
    uint32_t flags = codePage == 42 || codePage == 65001 ? 0 : pdfbytes::platform::kPrecomposed;
    std::span<const char> bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    int needed = multiByteToWideChar(codePage, flags, bytes, {});
    check(needed >= 0 && static_cast<size_t>(needed) <= bytes.size());

    std::u16string ample(bytes.size() + 8, u'\0');
    check(multiByteToWideChar(codePage, flags, bytes, ample) == needed);
    if (needed == 0) {
        return 0;
    }
    std::u16string exact(static_cast<size_t>(needed), u'\0');
    check(multiByteToWideChar(codePage, flags, bytes, exact) == needed);
    check(exact == ample.substr(0, static_cast<size_t>(needed)));
    std::u16string shortRoom(static_cast<size_t>(needed - 1), u'\0');
    check(needed == 1 || multiByteToWideChar(codePage, flags, bytes, shortRoom) == 0);
    return 0;
}
