// What a font operation asks of its glyph collection and subset, beyond the
// subset's mode.
#pragma once

namespace pdfbytes::fonts {

struct SubsetOptions {
    // The widths and records name glyph ids, and the subset has no cmap.
    bool glyphIds = false;
    // Codes a symbol font lacks are tried again in its private-use page.
    bool unicodeMode = false;
    // A subset for a PDF viewer alone: no hinting tables, a cmap of the
    // collected characters only, no glyph slots after the last kept glyph,
    // and the widths of the slots left empty at 0 (the PDF gives the widths).
    bool compact = false;
};

}  // namespace pdfbytes::fonts
