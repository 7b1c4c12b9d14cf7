#include "text/measured_font_cache.h"

#include <algorithm>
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
constexpr size_t kIdleFonts = 32;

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
        if (idle_.size() > kIdleFonts) {
            evicted = std::move(idle_.back().second);
            idle_.pop_back();
        }
    }

  private:
    std::mutex mutex_;
    std::list<std::pair<FontKey, std::unique_ptr<MeasuredFont>>> idle_;
};

// Never destroyed: the platform reclaims the fonts of an ending process, and
// a call still running on another thread may give its font back.
IdleFonts& idleFonts() {
    static IdleFonts* fonts = new IdleFonts;
    return *fonts;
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
        idleFonts().giveBack(key, std::move(owned));
    }
}

FontLease measuredFont(const FontRequest& request) {
    const FontKey key(request);
    if (uncached()) {
        return FontLease(MeasuredFont::open(request, false).release(), FontReturn{key, false});
    }
    std::unique_ptr<MeasuredFont> font = idleFonts().take(key);
    if (!font) {
        font = MeasuredFont::open(request, true);
    }
    return FontLease(font.release(), FontReturn{key, true});
}

}  // namespace pdfbytes::text
