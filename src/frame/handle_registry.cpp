#include "frame/handle_registry.h"

#include <limits>
#include <new>

namespace pdfbytes::frame {

HandleRegistry& HandleRegistry::shared() {
    static HandleRegistry registry;
    return registry;
}

int32_t HandleRegistry::insert(Entry entry) {
    constexpr int32_t kLastId = std::numeric_limits<int32_t>::max();
    if (entries_.size() >= static_cast<size_t>(kLastId)) {
        throw std::bad_alloc();
    }
    // Ids are never reused until the counter wraps; after that, live ids are
    // skipped so two objects never share one.
    while (entries_.count(next_)) {
        next_ = next_ == kLastId ? 1 : next_ + 1;
    }
    int32_t id = next_;
    next_ = next_ == kLastId ? 1 : next_ + 1;
    entries_.emplace(id, std::move(entry));
    return id;
}

const HandleRegistry::Entry* HandleRegistry::lookup(int32_t id) const {
    if (id <= 0) {
        return nullptr;
    }
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace pdfbytes::frame
