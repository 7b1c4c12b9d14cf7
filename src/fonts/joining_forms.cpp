// Reading the joining-form features of a GSUB table: the script and language
// a shaper would use for Arabic text without a language, the lookups of its
// four form features, and those lookups applied to one glyph at a time.
#include "fonts/joining_forms.h"

#include <algorithm>

namespace pdfbytes::fonts {

namespace {

using Tag4 = std::array<uint8_t, 4>;

constexpr Tag4 tag4(const char (&text)[5]) {
    return {static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]),
            static_cast<uint8_t>(text[2]), static_cast<uint8_t>(text[3])};
}

constexpr std::array<Tag4, 4> kFormFeatures = {tag4("isol"), tag4("init"), tag4("medi"),
                                               tag4("fina")};

constexpr uint16_t kSingleSubstitution = 1;
constexpr uint16_t kMultipleSubstitution = 2;
constexpr uint16_t kExtensionSubstitution = 7;
constexpr uint16_t kNoRequiredFeature = 0xFFFF;

// Far above what any real font needs for a few hundred glyphs, low enough
// that a table of counts pointing at each other is read in milliseconds.
constexpr size_t kWorkBudget = size_t{1} << 20;

Tag4 readTag(util::BigEndianReader& reader) {
    Tag4 tag{};
    for (auto& byte : tag) {
        byte = reader.u8();
    }
    return tag;
}

}  // namespace

JoiningForms::JoiningForms(std::span<const uint8_t> gsub) : table_(gsub), budget_(kWorkBudget) {
    uint16_t major = table_.u16At(0);
    if (major != 1 || !table_.contains(0, 10)) {
        return;
    }
    size_t scriptList = table_.u16At(4);
    featureList_ = table_.u16At(6);
    lookupList_ = table_.u16At(8);

    auto reader = table_;
    reader.seek(scriptList);
    uint16_t scriptCount = reader.u16();
    size_t arabic = 0, fallback = 0;
    for (uint16_t i = 0; i < scriptCount && !reader.overran() && spend(1); ++i) {
        Tag4 tag = readTag(reader);
        size_t script = scriptList + reader.u16();
        if (tag == tag4("arab") && arabic == 0) {
            arabic = script;
        } else if (tag == tag4("DFLT") && fallback == 0) {
            fallback = script;
        }
    }
    size_t script = arabic != 0 ? arabic : fallback;
    if (script == 0) {
        return;
    }
    // A text without a language uses the default system; a script that
    // lists only languages is read through its first.
    uint16_t defaultLangSys = table_.u16At(script);
    size_t langSys = defaultLangSys != 0             ? script + defaultLangSys
                     : table_.u16At(script + 2) != 0 ? script + table_.u16At(script + 8)
                                                     : 0;
    if (langSys != 0) {
        readFeatures(langSys);
    }
}

void JoiningForms::readFeatures(size_t langSys) {
    auto reader = table_;
    reader.seek(langSys + 2);  // behind the reserved lookup order
    uint16_t required = reader.u16();
    uint16_t count = reader.u16();
    if (required != kNoRequiredFeature) {
        addFeatureLookups(required);
    }
    for (uint16_t i = 0; i < count && !reader.overran() && spend(1); ++i) {
        addFeatureLookups(reader.u16());
    }
    // Lookups apply in the order of the lookup list, each once.
    for (auto& lookups : lookups_) {
        std::sort(lookups.begin(), lookups.end());
        lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    }
}

void JoiningForms::addFeatureLookups(uint16_t featureIndex) {
    if (featureIndex >= table_.u16At(featureList_)) {
        return;
    }
    auto reader = table_;
    reader.seek(featureList_ + 2 + 6 * size_t{featureIndex});
    Tag4 tag = readTag(reader);
    auto form = std::find(kFormFeatures.begin(), kFormFeatures.end(), tag);
    if (form == kFormFeatures.end()) {
        return;
    }
    auto& lookups = lookups_[static_cast<size_t>(form - kFormFeatures.begin())];
    reader.seek(featureList_ + reader.u16() + 2);  // behind the feature parameters
    uint16_t count = reader.u16();
    for (uint16_t i = 0; i < count && !reader.overran() && spend(1); ++i) {
        lookups.push_back(reader.u16());
    }
}

uint16_t JoiningForms::substitute(JoiningForm form, uint16_t glyph) {
    for (uint16_t lookup : lookups_[static_cast<size_t>(form)]) {
        if (!spend(1)) {
            break;
        }
        applyLookup(lookup, glyph);
    }
    return glyph;
}

// The first subtable that covers the glyph decides, as in a shaper.
bool JoiningForms::applyLookup(uint16_t lookupIndex, uint16_t& glyph) {
    if (lookupIndex >= table_.u16At(lookupList_)) {
        return false;
    }
    size_t lookup = lookupList_ + table_.u16At(lookupList_ + 2 + 2 * size_t{lookupIndex});
    auto reader = table_;
    reader.seek(lookup);
    uint16_t type = reader.u16();
    reader.skip(2);  // flags: they only matter between glyphs
    uint16_t count = reader.u16();
    for (uint16_t i = 0; i < count && !reader.overran() && spend(1); ++i) {
        size_t subtable = lookup + reader.u16();
        uint16_t subtableType = type;
        if (type == kExtensionSubstitution) {
            subtableType = table_.u16At(subtable + 2);
            subtable += table_.u32At(subtable + 4);
        }
        if (applySubtable(subtableType, subtable, glyph)) {
            return true;
        }
    }
    return false;
}

bool JoiningForms::applySubtable(uint16_t type, size_t subtable, uint16_t& glyph) {
    uint16_t format = table_.u16At(subtable);
    int32_t index = coverageIndex(subtable + table_.u16At(subtable + 2), glyph);
    if (index < 0) {
        return false;
    }
    if (type == kSingleSubstitution && format == 1) {
        glyph = static_cast<uint16_t>(glyph + table_.u16At(subtable + 4));
        return true;
    }
    if (type == kSingleSubstitution && format == 2) {
        if (index >= table_.u16At(subtable + 4)) {
            return false;
        }
        glyph = table_.u16At(subtable + 6 + 2 * size_t(index));
        return true;
    }
    if (type == kMultipleSubstitution && format == 1) {
        if (index >= table_.u16At(subtable + 4)) {
            return false;
        }
        size_t sequence = subtable + table_.u16At(subtable + 6 + 2 * size_t(index));
        // A longer sequence covers the glyph but cannot stand under one code.
        if (table_.u16At(sequence) == 1) {
            glyph = table_.u16At(sequence + 2);
        }
        return true;
    }
    return false;
}

// Binary search over the sorted glyphs (format 1) or ranges (format 2); -1
// when the glyph is not covered.
int32_t JoiningForms::coverageIndex(size_t coverage, uint16_t glyph) {
    uint16_t format = table_.u16At(coverage);
    size_t count = table_.u16At(coverage + 2);
    size_t entry = format == 1 ? 2 : 6;
    if ((format != 1 && format != 2) || !table_.contains(coverage + 4, entry * count)) {
        return -1;
    }
    size_t low = 0, high = count;
    while (low < high && spend(1)) {
        size_t middle = low + (high - low) / 2;
        size_t at = coverage + 4 + entry * middle;
        uint16_t first = table_.u16At(at);
        uint16_t last = format == 1 ? first : table_.u16At(at + 2);
        if (glyph < first) {
            high = middle;
        } else if (glyph > last) {
            low = middle + 1;
        } else {
            return format == 1 ? static_cast<int32_t>(middle)
                               : table_.u16At(at + 4) + (glyph - first);
        }
    }
    return -1;
}

bool JoiningForms::spend(size_t steps) {
    if (budget_ < steps) {
        budget_ = 0;
        return false;
    }
    budget_ -= steps;
    return true;
}

}  // namespace pdfbytes::fonts
