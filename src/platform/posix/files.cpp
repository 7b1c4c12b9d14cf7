/*
 * Removes a path with unlink; null or failure gives false.
 */
#include <unistd.h>

#include "platform/platform.h"

namespace pdfbytes::platform {

bool deleteFile(const char* path) {
    return path && unlink(path) == 0;
}

}  // namespace pdfbytes::platform
