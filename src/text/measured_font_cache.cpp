#include "text/measured_font_cache.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace pdfbytes::text {

namespace {

// A report uses a handful of faces and sizes; a host that cycles through
// more pays a font creation per call, as it would without the cache.
constexpr size_t kFontsPerThread = 8;

// The request as the logical font sees it: the face name is cut where
// buildLogFont cuts it, the size where tenTimesSize does.
struct RequestKey {
    std::array<char, 32> face{};
    int16_t tenTimes = 0;
    uint16_t italic = 0;
    uint16_t bold = 0;
    uint16_t codePage = 0;

    explicit RequestKey(const FontRequest& request)
        : tenTimes(tenTimesSize(request.size)),
          italic(request.italic),
          bold(request.bold),
          codePage(request.codePage) {
        if (request.faceName) {
            std::memcpy(face.data(), request.faceName, strnlen(request.faceName, face.size() - 1));
        }
    }

    bool operator==(const RequestKey&) const = default;
};

struct Entry {
    RequestKey key;
    std::unique_ptr<MeasuredFont> font;
};

// Set in the environment, every call builds its font afresh and measures
// every run whole, as before the cache: the parity dumps run both ways.
bool uncached() {
    static const bool value = [] {
        const char* setting = std::getenv("PDFBYTES_UNCACHED_MEASURE");
        return setting && *setting && std::strcmp(setting, "0") != 0;
    }();
    return value;
}

class FontCache {
  public:
    MeasuredFont* find(const FontRequest& request) {
        const RequestKey key(request);
        auto hit = std::find_if(entries_.begin(), entries_.end(),
                                [&](const Entry& entry) { return entry.key == key; });
        if (hit != entries_.end()) {
            std::rotate(entries_.begin(), hit, hit + 1);
            return entries_.front().font.get();
        }
        auto font = MeasuredFont::open(request, true);
        if (!font) {
            return nullptr;
        }
        if (entries_.size() == kFontsPerThread) {
            entries_.pop_back();
        }
        entries_.insert(entries_.begin(), Entry{key, std::move(font)});
        return entries_.front().font.get();
    }

    MeasuredFont* fresh(const FontRequest& request) {
        uncachedFont_ = MeasuredFont::open(request, false);
        return uncachedFont_.get();
    }

  private:
    std::vector<Entry> entries_;
    std::unique_ptr<MeasuredFont> uncachedFont_;
};

}  // namespace

MeasuredFont* measuredFont(const FontRequest& request) {
    thread_local FontCache cache;
    return uncached() ? cache.fresh(request) : cache.find(request);
}

}  // namespace pdfbytes::text
