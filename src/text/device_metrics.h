#pragma once

#include <cstdint>

namespace pdfbytes::text {

// The display metric that `type` selects (1, 2: physical offsets; 3, 4: the
// printable extent less the size in thousandths of an inch; 5: the width in
// thousandths of an inch; others: 0), or -1 without a display context.
int32_t deviceMetric(int32_t type);

}  // namespace pdfbytes::text
