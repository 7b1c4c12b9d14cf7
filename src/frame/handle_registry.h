// The table of 32-bit ids that font processors share with the MUS maps, so
// that an id of one family handed to the other finds nothing.
#pragma once

#include "util/handle_table.h"

namespace pdfbytes::frame {

using HandleRegistry = util::IdHandles;

}  // namespace pdfbytes::frame
