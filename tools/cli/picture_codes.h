// What the picture exports' kind codes and failure results mean, in words.
#pragma once

#include <cstdint>
#include <string>

namespace pdfbytes::cli {

std::string pictureKindName(int32_t kind);

// The message for a negative result of a picture export.
std::string pictureFailure(int32_t result);

}  // namespace pdfbytes::cli
