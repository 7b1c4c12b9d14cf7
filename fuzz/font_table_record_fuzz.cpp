// Font directories as the Linux font layer reads them to give one table: the
// first four bytes are the tag looked for, the rest the offset table.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/posix/font_file_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    uint32_t tag =
        uint32_t{data[0]} << 24 | uint32_t{data[1]} << 16 | uint32_t{data[2]} << 8 | data[3];
    pdfbytes::platform::posix::findTableRecord({data + 4, size - 4}, tag);
    return 0;
}
