// The file exports on large inputs (64 MiB by default), random and text-like,
// each beside its peers on the very same files in the same run: zlib in one
// call, the standard tools, and for zipFile the limit of its job, a bare loop
// making the same zlib calls over the same bytes. The inputs are made once in
// PDFBYTES_BENCH_DIR (default /tmp/pdfbytes-bench-files).
//
// ratio: BM_zipFile/* | BM_zlibSyncFlushLoop/* | 0.95 | bare zlib loop, same calls (limit)
// ratio: BM_zipFile/* | BM_zlibCompressOneCall/* | 0.9 pinned | zlib -6 in one call
// ratio: BM_zipFile/* | BM_gzip/* | 1.0 pinned | gzip -6
// ratio: BM_unzipFile/* | BM_zlibUncompressOneCall/* | 0.9 | zlib inflate in one call
// ratio: BM_base64/* | BM_coreutilsBase64/* | 1.5 | base64 -w 72
// ratio: BM_esab64/* | BM_coreutilsBase64Decode/* | 1.5 | base64 -d
// ratio: BM_HEXFile/* | BM_xxd/* | 5.0 | xxd -p
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "run_tool.h"

namespace {

using pdfbytes::bench::runTool;

// A variable that is set but empty counts as unset.
std::string benchDir() {
    const char* dir = std::getenv("PDFBYTES_BENCH_DIR");
    return dir && *dir ? dir : "/tmp/pdfbytes-bench-files";
}

// The variable is a count of MiB: "8" gives 8 * 1024 * 1024 = 8,388,608 bytes.
size_t inputSize() {
    const char* mib = std::getenv("PDFBYTES_BENCH_MIB");
    return static_cast<size_t>(mib && *mib ? std::atoi(mib) : 64) * 1024 * 1024;
}

// The fixed seed makes the data depend on the kind and size alone, so inputs made in different
// runs are the same.
std::vector<uint8_t> makeData(bool random, size_t size) {
    std::mt19937_64 generator(42);
    std::vector<uint8_t> bytes;
    // The loop below can pass the size by up to 7 bytes, since it adds at most 8 at a time (a
    // random value, or "(Total) "). The spare 16 keep that from forcing a reallocation.
    bytes.reserve(size + 16);
    static const char* const words[] = {"BT ",  "/F1 ", "12 ", "Tf ", "(Total) ", "Tj ",     "ET\n",
                                        "0.5 ", "re ",  "f\n", "q ",  "Q\n",      "100.25 ", "cm "};
    while (bytes.size() < size) {
        if (random) {
            uint64_t v = generator();
            for (int i = 0; i < 8; ++i) {
                // Lowest byte first, whatever the byte order of the machine.
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        } else {
            std::string word = words[generator() % std::size(words)];
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
    }
    // Cuts off what the last step added beyond the size, possibly in the middle of a word.
    bytes.resize(size);
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// <kind>.bin, its zlib stream at level 6 in one call (<kind>.z) and its
// base64 text in lines of 72 (<kind>.b64).
const std::string& inputFile(const std::string& kind) {
    // Slot 1 is for "random" and slot 0 for any other kind, so a third kind would need a slot of
    // its own. An empty string means the files haven't been checked yet in this process.
    static std::string ready[2];
    std::string& path = ready[kind == "random"];
    if (!path.empty()) {
        return path;
    }
    std::string dir = benchDir();
    std::filesystem::create_directories(dir);
    std::string base = dir + "/" + kind;
    // With an error code file_size doesn't throw: for a missing file it returns the largest value,
    // which differs from the wanted size and so leads to making the files.
    std::error_code ignored;
    // Files from an earlier run are reused when the .bin has the right size and the other two
    // exist. Their content isn't compared, so after a change to makeData() the directory has to be
    // emptied by hand.
    if (std::filesystem::file_size(base + ".bin", ignored) != inputSize() ||
        !std::filesystem::exists(base + ".z") || !std::filesystem::exists(base + ".b64")) {
        auto data = makeData(kind == "random", inputSize());
        writeBytes(base + ".bin", data);
        // The size goes in as the room available, here zlib's upper bound for this input, and
        // comes back as the length written, to which the vector is then cut.
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::vector<uint8_t> stream(size);
        compress2(stream.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
        stream.resize(size);
        writeBytes(base + ".z", stream);
        // The base64 text as coreutils writes it (line feeds only), so that
        // its decoder can take the same file.
        base64((base + ".bin").c_str(), (base + ".b64").c_str());
        std::ifstream in(base + ".b64", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::erase(text, '\r');
        writeBytes(base + ".b64", std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Set last, so a call that throws on the way leaves the slot empty and the next call tries
    // again.
    path = base;
    return path;
}

// Takes the size from the file system, and throws if the file isn't there.
void setBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

// As in the other benchmarks here, inputFile() runs before the loop so that making the inputs
// isn't timed. Each iteration writes to the same output path.
void BM_zipFile(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/zip.out";
    for (auto _ : state) {
        int32_t length = 0;
        benchmark::DoNotOptimize(
            zipFile((base + ".bin").c_str(), out.c_str(), "FlateDecode", &length));
    }
    setBytes(state, base + ".bin");
}

void BM_unzipFile(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/unzip.out";
    for (auto _ : state) {
        benchmark::DoNotOptimize(unzipFile((base + ".z").c_str(), out.c_str()));
    }
    // The rate counts uncompressed bytes. The output file has that size, but it exists only once
    // the loop has run.
    setBytes(state, out);
}

void BM_base64(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/base64.out";
    for (auto _ : state) {
        benchmark::DoNotOptimize(base64((base + ".bin").c_str(), out.c_str()));
    }
    setBytes(state, base + ".bin");
}

void BM_esab64(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/esab64.out";
    for (auto _ : state) {
        benchmark::DoNotOptimize(esab64((base + ".b64").c_str(), out.c_str()));
    }
    // Counts the decoded bytes, not the longer base64 text that is read.
    setBytes(state, base + ".bin");
}

void BM_HEXFile(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/hex.out";
    for (auto _ : state) {
        benchmark::DoNotOptimize(HEXFile((base + ".bin").c_str(), out.c_str(), 30));
    }
    setBytes(state, base + ".bin");
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool sameFile(const std::string& a, const std::string& b) {
    return readBytes(a) == readBytes(b);
}

// The limit of zipFile's job: the zlib calls that the output's bytes pin
// (4096-byte chunks, each closed with a sync flush into 4096-byte areas, the
// last one finishing the stream) with nothing around them but stdio.
bool zlibSyncFlushLoop(const std::string& input, const std::string& output) {
    FILE* in = std::fopen(input.c_str(), "rb");
    FILE* out = std::fopen(output.c_str(), "wb");
    bool ok = in && out;
    // Zeroed so that zlib uses its own allocator, and so that deflateEnd below merely returns an
    // error if deflateInit was never reached.
    z_stream zlib{};
    ok = ok && deflateInit(&zlib, Z_DEFAULT_COMPRESSION) == Z_OK;
    // Bytes still to be read. The loop must know that a chunk is the last one before compressing
    // it: with 10,000 bytes the chunks are 4096, 4096 and 1808, left goes 5904, 1808, 0, and the
    // third is finished with Z_FINISH.
    uint64_t left = std::filesystem::file_size(input);
    unsigned char chunk[4096];
    unsigned char area[4096];
    // These 8 bytes come before the compressed data because the result is compared with zipFile's
    // output byte for byte.
    ok = ok && std::fwrite("stream\r\n", 1, 8, out) == 8;
    for (bool last = false; ok && !last;) {
        size_t length = std::fread(chunk, 1, sizeof chunk, in);
        left -= length;
        last = left == 0;
        zlib.next_in = chunk;
        zlib.avail_in = static_cast<uInt>(length);
        // A full area means that zlib may hold more output, so deflate is called again with the
        // same flush mode. An area with room left ends the chunk.
        do {
            zlib.next_out = area;
            zlib.avail_out = sizeof area;
            deflate(&zlib, last ? Z_FINISH : Z_SYNC_FLUSH);
            size_t made = sizeof area - zlib.avail_out;
            ok = std::fwrite(area, 1, made, out) == made;
        } while (ok && zlib.avail_out == 0);
    }
    deflateEnd(&zlib);
    if (in) {
        std::fclose(in);
    }
    // Closing flushes what stdio still holds, so its result counts as well. It stands before ok so
    // that the file is closed after a failure too.
    return out && std::fclose(out) == 0 && ok;
}

void BM_zlibSyncFlushLoop(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/limit.out";
    for (auto _ : state) {
        if (!zlibSyncFlushLoop(base + ".bin", out)) {
            state.SkipWithError("the zlib loop failed");
            return;
        }
    }
    // The limit only counts if it made zipFile's very bytes.
    std::string ours = benchDir() + "/zip.check";
    int32_t length = 0;
    zipFile((base + ".bin").c_str(), ours.c_str(), "FlateDecode", &length);
    // Compares the file left by the last iteration, outside the timed loop.
    if (!sameFile(ours, out)) {
        state.SkipWithError("the zlib loop's output differs from zipFile's");
    }
    setBytes(state, base + ".bin");
}

// zlib's best case for the same data: one call, the whole input in memory.
void BM_zlibCompressOneCall(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/compress.out";
    // Reading and writing the files is timed along with the compression, since zipFile also goes
    // from file to file.
    for (auto _ : state) {
        auto data = readBytes(base + ".bin");
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::vector<uint8_t> stream(size);
        compress2(stream.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
        stream.resize(size);
        writeBytes(out, stream);
    }
    setBytes(state, base + ".bin");
}

void BM_zlibUncompressOneCall(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    std::string out = benchDir() + "/uncompress.out";
    for (auto _ : state) {
        auto stream = readBytes(base + ".z");
        // A one-call inflate needs the full output size beforehand; inputFile() made the .bin with
        // exactly this size.
        std::vector<uint8_t> data(inputSize());
        uLongf size = static_cast<uLongf>(data.size());
        uncompress(data.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
        writeBytes(out, data);
    }
    setBytes(state, base + ".bin");
}

// Each iteration runs the tool afresh, so its start-up is part of the time. The input path serves
// only for the byte rate; the tool gets its own path through argv.
void runToolLoop(benchmark::State& state, const std::vector<std::string>& argv,
                 const std::string& input) {
    std::string out = benchDir() + "/tool.out";
    for (auto _ : state) {
        if (!runTool(argv, out)) {
            state.SkipWithError((argv[0] + " failed").c_str());
            return;
        }
    }
    setBytes(state, input);
}

void BM_gzip(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    // With -c gzip writes to standard output and keeps the .bin, which the other benchmarks still
    // need.
    runToolLoop(state, {"gzip", "-6", "-c", base + ".bin"}, base + ".bin");
}

void BM_coreutilsBase64(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    runToolLoop(state, {"base64", "-w", "72", base + ".bin"}, base + ".bin");
}

void BM_coreutilsBase64Decode(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    // Reads the base64 text but reports the decoded size, as BM_esab64 does, so the two rates
    // compare.
    runToolLoop(state, {"base64", "-d", base + ".b64"}, base + ".bin");
}

void BM_xxd(benchmark::State& state, const std::string& kind) {
    const std::string& base = inputFile(kind);
    runToolLoop(state, {"xxd", "-p", base + ".bin"}, base + ".bin");
}

// The kind is both the suffix of the benchmark's name and, as a string, the argument for
// inputFile(). Real time is used because the CPU time of this process would leave out the work of
// the tools it starts.
#define FILE_BENCH(function, kind)                        \
    BENCHMARK_CAPTURE(function, kind, std::string(#kind)) \
        ->Unit(benchmark::kMillisecond)                   \
        ->UseRealTime()                                   \
        ->MinTime(1.0)

FILE_BENCH(BM_zipFile, random);
FILE_BENCH(BM_zipFile, text);
FILE_BENCH(BM_unzipFile, random);
FILE_BENCH(BM_unzipFile, text);
FILE_BENCH(BM_base64, random);
FILE_BENCH(BM_base64, text);
FILE_BENCH(BM_esab64, random);
FILE_BENCH(BM_esab64, text);
FILE_BENCH(BM_HEXFile, random);
FILE_BENCH(BM_HEXFile, text);
FILE_BENCH(BM_zlibSyncFlushLoop, random);
FILE_BENCH(BM_zlibSyncFlushLoop, text);
FILE_BENCH(BM_zlibCompressOneCall, random);
FILE_BENCH(BM_zlibCompressOneCall, text);
FILE_BENCH(BM_gzip, random);
FILE_BENCH(BM_gzip, text);
FILE_BENCH(BM_zlibUncompressOneCall, random);
FILE_BENCH(BM_zlibUncompressOneCall, text);
FILE_BENCH(BM_coreutilsBase64, random);
FILE_BENCH(BM_coreutilsBase64, text);
FILE_BENCH(BM_coreutilsBase64Decode, random);
FILE_BENCH(BM_coreutilsBase64Decode, text);
FILE_BENCH(BM_xxd, random);
FILE_BENCH(BM_xxd, text);

}  // namespace
