// Handles for objects that the host keeps between calls.
//
// A handle is never an address: it names a slot of a table and the slot's
// generation, so a released, stale or forged value finds nothing instead of
// freed memory. The low SlotBits of a handle are the slot plus one (0 never
// names an object), the bits above them the generation, and the sign bit is
// never set. A slot moves to a new generation when its object is released;
// a slot whose generations are all used is retired and never handed out
// again, so a released handle never resolves again. Each slot remembers the
// type its object was added as, and a handle given for another type finds
// nothing.
//
// Any number of threads may add, find and remove at once. Finding takes no
// lock: slots live in chunks that never move once published, and a slot's
// state (generation and whether it is live) is one atomic word. Adding and
// removing take a short lock over the free list only; the object itself is
// destroyed after the lock is dropped. Calls on one handle (finding it while
// another thread removes it) are the caller's to keep apart.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace pdfbytes::util {

template <class Id, unsigned SlotBits, uint32_t FirstGeneration>
class HandleTable {
    static_assert(std::is_signed_v<Id> && std::is_integral_v<Id>);
    static constexpr unsigned kValueBits = sizeof(Id) * 8 - 1;  // the sign bit stays clear
    static_assert(SlotBits >= 1 && SlotBits < kValueBits && SlotBits <= 32);
    static constexpr unsigned kGenerationBits = kValueBits - SlotBits;
    static_assert(kGenerationBits >= 1 && kGenerationBits <= 31);

  public:
    using Bits = std::make_unsigned_t<Id>;
    static constexpr uint32_t kLastGeneration = (uint32_t{1} << kGenerationBits) - 1;
    static constexpr uint64_t kMostSlots = (uint64_t{1} << SlotBits) - 1;
    static_assert(FirstGeneration <= kLastGeneration);

    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;
    ~HandleTable() {
        for (uint64_t index = 0; index < used_; ++index) {
            Slot& slot = usedSlot(index);
            if (slot.state.load(std::memory_order_relaxed) & 1) {
                slot.destroy(slot.object.load(std::memory_order_relaxed));
            }
        }
    }

    // The table of this layout that the whole library shares.
    static HandleTable& shared() {
        static HandleTable table;
        return table;
    }

    // Throws std::bad_alloc when no slot can be had.
    template <class T>
    Id add(std::unique_ptr<T> object) {
        const Id id = insert(object.get(), typeTag<T>(), &destroy<T>);
        // The table owns it now; until insert() succeeded the pointer did.
        static_cast<void>(object.release());
        return id;
    }

    // Null when id names no live object added as a T.
    template <class T>
    T* find(Id id) const noexcept {
        const Slot* slot = matching(id, typeTag<T>());
        return slot ? static_cast<T*>(slot->object.load(std::memory_order_relaxed)) : nullptr;
    }

    // Destroys the object; false when id names no live object added as a T.
    template <class T>
    bool remove(Id id) {
        void* object = nullptr;
        {
            std::lock_guard lock(mutex_);
            Slot* slot = const_cast<Slot*>(matching(id, typeTag<T>()));
            if (!slot) {
                return false;
            }
            object = slot->object.exchange(nullptr, std::memory_order_relaxed);
            retire(*slot, slotIndex(id));
        }
        destroy<T>(object);
        return true;
    }

    size_t liveCount() const {
        std::lock_guard lock(mutex_);
        return live_;
    }

  private:
    using TypeTag = const void*;
    using Destroy = void (*)(void*);

    struct Slot {
        // generation << 1, plus 1 while an object is live.
        std::atomic<uint32_t> state{0};
        std::atomic<TypeTag> type{nullptr};
        std::atomic<void*> object{nullptr};
        Destroy destroy = nullptr;  // read and written under the lock
    };

    // Chunk c holds kFirstChunk << c slots, so a few chunks reach every slot
    // and none of them ever moves.
    static constexpr uint64_t kFirstChunk = 64;
    static constexpr unsigned kFirstChunkBits = 6;
    static constexpr unsigned kChunks =
        std::bit_width((kMostSlots + kFirstChunk - 1) / kFirstChunk + 1);

    template <class T>
    static TypeTag typeTag() {
        static const char tag = 0;
        return &tag;
    }

    template <class T>
    static void destroy(void* object) {
        delete static_cast<T*>(object);
    }

    static uint64_t slotIndex(Id id) { return (static_cast<Bits>(id) & kMostSlots) - 1; }

    static Id idOf(uint64_t index, uint32_t generation) {
        return static_cast<Id>(static_cast<Bits>(generation) << SlotBits |
                               static_cast<Bits>(index + 1));
    }

    static void locate(uint64_t index, unsigned& chunk, uint64_t& offset) {
        const uint64_t shifted = index + kFirstChunk;
        chunk = static_cast<unsigned>(std::bit_width(shifted)) - 1 - kFirstChunkBits;
        offset = shifted - (kFirstChunk << chunk);
    }

    const Slot* slotAt(uint64_t index) const {
        unsigned chunk = 0;
        uint64_t offset = 0;
        locate(index, chunk, offset);
        if (chunk >= kChunks) {
            return nullptr;
        }
        const Slot* slots = chunks_[chunk].load(std::memory_order_acquire);
        return slots ? slots + offset : nullptr;
    }

    // A slot already handed out; called with the lock held.
    Slot& usedSlot(uint64_t index) {
        unsigned chunk = 0;
        uint64_t offset = 0;
        locate(index, chunk, offset);
        return owned_[chunk][offset];
    }

    const Slot* matching(Id id, TypeTag type) const {
        if (id <= 0 || (static_cast<Bits>(id) & kMostSlots) == 0) {
            return nullptr;
        }
        const Slot* slot = slotAt(slotIndex(id));
        if (!slot) {
            return nullptr;
        }
        const auto generation = static_cast<uint32_t>(static_cast<Bits>(id) >> SlotBits);
        if (slot->state.load(std::memory_order_acquire) != (generation << 1 | 1) ||
            slot->type.load(std::memory_order_relaxed) != type) {
            return nullptr;
        }
        return slot;
    }

    // Called with the lock held.
    Slot& newSlot() {
        if (used_ >= kMostSlots) {
            throw std::bad_alloc();
        }
        unsigned chunk = 0;
        uint64_t offset = 0;
        locate(used_, chunk, offset);
        if (!owned_[chunk]) {
            owned_[chunk] = std::make_unique<Slot[]>(kFirstChunk << chunk);
            chunks_[chunk].store(owned_[chunk].get(), std::memory_order_release);
        }
        free_.reserve(used_ + 1);  // so that remove never has to allocate
        Slot& slot = owned_[chunk][offset];
        slot.state.store(FirstGeneration << 1, std::memory_order_relaxed);
        ++used_;
        return slot;
    }

    Id insert(void* object, TypeTag type, Destroy destroyer) {
        std::lock_guard lock(mutex_);
        uint64_t index = used_;
        Slot* slot = nullptr;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
            slot = &usedSlot(index);
        } else {
            slot = &newSlot();
        }
        const uint32_t generation = slot->state.load(std::memory_order_relaxed) >> 1;
        slot->object.store(object, std::memory_order_relaxed);
        slot->type.store(type, std::memory_order_relaxed);
        slot->destroy = destroyer;
        slot->state.store(generation << 1 | 1, std::memory_order_release);
        ++live_;
        return idOf(index, generation);
    }

    // Called with the lock held: the slot's handle stops resolving, and the
    // slot either moves to its next generation or, with none left, retires.
    void retire(Slot& slot, uint64_t index) {
        const uint32_t generation = slot.state.load(std::memory_order_relaxed) >> 1;
        slot.type.store(nullptr, std::memory_order_relaxed);
        --live_;
        if (generation == kLastGeneration) {
            slot.state.store(generation << 1, std::memory_order_release);
            return;
        }
        slot.state.store((generation + 1) << 1, std::memory_order_release);
        free_.push_back(static_cast<uint32_t>(index));
    }

    mutable std::mutex mutex_;
    std::atomic<Slot*> chunks_[kChunks] = {};
    std::unique_ptr<Slot[]> owned_[kChunks];
    std::vector<uint32_t> free_;
    uint64_t used_ = 0;
    size_t live_ = 0;
};

// Font processors and the MUS maps: positive 32-bit ids, the first ones 1,
// 2, 3 ... Up to 2^22 - 1 objects live at once, each slot good for 512
// objects, so about 2^31 can be made in the life of a process.
using IdHandles = HandleTable<int32_t, 22, 0>;

// Content buffers: pointer-wide handles with 32 bits of slot and 31 of
// generation, whose supply no process exhausts.
static_assert(sizeof(intptr_t) == 8, "content-buffer handles carry 63 bits");
using PointerHandles = HandleTable<intptr_t, 32, 1>;

}  // namespace pdfbytes::util
