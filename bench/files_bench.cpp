// The file exports on large inputs (64 MiB by default), random and text-like.
// The inputs are made once in PDFBYTES_BENCH_DIR (default
// /tmp/pdfbytes-bench-files) so that bench/files_ratios.py can time the standard
// tools on the very same files.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pdfbytes.h"

namespace {

std::string benchDir() {
    const char* dir = std::getenv("PDFBYTES_BENCH_DIR");
    return dir && *dir ? dir : "/tmp/pdfbytes-bench-files";
}

size_t inputSize() {
    const char* mib = std::getenv("PDFBYTES_BENCH_MIB");
    return static_cast<size_t>(mib && *mib ? std::atoi(mib) : 64) * 1024 * 1024;
}

std::vector<uint8_t> makeData(bool random, size_t size) {
    std::mt19937_64 generator(42);
    std::vector<uint8_t> bytes;
    bytes.reserve(size + 16);
    static const char* const words[] = {"BT ",  "/F1 ", "12 ", "Tf ", "(Total) ", "Tj ",     "ET\n",
                                        "0.5 ", "re ",  "f\n", "q ",  "Q\n",      "100.25 ", "cm "};
    while (bytes.size() < size) {
        if (random) {
            uint64_t v = generator();
            for (int i = 0; i < 8; ++i) {
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        } else {
            std::string word = words[generator() % std::size(words)];
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
    }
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
    static std::string ready[2];
    std::string& path = ready[kind == "random"];
    if (!path.empty()) {
        return path;
    }
    std::string dir = benchDir();
    std::filesystem::create_directories(dir);
    std::string base = dir + "/" + kind;
    std::error_code ignored;
    if (std::filesystem::file_size(base + ".bin", ignored) != inputSize() ||
        !std::filesystem::exists(base + ".z") || !std::filesystem::exists(base + ".b64")) {
        auto data = makeData(kind == "random", inputSize());
        writeBytes(base + ".bin", data);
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
    path = base;
    return path;
}

void setBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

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

}  // namespace
