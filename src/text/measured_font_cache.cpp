#include "text/measured_font_cache.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <utility>

namespace pdfbytes::text {

namespace {

// A report uses a handful of faces and sizes, measured from a few threads at
// a time; a host that cycles through more pays a font creation per call, as
// it would without the cache.
constexpr size_t kIdleFontsPerShard = 16;

// Requests for different fonts take different locks, so threads measuring
// with different faces or sizes never wait for each other; only calls that
// want the same font meet on one lock, and then only for a list look-up.
constexpr size_t kShards = 8;

// Set in the environment, every call builds its font afresh and measures
// every run whole, as before the cache: the parity dumps run both ways.
bool uncached() {
    static const bool value = [] {
        const char* setting = std::getenv("PDFBYTES_UNCACHED_MEASURE");
        return setting && *setting && std::strcmp(setting, "0") != 0;
    }();
    return value;
}

// The fonts no call holds, most recently given back first. The lock is held
// for a look-up or an insertion only, never while a font measures.
class IdleFonts {
  public:
    std::unique_ptr<MeasuredFont> take(const FontKey& key) {
        std::lock_guard lock(mutex_);
        auto hit = std::find_if(idle_.begin(), idle_.end(),
                                [&](const auto& entry) { return entry.first == key; });
        if (hit == idle_.end()) {
            return nullptr;
        }
        std::unique_ptr<MeasuredFont> font = std::move(hit->second);
        idle_.erase(hit);
        return font;
    }

    void giveBack(const FontKey& key, std::unique_ptr<MeasuredFont> font) {
        std::unique_ptr<MeasuredFont> evicted;
        std::lock_guard lock(mutex_);
        idle_.emplace_front(key, std::move(font));
        if (idle_.size() > kIdleFontsPerShard) {
            evicted = std::move(idle_.back().second);
            idle_.pop_back();
        }
    }

  private:
    std::mutex mutex_;
    std::list<std::pair<FontKey, std::unique_ptr<MeasuredFont>>> idle_;
};

size_t shardOf(const FontKey& key) {
    // FNV-1a over the fields that tell fonts apart.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint32_t value) {
        hash ^= value;
        hash *= 16777619u;
    };
    for (char c : key.face) {
        mix(static_cast<unsigned char>(c));
    }
    mix(static_cast<uint16_t>(key.tenTimes));
    mix(key.italic);
    mix(key.bold);
    mix(key.codePage);
    return hash % kShards;
}

// Never destroyed: the platform reclaims the fonts of an ending process, and
// a call still running on another thread may give its font back.
IdleFonts& idleFonts(const FontKey& key) {
    static auto* shards = new std::array<IdleFonts, kShards>;
    return (*shards)[shardOf(key)];
}

}  // namespace

FontKey::FontKey(const FontRequest& request)
    : tenTimes(tenTimesSize(request.size)),
      italic(request.italic),
      bold(request.bold),
      codePage(request.codePage) {
    if (request.faceName) {
        std::memcpy(face.data(), request.faceName, strnlen(request.faceName, face.size() - 1));
    }
}

void FontReturn::operator()(MeasuredFont* font) const {
    std::unique_ptr<MeasuredFont> owned(font);
    if (keep) {
        idleFonts(key).giveBack(key, std::move(owned));
    }
}

FontLease measuredFont(const FontRequest& request) {
    const FontKey key(request);
    if (uncached()) {
        return FontLease(MeasuredFont::open(request, false).release(), FontReturn{key, false});
    }
    std::unique_ptr<MeasuredFont> font = idleFonts(key).take(key);
    if (!font) {
        font = MeasuredFont::open(request, true);
    }
    return FontLease(font.release(), FontReturn{key, true});
}

}  // namespace pdfbytes::text
