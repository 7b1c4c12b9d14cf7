// Collection headers as the Linux font layer reads them: the first byte picks
// the member, the rest is the header.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/posix/font_file_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    auto place = pdfbytes::platform::posix::collectionPlace({data + 1, size - 1}, data[0]);
    if (!place.isCollection && place.memberOffset != 0) {
        __builtin_trap();
    }
    return 0;
}
