// The font descriptor record of getFParam mode 20: the parsed OS/2, head and
// post values scaled to thousandths of an em, the flags of the font's tables,
// its English names and the face name that the platform reports.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fonts/parsed_font.h"

namespace pdfbytes::fonts {

// value x 1000 / unitsPerEm, truncated toward zero; 0 for a font whose head
// gives 0 units per em.
int32_t perThousandEm(int32_t value, int16_t unitsPerEm);

// Writes the record into `out` (host-order int32 fields, the names as bytes):
// 556 bytes, then `tail`. With `tailTerminated` the tail is the platform's
// face name, cut to 199 bytes and followed by a zero byte; otherwise it is
// copied as it stands, at most 200 bytes (the full name field, in file mode).
void fillDescriptor(const ParsedFont& font, std::span<const uint8_t> tail, bool tailTerminated,
                    uint8_t* out);

// The two slots the record leaves free otherwise: at byte 348 the font file
// form (PDFBYTES_FONT_FILE_TRUETYPE, _OPENTYPE, or _NONE for CFF2 outlines),
// at 552 the dominant vertical stem in thousandths of an em (a CFF font's
// StdVW; 0 when the font gives none).
void fillFileForm(const ParsedFont& font, uint8_t* out);

}  // namespace pdfbytes::fonts
