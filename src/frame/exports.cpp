// The frame exports and the device-metrics query.
#include <cstring>

#include "frame/export_guard.h"
#include "frame/log_folder.h"
#include "pdfbytes.h"
#include "text/device_metrics.h"

using pdfbytes::frame::guarded;

namespace {
constexpr int32_t kVersion = 190;
}

extern "C" {

int32_t getVersion(void) {
    return kVersion;
}

int32_t SetLogFolder(const char* folder) {
    auto& log = pdfbytes::frame::LogFolder::shared();
    // Only as many bytes as can be kept are ever read.
    log.set(folder ? std::string_view(folder, strnlen(folder, log.kCapacity - 1))
                   : std::string_view());
    return 0;
}

}  // extern "C"

int32_t getPar(int32_t type) {
    return guarded<int32_t>(-1, [&] { return pdfbytes::text::deviceMetric(type); });
}
