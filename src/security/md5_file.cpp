#include "security/md5_file.h"

#include <vector>

#include "util/file.h"

namespace pdfbytes::security {

namespace {
// The digest does not depend on how the file is cut; a large chunk keeps
// the read calls few while the memory stays fixed.
constexpr size_t kChunkSize = 1 << 16;
}  // namespace

std::optional<MD5Digest> md5File(const char* path) {
    util::File file = util::File::open(path, "rb");
    if (!file) {
        return std::nullopt;
    }
    std::vector<uint8_t> chunk(kChunkSize);
    MD5Context context;
    MD5Init(context);
    for (;;) {
        size_t got = file.read(chunk);
        MD5Update(context, std::span(chunk).first(got));
        // A short read is the end of the file or an error.
        if (got < chunk.size()) {
            break;
        }
    }
    // A digest of what could not be read (an I/O error part way) would be
    // reported as the file's: it is no digest at all.
    if (file.failed()) {
        return std::nullopt;
    }
    file.close();
    MD5Digest digest;
    MD5Final(digest, context);
    return digest;
}

}  // namespace pdfbytes::security
