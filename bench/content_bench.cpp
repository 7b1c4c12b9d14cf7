// The content buffer against std::string on the host's typical load (many
// small appends), and the literal-string encoder against memcpy.
//
// ratio: BM_AppendBytes | BM_StdStringAppend | 0.8 | std::string::append
// ratio: BM_ExportAppend | BM_StdStringAppend | - | std::string::append
// ratio: BM_MkPdfString/*/* | BM_Memcpy | - | memcpy
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "content/content_buffer.h"
#include "content/pdf_string.h"
#include "frame/content_handles.h"
#include "pdfbytes.h"

namespace {

constexpr size_t kPieceSize = 16;
constexpr size_t kPieces = 4096;  // distinct pieces, cycled
// One iteration appends 160,000,000 bytes, 10,000,000 pieces of 16.
constexpr int64_t kAppends = 10'000'000;
constexpr int32_t kQuantum = 64 * 1024;

// Built on the first call and then shared. The fixed seed gives the append benchmarks the same
// 65,536 bytes in every run, and each benchmark calls this before its timed loop, so filling them
// is not measured.
const std::vector<uint8_t>& pieceBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::mt19937 random(1);
        std::vector<uint8_t> out(kPieceSize * kPieces);
        for (auto& b : out) {
            b = static_cast<uint8_t>(random());
        }
        return out;
    }();
    return bytes;
}

// Counts one append as one item and only payload bytes as processed, so the rates of the append
// benchmarks compare directly.
void setAppendCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kAppends);
    state.SetBytesProcessed(state.iterations() * kAppends * static_cast<int64_t>(kPieceSize));
}

void BM_AppendBytes(benchmark::State& state) {
    const uint8_t* pieces = pieceBytes().data();
    for (auto _ : state) {
        // Constructed inside the timed loop: each iteration grows a new buffer from the start, and
        // its destruction is timed too.
        pdfbytes::content::ContentBuffer buffer(kQuantum);
        for (int64_t i = 0; i < kAppends; ++i) {
            // Wraps after the last distinct piece: i = 4097 gives piece 1, at byte offset 16.
            const uint8_t* piece = pieces + (i % kPieces) * kPieceSize;
            benchmark::DoNotOptimize(
                pdfbytes::content::appendBytes(buffer, std::span(piece, kPieceSize)));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    setAppendCounters(state);
}

void BM_StdStringAppend(benchmark::State& state) {
    const char* pieces = reinterpret_cast<const char*>(pieceBytes().data());
    for (auto _ : state) {
        // No reserve call, so the string's reallocations and copies while growing are part of the
        // reference time, as growth is for the content buffer.
        std::string buffer;
        for (int64_t i = 0; i < kAppends; ++i) {
            buffer.append(pieces + (i % kPieces) * kPieceSize, kPieceSize);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    setAppendCounters(state);
}

// Through the export, as the host calls it: the handle lookup included.
void BM_ExportAppend(benchmark::State& state) {
    const uint8_t* pieces = pieceBytes().data();
    for (auto _ : state) {
        // Setup and deallocation fall inside the timing, but are spread over ten million appends.
        intptr_t handle = _zuFSO_setup(kQuantum);
        for (int64_t i = 0; i < kAppends; ++i) {
            benchmark::DoNotOptimize(
                _zuFSO_Append(handle, pieces + (i % kPieces) * kPieceSize, kPieceSize));
        }
        _zuFSO_Deallocate(handle);
    }
    setAppendCounters(state);
}

// The handle table's share of the export: a lookup before every append.
void BM_LookupAndAppend(benchmark::State& state) {
    const uint8_t* pieces = pieceBytes().data();
    auto& handles = pdfbytes::frame::ContentHandles::shared();
    for (auto _ : state) {
        // The table takes ownership of the buffer, so from here on the benchmark reaches it only
        // through the handle, until remove at the end of the iteration.
        intptr_t handle = handles.add(std::make_unique<pdfbytes::content::ContentBuffer>(kQuantum));
        for (int64_t i = 0; i < kAppends; ++i) {
            // Makes the compiler treat the handle as possibly changed, so the lookup cannot be
            // moved out of the loop and done just once.
            benchmark::DoNotOptimize(handle);
            const uint8_t* piece = pieces + (i % kPieces) * kPieceSize;
            benchmark::DoNotOptimize(pdfbytes::content::appendBytes(*handles.find(handle),
                                                                    std::span(piece, kPieceSize)));
        }
        handles.remove(handle);
    }
    setAppendCounters(state);
}

// 67,108,864 bytes, a multiple of 8, which the filling loop in randomBytes relies on: its last
// 8-byte copy ends exactly at the end of the vector.
constexpr size_t kStringBytes = 64 << 20;

const std::vector<uint8_t>& randomBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::mt19937_64 random(2);
        std::vector<uint8_t> out(kStringBytes);
        for (size_t i = 0; i < out.size(); i += 8) {
            uint64_t value = random();
            std::memcpy(out.data() + i, &value, 8);
        }
        return out;
    }();
    return bytes;
}

// The first argument chooses whether a table is passed or null, the second which line end is
// passed. The output buffer and the table are made once, before timing, so later iterations get
// the table as earlier ones left it.
void BM_MkPdfString(benchmark::State& state) {
    const auto& source = randomBytes();
    // Two output bytes for every source byte, 134,217,728 in all.
    std::vector<uint8_t> out(2 * source.size());
    std::string table(256, ' ');
    uint8_t* usedTable = state.range(0) ? reinterpret_cast<uint8_t*>(table.data()) : nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pdfbytes::content::escapePdfString(
            source, state.range(1) ? "\r\n" : "", out.data(), usedTable));
        // Makes the compiler assume that memory is read here, so the writes to the output count as
        // used.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

// Copies the same source as BM_MkPdfString and also counts source bytes, so the two throughputs
// share one base.
void BM_Memcpy(benchmark::State& state) {
    const auto& source = randomBytes();
    std::vector<uint8_t> out(source.size());
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

BENCHMARK(BM_AppendBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupAndAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAppend)->Unit(benchmark::kMillisecond);
// Three of the four combinations run; a line end without a table is left out.
BENCHMARK(BM_MkPdfString)
    ->ArgNames({"table", "lineEnd"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
