// Matching follows what GDI does for a TrueType request:
//  - the face name is compared with each face's Windows family name (name 1)
//    and full name (name 4), ignoring case; a full-name match picks that face;
//  - within a family the face with the requested italic and the nearest
//    weight wins (lfWeight 0 counts as 400);
//  - a face that does not cover the requested character set gives way to the
//    first family, by name, that does; when none does, the named face stays
//    and reports the character set it covers;
//  - a face that is not installed is replaced by its metric-compatible alias
//    when fontconfig knows one (Arial, Times New Roman, Courier New), and
//    otherwise by the default sans-serif face.
#include "platform/posix/font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/posix/char_sets.h"

namespace pdfbytes::platform::posix {

namespace {

constexpr int kRegularWeight = 400;
constexpr int kFakeBoldThreshold = 600;
// Named instances of variable fonts carry their number above bit 16.
constexpr int kFaceIndexMask = 0xFFFF;

// Faces tried, in order, when neither the name nor an alias is installed.
constexpr const char* kDefaultFaces[] = {"Liberation Sans", "Arimo", "DejaVu Sans"};

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
using PatternOwner = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetOwner = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetOwner = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

FcConfig* fontConfig() {
    static std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    return config.get();
}

// Fontconfig is asked the first time a name or a character set is met (the
// answers are remembered below) and when a fallback face is looked for, so
// its calls are simply kept apart.
std::unique_lock<std::mutex> fontconfigLock() {
    static std::mutex mutex;
    return std::unique_lock<std::mutex>(mutex);
}

// Answers that do not change while the process runs: found under a shared
// lock, worked out once under the exclusive one. Entries are never removed,
// so a reference to one stays valid.
template <class Key, class Value>
class RememberedAnswers {
  public:
    template <class Compute>
    const Value& get(const Key& key, Compute compute) {
        {
            std::shared_lock<std::shared_mutex> reading(mutex_);
            auto found = known_.find(key);
            if (found != known_.end()) {
                return found->second;
            }
        }
        std::unique_lock<std::shared_mutex> writing(mutex_);
        auto found = known_.find(key);
        if (found != known_.end()) {
            return found->second;
        }
        return known_.emplace(key, compute()).first->second;
    }

  private:
    std::shared_mutex mutex_;
    std::map<Key, Value> known_;
};

std::string lowered(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

using FileKey = std::pair<std::string, int>;

PatternOwner namePattern(const char* property, const char* value) {
    PatternOwner pattern(FcPatternCreate());
    if (!pattern ||
        !FcPatternAddString(pattern.get(), property, reinterpret_cast<const FcChar8*>(value))) {
        return nullptr;
    }
    return pattern;
}

// Files and face numbers of the fonts that match the pattern.
std::set<FileKey> listFiles(PatternOwner pattern) {
    std::set<FileKey> out;
    if (!pattern) {
        return out;
    }
    auto lock = fontconfigLock();
    ObjectSetOwner objects(FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr));
    FontSetOwner set(FcFontList(fontConfig(), pattern.get(), objects.get()));
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        if (index > kFaceIndexMask) {
            continue;
        }
        out.emplace(reinterpret_cast<const char*>(file), index);
    }
    return out;
}

std::vector<FaceDescription> describeFiles(const std::set<FileKey>& files) {
    std::vector<FaceDescription> out;
    for (const auto& [path, index] : files) {
        FaceOwner face = openFace(path, index);
        if (!face) {
            continue;
        }
        if (auto description = describeFace(face.get(), path, index)) {
            out.push_back(std::move(*description));
        }
    }
    return out;
}

// The installed faces whose family or full name is `name`; remembered, as
// the set of installed fonts does not change while the process runs.
const std::vector<FaceDescription>& facesNamed(const std::string& name) {
    static RememberedAnswers<std::string, std::vector<FaceDescription>> known;
    std::string key = lowered(name);
    return known.get(key, [&] {
        std::set<FileKey> files = listFiles(namePattern(FC_FAMILY, name.c_str()));
        files.merge(listFiles(namePattern(FC_FULLNAME, name.c_str())));
        std::vector<FaceDescription> faces;
        for (auto& face : describeFiles(files)) {
            if (lowered(face.family) == key || lowered(face.fullName) == key) {
                faces.push_back(std::move(face));
            }
        }
        return faces;
    });
}

// Every installed face, read once: the set of installed fonts does not
// change while the process runs.
const std::vector<FaceDescription>& installedFaces() {
    static const std::vector<FaceDescription> faces =
        describeFiles(listFiles(PatternOwner(FcPatternCreate())));
    return faces;
}

// Families whose OS/2 code page bits claim a character set, in name order.
// GDI goes by the bits alone, whatever glyphs the face has.
const std::vector<std::string>& familiesCovering(const CharSetInfo& info) {
    static RememberedAnswers<uint8_t, std::vector<std::string>> known;
    return known.get(info.charSet, [&] {
        std::set<std::string> families;
        for (const auto& face : installedFaces()) {
            if (face.codePages & (1u << info.codePageBit)) {
                families.insert(face.family);
            }
        }
        std::vector<std::string> ordered(families.begin(), families.end());
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return lowered(a) < lowered(b); });
        return ordered;
    });
}

const FaceDescription* pickFace(const std::vector<FaceDescription>& faces, const std::string& name,
                                int weight, bool italic) {
    std::string key = lowered(name);
    for (const auto& face : faces) {
        if (lowered(face.fullName) == key && lowered(face.family) != key) {
            return &face;
        }
    }
    int wanted = weight > 0 ? weight : kRegularWeight;
    const FaceDescription* best = nullptr;
    auto score = [&](const FaceDescription& face) {
        return std::make_tuple(face.italic != italic, std::abs(face.weight - wanted), face.weight);
    };
    for (const auto& face : faces) {
        if (!best || score(face) < score(*best)) {
            best = &face;
        }
    }
    return best;
}

// Strongly bound families that fontconfig's configuration puts in place of a
// name: the metric-compatible aliases, never the generic defaults.
std::vector<std::string> metricAliases(const std::string& name) {
    std::vector<std::string> out;
    auto lock = fontconfigLock();
    PatternOwner pattern(FcPatternCreate());
    if (!pattern || name.empty() ||
        !FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(name.c_str())) ||
        !FcConfigSubstitute(fontConfig(), pattern.get(), FcMatchPattern)) {
        return out;
    }
    FcValue value;
    FcValueBinding binding;
    for (int i = 1;
         FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch;
         ++i) {
        if (binding != FcValueBindingStrong || value.type != FcTypeString) {
            break;
        }
        out.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }
    return out;
}

std::string fontconfigSansSerif() {
    auto lock = fontconfigLock();
    PatternOwner pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    if (!pattern || !FcConfigSubstitute(fontConfig(), pattern.get(), FcMatchPattern)) {
        return {};
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    PatternOwner match(FcFontMatch(fontConfig(), pattern.get(), &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) {
        return {};
    }
    return reinterpret_cast<const char*>(family);
}

// The name whose faces serve the request: itself, an alias or the default.
std::string findInstalledName(const std::string& requested) {
    if (!requested.empty() && !facesNamed(requested).empty()) {
        return requested;
    }
    for (const auto& alias : metricAliases(requested)) {
        if (!facesNamed(alias).empty()) {
            return alias;
        }
    }
    for (const char* name : kDefaultFaces) {
        if (!facesNamed(name).empty()) {
            return name;
        }
    }
    return fontconfigSansSerif();
}

const std::string& installedName(const std::string& requested) {
    static RememberedAnswers<std::string, std::string> known;
    return known.get(requested, [&] { return findInstalledName(requested); });
}

bool covers(const FaceDescription& face, const CharSetInfo& info) {
    return (face.codePages & (1u << info.codePageBit)) != 0;
}

}  // namespace

std::optional<ResolvedFont> resolveFont(const LogFont& description) {
    std::string requested(description.faceName,
                          strnlen(description.faceName, sizeof description.faceName));
    bool italic = description.italic != 0;
    const std::string& name = installedName(requested);
    const FaceDescription* face = pickFace(facesNamed(name), name, description.weight, italic);
    if (!face) {
        return std::nullopt;
    }
    ResolvedFont out;
    auto info = charSetInfo(description.charSet);
    if (info && !covers(*face, *info)) {
        for (const auto& family : familiesCovering(*info)) {
            const FaceDescription* other =
                pickFace(facesNamed(family), family, description.weight, italic);
            if (other && covers(*other, *info)) {
                face = other;
                break;
            }
        }
    }
    out.face = *face;
    out.charSet = info && covers(*face, *info) ? info->charSet : preferredCharSet(face->codePages);
    out.fakeBold = description.weight >= kFakeBoldThreshold && face->weight < kFakeBoldThreshold;
    return out;
}

std::vector<std::string> installedFamilies() {
    std::set<std::string> families;
    for (const auto& face : installedFaces()) {
        families.insert(face.family);
    }
    return {families.begin(), families.end()};
}

bool faceCoverage(const FaceDescription& face, std::span<const char16_t> characters,
                  std::vector<bool>& out) {
    PatternOwner pattern = namePattern(FC_FILE, face.path.c_str());
    if (!pattern || !FcPatternAddInteger(pattern.get(), FC_INDEX, face.index)) {
        return false;
    }
    auto lock = fontconfigLock();
    ObjectSetOwner objects(FcObjectSetBuild(FC_CHARSET, nullptr));
    FontSetOwner set(FcFontList(fontConfig(), pattern.get(), objects.get()));
    FcCharSet* chars = nullptr;
    if (!set || set->nfont < 1 ||
        FcPatternGetCharSet(set->fonts[0], FC_CHARSET, 0, &chars) != FcResultMatch) {
        return false;
    }
    out.assign(characters.size(), false);
    for (size_t i = 0; i < characters.size(); ++i) {
        out[i] = FcCharSetHasChar(chars, characters[i]) != 0;
    }
    return true;
}

}  // namespace pdfbytes::platform::posix
