// Code page conversion and file removal through KERNEL32.
#include <windows.h>

#include "platform/platform.h"

namespace pdfbytes::platform {

// The API takes int lengths, so larger spans return 0, its own failure value. An empty out asks
// for the number of units needed and writes nothing; empty bytes fail with 0.
int multiByteToWideChar(uint32_t codePage, uint32_t flags, std::span<const char> bytes,
                        std::span<char16_t> out) {
    if (bytes.size() > 0x7fffffff || out.size() > 0x7fffffff) {
        return 0;
    }
    return MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                               reinterpret_cast<wchar_t*>(out.data()),
                               static_cast<int>(out.size()));
}

bool deleteFile(const char* path) {
    return DeleteFileA(path) != 0;
}

}  // namespace pdfbytes::platform
