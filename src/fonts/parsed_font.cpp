// Construction, the collection probe and member search, the directory, and
// the glyph queries that collecting and writing ask.
#include "fonts/parsed_font.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "util/file.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kOffsetTableBytes = 12;

constexpr std::array<Tag, 13> kKnownTables = {
    makeTag("cmap"), makeTag("glyf"), makeTag("head"), makeTag("hhea"), makeTag("hmtx"),
    makeTag("loca"), makeTag("maxp"), makeTag("name"), makeTag("post"), makeTag("OS/2"),
    makeTag("cvt "), makeTag("prep"), makeTag("fpgm")};

bool isKnownTable(const Tag& tag) {
    return std::find(kKnownTables.begin(), kKnownTables.end(), tag) != kKnownTables.end();
}

Tag readTag(util::BigEndianReader& reader) {
    Tag tag{};
    for (auto& byte : tag) {
        byte = reader.u8();
    }
    return tag;
}

// The sfnt versions of TrueType outlines (1.0, and 'true' of older Apple
// fonts) and of CFF outlines ('OTTO').
bool hasFontVersion(uint32_t version) {
    return version == 0x00010000 || version == 0x74727565 || version == 0x4F54544F;
}

// Where the numTables field of the offset table at `position` lies.
size_t behindSfntVersion(uint32_t position) {
    return size_t{position} + 4;
}

}  // namespace

ParsedFont::ParsedFont(const char* faceName) {
    size_t length = faceName ? std::strlen(faceName) : 0;
    faceLength_ = std::min(length, kFaceNameMaxChars);
    for (size_t i = 0; i < faceLength_; ++i) {
        faceName_[2 * i] = 0;
        faceName_[2 * i + 1] = static_cast<uint8_t>(faceName[i]);
    }
}

void ParsedFont::useDeviceContext(const platform::FontSelection& selection) {
    data_.useSelection(selection);
}

void ParsedFont::useFontFile(util::File& file) {
    data_.useFile(file);
}

void ParsedFont::useFontBytes(std::vector<uint8_t> bytes) {
    data_.useBytes(std::move(bytes));
}

void ParsedFont::useFontView(std::span<const uint8_t> bytes) {
    data_.useView(bytes);
}

void ParsedFont::read(bool deferGlyphData) {
    isCollection_ = data_.load();
    resetFields();
    uint32_t member = isCollection_ ? findCollectionMember() : 0;
    readDirectory(behindSfntVersion(member));
    isFont_ = hasFontVersion(data_.reader(member).u32()) &&
              std::any_of(tables_.begin(), tables_.end(), [](const FontTableRecord& record) {
                  return record.tag == makeTag("head") && record.length >= HeadTable::kMinBytes;
              });
    deferred_ = {};
    deferred_.active = deferGlyphData && canDeferGlyphData();
    readTables();
    if (symbolFont_ && os2_.usFirstCharIndex < 0xF000) {
        symbolFont_ = false;
    }
    if (!deferred_.active) {
        finishGlyphRanges();
    }
}

void ParsedFont::resetFields() {
    head_ = {};
    os2_ = {};
    names_ = {};
    numberOfHMetrics_ = 0;
    italicAngle_ = 0;
    hasGlyf_ = hasPost_ = false;
}

// The first member whose English full name starts with the requested face,
// else member 0. Members past the limit, or whose offsets lie outside the
// data, are not visited.
uint32_t ParsedFont::findCollectionMember() {
    auto reader = data_.reader(4);
    reader.skip(4);  // header version
    uint32_t numFonts = reader.u32();
    size_t listed = (data_.size() - std::min<size_t>(data_.size(), kOffsetTableBytes)) / 4;
    uint32_t visited =
        static_cast<uint32_t>(std::min<size_t>({numFonts, listed, size_t{kMaxCollectionMembers}}));
    std::vector<uint32_t> offsets(visited);
    for (auto& offset : offsets) {
        offset = reader.u32();
    }
    for (uint32_t offset : offsets) {
        if (memberMatchesFace(offset)) {
            return offset;
        }
    }
    return offsets.empty() ? reader.u32At(12) : offsets.front();
}

bool ParsedFont::memberMatchesFace(uint32_t memberOffset) const {
    auto reader = data_.reader(behindSfntVersion(memberOffset));
    uint16_t numTables = reader.u16();
    reader.skip(6);  // searchRange, entrySelector, rangeShift
    for (uint16_t i = 0; i < numTables && !reader.atEnd(); ++i) {
        Tag tag = readTag(reader);
        reader.skip(4);  // checkSum
        uint32_t offset = reader.u32();
        uint32_t length = reader.u32();
        if (tag == makeTag("name")) {
            std::optional<NameTable> names = NameTable::read(data_.range(offset, length));
            return names &&
                   std::memcmp(names->fullName.data(), faceName_.data(), 2 * faceLength_) == 0;
        }
    }
    return false;
}

void ParsedFont::readDirectory(size_t position) {
    tables_.clear();
    outlineFormat_ = OutlineFormat::TrueType;
    bool glyf = false, cff = false, cff2 = false;
    gsub_ = {};
    joiningForms_.reset();
    auto reader = data_.reader(position);
    uint16_t numTables = reader.u16();
    reader.skip(6);
    for (uint16_t i = 0; i < numTables && !reader.atEnd(); ++i) {
        FontTableRecord record;
        record.tag = readTag(reader);
        record.checkSum = reader.u32();
        record.offset = reader.u32();
        record.length = reader.u32();
        if (record.tag == makeTag("post")) {
            hasPost_ = true;
        }
        if (record.tag == makeTag("GSUB") && gsub_.length == 0) {
            gsub_ = record;
        }
        glyf = glyf || record.tag == makeTag("glyf");
        cff = cff || record.tag == makeTag("CFF ");
        cff2 = cff2 || record.tag == makeTag("CFF2");
        bool kept = isKnownTable(record.tag) || record.tag == makeTag("CFF ");
        if (!kept || tables_.size() >= kMaxKeptTables) {
            continue;
        }
        // A table is never taken to reach past the font data, so copying it
        // stays within what the font holds.
        size_t available = data_.size() - std::min<size_t>(record.offset, data_.size());
        record.length = static_cast<uint32_t>(std::min<size_t>(record.length, available));
        tables_.push_back(record);
    }
    // The CFF table of a font that draws otherwise is, like any unknown
    // table, never read and never copied.
    outlineFormat_ = outlineFormatOf(glyf, cff, cff2);
    if (outlineFormat_ != OutlineFormat::Cff) {
        std::erase_if(tables_, [](const FontTableRecord& r) { return r.tag == makeTag("CFF "); });
    }
}

// A glyph has data when its range starts no earlier than every offset before
// it and ends inside glyf: ranges then never overlap, so a subset is never
// larger than the glyf it was cut from, however loca is damaged.
void ParsedFont::finishGlyphRanges() {
    size_t glyphCount = locaTable_.empty() ? 0 : locaTable_.size() - 1;
    glyphLengths_.assign(glyphCount, 0);
    uint32_t reached = 0;
    for (size_t g = 0; g < glyphCount; ++g) {
        uint32_t start = locaTable_[g];
        uint32_t end = locaTable_[g + 1];
        if (start >= reached && end >= start && end <= glyfLength_) {
            glyphLengths_[g] = end - start;
        }
        reached = std::max(reached, start);
    }
}

uint32_t ParsedFont::glyphDataLength(uint32_t glyph) const {
    return glyph < glyphLengths_.size() ? glyphLengths_[glyph] : 0;
}

bool ParsedFont::hasGlyphData(int32_t glyph) const {
    if (outlineFormat_ == OutlineFormat::Cff) {
        return cff_ && glyph >= 0 && static_cast<uint32_t>(glyph) < cff_->glyphCount();
    }
    return hasLocaRange(glyph);
}

uint16_t ParsedFont::glyphWidth(uint32_t glyph) const {
    if (deferred_.active) {
        return deferredWidth(glyph);
    }
    if (advanceWidths_.empty()) {
        return 0;
    }
    return glyph < advanceWidths_.size() ? advanceWidths_[glyph] : advanceWidths_.back();
}

std::span<const uint8_t> ParsedFont::glyphData(uint32_t glyph) const {
    uint32_t length = glyphDataLength(glyph);
    if (length == 0) {
        return {};
    }
    return data_.range(size_t{glyfOffset_} + locaTable_[glyph], length);
}

uint16_t ParsedFont::joiningFormGlyph(JoiningForm form, uint16_t nominal) {
    if (!joiningForms_) {
        joiningForms_.emplace(tableBytes(gsub_));
    }
    return joiningForms_->substitute(form, nominal);
}

}  // namespace pdfbytes::fonts
