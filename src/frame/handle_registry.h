// 32-bit handles for objects that the host keeps between calls (font
// processors, code maps, glyph maps).
//
// The host stores these handles in 32-bit variables, so they cannot be
// addresses. Ids come from a counter and are looked up in a table of live
// objects: a destroyed or forged id never resolves, and resolving one never
// touches memory outside the table. An id also remembers the type it was
// issued for, so a code map id handed in where a glyph map is expected fails.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace pdfbytes::frame {

class HandleRegistry {
  public:
    // The registry that every export shares.
    static HandleRegistry& shared();

    template <class T>
    int32_t add(std::unique_ptr<T> object) {
        return insert(Entry{typeTag<T>(), Owned(object.release(), &destroy<T>)});
    }

    // Null when id names no live object of type T.
    template <class T>
    T* find(int32_t id) const {
        const Entry* entry = lookup(id);
        if (!entry || entry->type != typeTag<T>()) {
            return nullptr;
        }
        return static_cast<T*>(entry->object.get());
    }

    // Destroys the object; false when id names no live object of type T.
    template <class T>
    bool remove(int32_t id) {
        if (!find<T>(id)) {
            return false;
        }
        entries_.erase(id);
        return true;
    }

    size_t liveCount() const { return entries_.size(); }

    // Lets tests start the counter close to the end of the id space.
    void setNextIdForTesting(int32_t next) { next_ = next; }

  private:
    using TypeTag = const void*;
    using Owned = std::unique_ptr<void, void (*)(void*)>;

    struct Entry {
        TypeTag type;
        Owned object;
    };

    template <class T>
    static TypeTag typeTag() {
        static const char tag = 0;
        return &tag;
    }

    template <class T>
    static void destroy(void* object) {
        delete static_cast<T*>(object);
    }

    int32_t insert(Entry entry);
    const Entry* lookup(int32_t id) const;

    std::unordered_map<int32_t, Entry> entries_;
    int32_t next_ = 1;
};

}  // namespace pdfbytes::frame
