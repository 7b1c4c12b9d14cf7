/*
 * Reads a CFF table into views of its parts and answers which font DICT or standard string belongs
 * to a glyph. The header and the four INDEXes behind it are read in sequence, each starting where
 * the last one ended; the Top DICT then gives the offsets of the rest. The glyph programs come
 * before the charset and FDSelect, because their count bounds both. A failure at any step drops
 * the whole font, so the accessors that dereference the INDEXes rely on a font that read()
 * returned. The table's bytes must outlive the font.
 */
#include "fonts/cff_font.h"

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

namespace {

constexpr uint8_t kMajorVersion = 1;
constexpr size_t kMinHeaderSize = 4;
constexpr int64_t kType2Charstrings = 2;
// Charset offsets below 3 name the predefined charsets, of which only the
// first (ISOAdobe: glyph i is string i) names standard glyphs.
constexpr int64_t kIsoAdobeCharset = 0;
constexpr int64_t kPredefinedCharsets = 3;
constexpr uint16_t kIsoAdobeLastSid = 228;
constexpr int64_t kPredefinedEncodings = 2;
constexpr uint8_t kEncodingSupplements = 0x80;
// FDSelect names a font DICT in one byte, so no more can be used.
constexpr uint32_t kMaxFontDicts = 256;

// A table offset from a DICT operand, when it lies inside the table.
std::optional<size_t> offsetIn(std::span<const uint8_t> table, int64_t offset) {
    // Offset 0 would point at the table's own header. Callers pass 0 as the fallback for a missing
    // operand, so a required table that is absent is refused here too.
    if (offset <= 0 || static_cast<uint64_t>(offset) >= table.size()) {
        return std::nullopt;
    }
    return static_cast<size_t>(offset);
}

}  // namespace

std::optional<CffFont> CffFont::read(std::span<const uint8_t> table) {
    CffFont font;
    font.table_ = table;
    util::BigEndianReader header(table);
    uint8_t major = header.u8();
    header.skip(1);
    font.headerSize_ = header.u8();
    if (header.overran() || major != kMajorVersion || font.headerSize_ < kMinHeaderSize) {
        return std::nullopt;
    }
    // The NAME INDEX is sought at the size the header states, so a header longer than four bytes
    // is stepped over.
    font.nameIndex_ = CffIndex::read(table, font.headerSize_);
    if (!font.nameIndex_) {
        return std::nullopt;
    }
    font.topDictIndex_ = CffIndex::read(table, font.nameIndex_->end());
    // An OpenType font holds exactly one font in its CFF table.
    if (!font.topDictIndex_ || font.topDictIndex_->count() != 1) {
        return std::nullopt;
    }
    font.stringIndex_ = CffIndex::read(table, font.topDictIndex_->end());
    if (!font.stringIndex_) {
        return std::nullopt;
    }
    font.globalSubrs_ = CffIndex::read(table, font.stringIndex_->end());
    auto top = CffDict::parse(font.topDictIndex_->item(0));
    if (!font.globalSubrs_ || !top) {
        return std::nullopt;
    }
    font.topDict_ = std::move(*top);
    // A missing CharstringType means Type 2, hence the fallback; another type is refused because
    // the programs would be in a different language.
    if (font.topDict_.integer(cff_op::kCharstringType, 0, kType2Charstrings) != kType2Charstrings) {
        return std::nullopt;
    }
    auto charStringsAt = offsetIn(table, font.topDict_.integer(cff_op::kCharStrings, 0, 0));
    if (!charStringsAt) {
        return std::nullopt;
    }
    font.charStrings_ = CffIndex::read(table, *charStringsAt);
    if (!font.charStrings_ || font.charStrings_->count() == 0) {
        return std::nullopt;
    }
    // Must be set before the four readers below, since each of them branches on it.
    font.cidKeyed_ = font.topDict_.has(cff_op::kRos);
    if (!font.readCharset() || !font.readEncoding() || !font.readFdSelect() ||
        !font.readFontDicts()) {
        return std::nullopt;
    }
    return font;
}

// The glyph names (standard string ids, or CIDs) of glyphs 1 and up; glyph
// 0 is always .notdef. Formats 1 and 2 give ranges, bounded by the glyph
// count however large their counts claim to be.
bool CffFont::readCharset() {
    int64_t offset = topDict_.integer(cff_op::kCharset, 0, kIsoAdobeCharset);
    // A font without a charset entry also lands here through the fallback of 0. The glyph list
    // stays empty, which glyphOfSid() takes as the sign of a predefined charset. CID-keyed fonts
    // are refused, as predefined charsets hold string ids and not CIDs.
    if (offset >= 0 && offset < kPredefinedCharsets) {
        return !cidKeyed_;
    }
    auto at = offsetIn(table_, offset);
    if (!at) {
        return false;
    }
    util::BigEndianReader reader(table_, *at);
    uint8_t format = reader.u8();
    uint32_t glyphs = glyphCount();
    // The charset data starts with glyph 1, so this entry for glyph 0 makes the index equal to the
    // glyph number.
    sidOfGlyph_.assign(1, 0);
    while (sidOfGlyph_.size() < glyphs) {
        if (format == 0) {
            sidOfGlyph_.push_back(reader.u16());
            continue;
        }
        if (format != 1 && format != 2) {
            return false;
        }
        uint16_t first = reader.u16();
        // This counts the glyphs after the first, so the loop includes it: first 34 with left 2
        // names three glyphs, 34, 35 and 36.
        uint32_t left = format == 1 ? reader.u8() : reader.u16();
        for (uint32_t k = 0; k <= left && sidOfGlyph_.size() < glyphs; ++k) {
            sidOfGlyph_.push_back(static_cast<uint16_t>(first + k));
        }
        if (reader.overran()) {
            return false;
        }
    }
    if (reader.overran()) {
        return false;
    }
    // The length of a charset is stored nowhere; it is known only from where the reader stands
    // once every glyph has a name.
    charsetBytes_ = table_.subspan(*at, reader.position() - *at);
    return true;
}

// Only a subset copies a custom encoding; the font's glyphs are named by
// its charset, which is what the glyph collection uses.
bool CffFont::readEncoding() {
    int64_t offset = topDict_.integer(cff_op::kEncoding, 0, 0);
    if (offset >= 0 && offset < kPredefinedEncodings) {
        return true;
    }
    auto at = offsetIn(table_, offset);
    if (!at || cidKeyed_) {
        return false;
    }
    util::BigEndianReader reader(table_, *at);
    uint8_t format = reader.u8();
    uint8_t count = reader.u8();
    // Format 0 holds one code byte per glyph, format 1 two bytes per range. The top bit is masked
    // off because it only announces supplements.
    if ((format & 0x7F) == 0) {
        reader.skip(count);
    } else if ((format & 0x7F) == 1) {
        reader.skip(size_t{count} * 2);
    } else {
        return false;
    }
    if (format & kEncodingSupplements) {
        // A supplement is a code byte and a two-byte string id.
        reader.skip(size_t{reader.u8()} * 3);
    }
    // The skipped bytes were never looked at, so their extent is checked against the table before
    // subspan(), which requires it to fit.
    if (reader.overran() || !reader.contains(*at, reader.position() - *at)) {
        return false;
    }
    encodingBytes_ = table_.subspan(*at, reader.position() - *at);
    return true;
}

bool CffFont::readFdSelect() {
    // The map stays empty here, and fontDictOf() answers 0 for such a font without consulting it.
    if (!cidKeyed_) {
        return true;
    }
    auto at = offsetIn(table_, topDict_.integer(cff_op::kFdSelect, 0, 0));
    if (!at) {
        return false;
    }
    util::BigEndianReader reader(table_, *at);
    uint8_t format = reader.u8();
    uint32_t glyphs = glyphCount();
    fdOfGlyph_.clear();
    if (format == 0) {
        auto fds = reader.bytes(glyphs);
        fdOfGlyph_.assign(fds.begin(), fds.end());
    } else if (format == 3) {
        uint16_t ranges = reader.u16();
        if (ranges == 0) {
            return false;
        }
        uint32_t first = reader.u16();
        if (first != 0) {
            return false;
        }
        fdOfGlyph_.reserve(glyphs);
        for (uint16_t r = 0; r < ranges && !reader.overran(); ++r) {
            uint8_t fd = reader.u8();
            uint32_t next = reader.u16();  // the next range's first glyph, or the sentinel
            // Ranges must rise strictly and stay within the glyph count, which also bounds the
            // memory used. With 10 glyphs, starts 0 and 6 and a sentinel of 10, the map gets six
            // entries of the first font DICT and four of the second.
            if (next <= first || next > glyphs) {
                return false;
            }
            fdOfGlyph_.insert(fdOfGlyph_.end(), next - first, fd);
            first = next;
        }
    } else {
        return false;
    }
    // For format 3 this also demands that the sentinel equals the glyph count, so no glyph is left
    // without an entry. Whether each number names an existing font DICT is left to fontDictOf().
    if (reader.overran() || fdOfGlyph_.size() != glyphs) {
        return false;
    }
    fdSelectBytes_ = table_.subspan(*at, reader.position() - *at);
    return true;
}

bool CffFont::readFontDicts() {
    fontDicts_.clear();
    // The Top DICT itself owns the Private DICT here, and the result stands as font DICT 0.
    if (!cidKeyed_) {
        auto dict = readPrivate(topDict_);
        if (!dict) {
            return false;
        }
        fontDicts_.push_back(std::move(*dict));
        return true;
    }
    auto at = offsetIn(table_, topDict_.integer(cff_op::kFdArray, 0, 0));
    if (!at) {
        return false;
    }
    auto fdArray = CffIndex::read(table_, *at);
    if (!fdArray || fdArray->count() == 0 || fdArray->count() > kMaxFontDicts) {
        return false;
    }
    for (uint32_t i = 0; i < fdArray->count(); ++i) {
        auto fontDict = CffDict::parse(fdArray->item(i));
        if (!fontDict) {
            return false;
        }
        auto dict = readPrivate(*fontDict);
        if (!dict) {
            return false;
        }
        // Moved only after readPrivate() has used it. The entries' byte views point into the
        // table, so the move leaves them valid.
        dict->fontDict = std::move(fontDict);
        fontDicts_.push_back(std::move(*dict));
    }
    return true;
}

// A font DICT without a Private DICT has no local subroutines and takes the
// Private DICT's defaults.
std::optional<CffFontDict> CffFont::readPrivate(const CffDict& owner) const {
    CffFontDict dict;
    if (!owner.has(cff_op::kPrivate)) {
        return dict;
    }
    // Private takes its size first and its offset second. The fallback of -1 makes an operand that
    // is missing or not an integer fail the check below.
    int64_t size = owner.integer(cff_op::kPrivate, 0, -1);
    int64_t offset = owner.integer(cff_op::kPrivate, 1, -1);
    util::BigEndianReader bounds(table_);
    if (size < 0 || offset < 0 ||
        !bounds.contains(static_cast<size_t>(offset), static_cast<size_t>(size))) {
        return std::nullopt;
    }
    dict.privateBytes = table_.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
    auto parsed = CffDict::parse(dict.privateBytes);
    if (!parsed) {
        return std::nullopt;
    }
    dict.privateDict = std::move(*parsed);
    if (dict.privateDict.has(cff_op::kSubrs)) {
        int64_t subrs = dict.privateDict.integer(cff_op::kSubrs, 0, -1);
        // Subrs counts from the start of the Private DICT, not of the table: a Private DICT at
        // 1000 with Subrs 40 has its INDEX at 1040.
        if (subrs <= 0 || static_cast<uint64_t>(offset + subrs) >= table_.size()) {
            return std::nullopt;
        }
        dict.subrs = CffIndex::read(table_, static_cast<size_t>(offset + subrs));
        if (!dict.subrs) {
            return std::nullopt;
        }
    }
    return dict;
}

size_t CffFont::fontDictOf(uint32_t glyph) const {
    if (!cidKeyed_) {
        return 0;
    }
    // The result may equal the number of font DICTs, so callers must compare before indexing with
    // it.
    if (glyph >= fdOfGlyph_.size() || fdOfGlyph_[glyph] >= fontDicts_.size()) {
        return fontDicts_.size();
    }
    return fdOfGlyph_[glyph];
}

std::optional<uint32_t> CffFont::glyphOfSid(uint16_t sid) const {
    if (cidKeyed_) {
        return std::nullopt;
    }
    if (sidOfGlyph_.empty()) {
        // In ISOAdobe the string id is the glyph number, so 34 gives glyph 34 if the font has that
        // many glyphs. The other predefined charsets give nothing.
        if (topDict_.integer(cff_op::kCharset, 0, kIsoAdobeCharset) == kIsoAdobeCharset &&
            sid <= kIsoAdobeLastSid && sid < glyphCount()) {
            return sid;
        }
        return std::nullopt;
    }
    // A linear search; if two glyphs share a name, the lower one is returned.
    for (uint32_t glyph = 0; glyph < sidOfGlyph_.size(); ++glyph) {
        if (sidOfGlyph_[glyph] == sid) {
            return glyph;
        }
    }
    return std::nullopt;
}

double CffFont::stdVW() const {
    if (fontDicts_.empty()) {
        return 0;
    }
    // Only the first font DICT is asked, even when a CID-keyed font has several with different
    // stems.
    const CffDictEntry* entry = fontDicts_.front().privateDict.find(cff_op::kStdVW);
    return entry && !entry->operands.empty() ? entry->operands.front() : 0;
}

}  // namespace pdfbytes::fonts
