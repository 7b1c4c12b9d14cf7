#include "text/measured_font_cache.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace pdfbytes::text {

// One kept font. Whoever sets `busy` owns `key` and `font` until it clears
// it; `tag` (the key's hash, 0 when empty) and `lastUse` may be read by
// anyone as hints, and are checked again once `busy` is held.
struct alignas(64) FontSlot {
    std::atomic<bool> busy{false};
    std::atomic<uint64_t> tag{0};
    std::atomic<uint64_t> lastUse{0};
    FontKey key;
    std::unique_ptr<MeasuredFont> font;
};

namespace {

// A report uses a handful of faces and sizes, measured from a few threads at
// a time; a host that cycles through more pays a font creation per call, as
// it would without the pool.
constexpr size_t kSlotsPerShard = 16;

// Requests for different fonts look in different shards, so threads
// measuring with different faces or sizes never touch the same places.
constexpr size_t kShards = 8;

// The places a thread used last, tried before its shard: a host that
// measures with the same few fonts over and over finds its font in one step.
constexpr size_t kRecentSlots = 4;

struct alignas(64) Shard {
    std::atomic<uint64_t> clock{0};
    std::array<FontSlot, kSlotsPerShard> slots;
};

// Plain pointers into the pool, which is never destroyed: nothing to do
// when a thread ends.
thread_local std::array<FontSlot*, kRecentSlots> recentSlots{};

// Set in the environment, every call builds its font afresh and measures
// every run whole, as before the pool: the parity dumps run both ways.
bool uncached() {
    static const bool value = [] {
        const char* setting = std::getenv("PDFBYTES_UNCACHED_MEASURE");
        return setting && *setting && std::strcmp(setting, "0") != 0;
    }();
    return value;
}

uint64_t tagOf(const FontKey& key) {
    uint64_t words[5];
    std::memcpy(words, key.face.data(), sizeof(uint64_t) * 4);
    words[4] = static_cast<uint64_t>(static_cast<uint16_t>(key.tenTimes)) |
               static_cast<uint64_t>(key.italic) << 16 | static_cast<uint64_t>(key.bold) << 32 |
               static_cast<uint64_t>(key.codePage) << 48;
    uint64_t hash = 0;
    for (uint64_t word : words) {
        hash = (hash ^ word) * 0x9e3779b97f4a7c15u;
        hash ^= hash >> 29;
    }
    return hash | 1;
}

// Never destroyed: a call still running on another thread when the process
// ends may give its font back.
Shard& shardOf(uint64_t tag) {
    static auto* shards = new std::array<Shard, kShards>;
    return (*shards)[(tag >> 40) % kShards];
}

bool tryHold(FontSlot& slot) {
    return !slot.busy.load(std::memory_order_relaxed) &&
           !slot.busy.exchange(true, std::memory_order_acquire);
}

void release(FontSlot& slot) {
    slot.busy.store(false, std::memory_order_release);
}

// The slot, held, when it keeps the font for `key`.
bool holdsFont(FontSlot& slot, uint64_t tag, const FontKey& key) {
    if (slot.tag.load(std::memory_order_relaxed) != tag || !tryHold(slot)) {
        return false;
    }
    if (slot.font && slot.key == key) {
        return true;
    }
    release(slot);
    return false;
}

void remember(FontSlot* slot) {
    auto& recent = recentSlots;
    size_t at = 0;
    while (at + 1 < recent.size() && recent[at] != slot) {
        ++at;
    }
    for (; at > 0; --at) {
        recent[at] = recent[at - 1];
    }
    recent[0] = slot;
}

FontSlot* findKept(Shard& shard, uint64_t tag, const FontKey& key) {
    for (FontSlot* slot : recentSlots) {
        if (slot && holdsFont(*slot, tag, key)) {
            return slot;
        }
    }
    for (FontSlot& slot : shard.slots) {
        if (holdsFont(slot, tag, key)) {
            return &slot;
        }
    }
    return nullptr;
}

// An empty place, else the one used longest ago, held; null when every
// place of the shard is in use.
FontSlot* holdVacancy(Shard& shard) {
    FontSlot* oldest = nullptr;
    uint64_t oldestUse = std::numeric_limits<uint64_t>::max();
    for (FontSlot& slot : shard.slots) {
        if (slot.busy.load(std::memory_order_relaxed)) {
            continue;
        }
        const uint64_t use = slot.tag.load(std::memory_order_relaxed) == 0
                                 ? 0
                                 : slot.lastUse.load(std::memory_order_relaxed) + 1;
        if (use < oldestUse) {
            oldest = &slot;
            oldestUse = use;
        }
    }
    return oldest && tryHold(*oldest) ? oldest : nullptr;
}

// A place taken for a new font, emptied and given back unless kept.
class VacancyHold {
  public:
    explicit VacancyHold(FontSlot& slot) : slot_(&slot) {
        slot.tag.store(0, std::memory_order_relaxed);
    }
    ~VacancyHold() {
        if (slot_) {
            slot_->font.reset();
            release(*slot_);
        }
    }
    VacancyHold(const VacancyHold&) = delete;
    VacancyHold& operator=(const VacancyHold&) = delete;

    void keep() { slot_ = nullptr; }

  private:
    FontSlot* slot_;
};

FontLease oneCallFont(const FontRequest& request, FontUse use) {
    return FontLease(MeasuredFont::open(request, use).release(), nullptr);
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

bool FontKey::matches(const FontRequest& request) const {
    return tenTimes == tenTimesSize(request.size) && italic == request.italic &&
           bold == request.bold && codePage == request.codePage &&
           std::strncmp(face.data(), request.faceName ? request.faceName : "", face.size() - 1) ==
               0;
}

FontLease::~FontLease() {
    if (!font_) {
        return;
    }
    font_->endCall();
    if (slot_) {
        release(*slot_);
    } else {
        delete font_;
    }
}

FontLease measuredFont(const FontRequest& request) {
    if (uncached()) {
        return oneCallFont(request, FontUse::OneCallWhole);
    }
    // The font of this thread's last call, when it is the one asked for.
    if (FontSlot* last = recentSlots[0]; last && tryHold(*last)) {
        if (last->font && last->key.matches(request)) {
            return FontLease(last->font.get(), last);
        }
        release(*last);
    }
    const FontKey key(request);
    const uint64_t tag = tagOf(key);
    Shard& shard = shardOf(tag);
    FontSlot* slot = findKept(shard, tag, key);
    // The shard's clock moves only when a font is made, so that calls that
    // find theirs write nothing another thread reads.
    uint64_t now = shard.clock.load(std::memory_order_relaxed);
    if (!slot) {
        slot = holdVacancy(shard);
        if (!slot) {
            return oneCallFont(request, FontUse::OneCall);
        }
        // Given back empty if no font comes of the request, thrown out or not.
        VacancyHold hold(*slot);
        slot->font = MeasuredFont::open(request, FontUse::Kept);
        if (!slot->font) {
            return FontLease();
        }
        hold.keep();
        slot->key = key;
        slot->tag.store(tag, std::memory_order_relaxed);
        now = shard.clock.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    slot->lastUse.store(now, std::memory_order_relaxed);
    remember(slot);
    return FontLease(slot->font.get(), slot);
}

}  // namespace pdfbytes::text
