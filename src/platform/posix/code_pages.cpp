// MultiByteToWideChar for the Linux layer: the code pages the library's
// callers name, with Windows' results, its flags rule and its output rule.
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>

#include "platform/platform.h"
#include "platform/posix/code_page_tables.h"

namespace pdfbytes::platform {

namespace {

using namespace codepages;

constexpr uint32_t kAnsiCodePage = 0;  // the process ANSI code page, 1252 here
constexpr uint32_t kProcessAnsi = 1252;
constexpr uint32_t kSymbol = 42;
constexpr uint32_t kUtf8 = 65001;
constexpr uint32_t kJohab = 1361;

constexpr uint32_t kSingleBytePages[] = {42,   874,  1250, 1251, 1252, 1253,
                                         1254, 1255, 1256, 1257, 1258};
constexpr uint32_t kDoubleBytePages[] = {932, 936, 949, 950, kJohab};

// A table made on first use and kept for the life of the process. Once it
// is there, finding it is one atomic load.
template <typename Table>
class LazyTable {
  public:
    template <typename Build>
    const Table* get(Build build) {
        if (const Table* ready = ready_.load(std::memory_order_acquire)) {
            return ready;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (!tried_) {
            tried_ = true;
            auto table = std::make_unique<Table>();
            if (build(*table)) {
                table_ = std::move(table);
                ready_.store(table_.get(), std::memory_order_release);
            }
        }
        return table_.get();
    }

  private:
    std::atomic<const Table*> ready_{nullptr};
    std::mutex mutex_;
    bool tried_ = false;
    std::unique_ptr<Table> table_;
};

template <size_t N>
int slotOf(const uint32_t (&pages)[N], uint32_t codePage) {
    for (size_t i = 0; i < N; ++i) {
        if (pages[i] == codePage) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Code pages 42 and 65001 take no flag at all; the others take
// MB_PRECOMPOSED, which changes nothing for the bytes of these pages (Windows
// composes nothing either). The other flags are not provided.
bool flagsAllowed(uint32_t codePage, uint32_t flags) {
    if (codePage == kSymbol || codePage == kUtf8) {
        return flags == 0;
    }
    return flags == 0 || flags == kPrecomposed;
}

// False when the code page is not one we provide or its table cannot be had.
bool decode(uint32_t codePage, std::span<const char> bytes, UnitSink& sink) {
    if (codePage == kUtf8) {
        decodeUtf8(bytes, sink);
        return true;
    }
    if (const SingleByteTable* table = singleByteTable(codePage)) {
        decodeSingleByte(*table, bytes, sink);
        return true;
    }
    if (const DoubleByteTable* table = doubleByteTable(codePage)) {
        decodeDoubleByte(*table, bytes, sink);
        return true;
    }
    return false;
}

}  // namespace

namespace codepages {

const SingleByteTable* singleByteTable(uint32_t codePage) {
    static LazyTable<SingleByteTable> tables[std::size(kSingleBytePages)];
    int slot = slotOf(kSingleBytePages, codePage);
    if (slot < 0) {
        return nullptr;
    }
    return tables[slot].get(
        [&](SingleByteTable& table) { return buildSingleByteTable(codePage, table); });
}

const DoubleByteTable* doubleByteTable(uint32_t codePage) {
    static LazyTable<DoubleByteTable> tables[std::size(kDoubleBytePages)];
    int slot = slotOf(kDoubleBytePages, codePage);
    if (slot < 0) {
        return nullptr;
    }
    return tables[slot].get([&](DoubleByteTable& table) {
        return codePage == kJohab ? buildJohabTable(table)
                                  : buildIcuDoubleByteTable(codePage, table);
    });
}

}  // namespace codepages

// As on Windows: empty input fails; an empty output asks for the number of
// units; an output too small for the whole text fails.
int multiByteToWideChar(uint32_t codePage, uint32_t flags, std::span<const char> bytes,
                        std::span<char16_t> out) {
    if (codePage == kAnsiCodePage) {
        codePage = kProcessAnsi;
    }
    if (!flagsAllowed(codePage, flags) || bytes.empty() || bytes.size() > INT_MAX ||
        out.size() > INT_MAX) {
        return 0;
    }
    UnitSink sink(out);
    if (!decode(codePage, bytes, sink)) {
        return 0;
    }
    if (!out.empty() && sink.count() > out.size()) {
        return 0;
    }
    return sink.count() > INT_MAX ? 0 : static_cast<int>(sink.count());
}

}  // namespace pdfbytes::platform
