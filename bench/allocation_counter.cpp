/*
 * Replaces the global operator new and delete so that a program linking this code keeps a running
 * total of requested bytes and its highest value. The new forms go through allocate and the delete
 * forms through release, which must agree on the header in front of each pointer. Headers are left
 * out of both counters.
 */
#include "allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace pdfbytes::bench {

std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

}  // namespace pdfbytes::bench

namespace {

using pdfbytes::bench::liveBytes;
using pdfbytes::bench::peakBytes;

// The size is kept in a header so that delete can take it back.
constexpr size_t kHeader = alignof(std::max_align_t);

void* allocate(size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) {
        throw std::bad_alloc();
    }
    *static_cast<size_t*>(block) = size;
    int64_t live = liveBytes += static_cast<int64_t>(size);
    int64_t peak = peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once this thread's total is stored or
    // another thread has stored one at least as large.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) {
    if (!pointer) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    liveBytes -= static_cast<int64_t>(*static_cast<size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void operator delete(void* pointer) noexcept {
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    release(pointer);
}
