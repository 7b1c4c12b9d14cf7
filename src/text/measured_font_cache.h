// The fonts word wrap and trim measured with lately, kept per thread so that
// a call on any thread finds its font without a lock: a face is resolved and
// its characters measured once per face, size, style and code page rather
// than once per call.
#pragma once

#include <cstdint>

#include "text/fitted_text.h"
#include "text/measured_font.h"

namespace pdfbytes::text {

// The thread's measured font for the request, or null when none can be had;
// it stays valid until this thread asks for another font.
MeasuredFont* measuredFont(const FontRequest& request);

}  // namespace pdfbytes::text
