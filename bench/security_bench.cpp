// MD5File, encryptFile and encryptFileAES beside the standard tools on the
// same 64 MiB inputs (random and compressible), in one run, plus the
// in-memory primitives.
//
// ratio: BM_MD5File/* | BM_md5sum/* | 1.0 | md5sum
// ratio: BM_encryptFile/* | BM_opensslRc4/* | 0.9 | openssl enc -rc4
// ratio: BM_encryptFileAES/* | BM_opensslAes256/* | 0.9 | openssl enc -aes-256-cbc
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "run_tool.h"
#include "security/md5.h"
#include "security/rc4.h"

namespace {

using pdfbytes::bench::runTool;

// 64 << 20 is 67,108,864, the number spelled out after /Length in kStreamHeader. The two must
// change together, or the header no longer tells the true length of the data behind it.
constexpr size_t kInputSize = size_t{64} << 20;
// These 41 bytes stand before the data in the inputs of encryptFile and encryptFileAES, while
// openssl reads the bare data. Beside 64 MiB the difference is too small to show in a ratio.
const std::string kStreamHeader = "7 0 obj\r\n<< /Length 67108864 >>\r\nstream\r\n";
// The same 16 bytes as kRc4KeyHex, which is their hexadecimal spelling because openssl takes -K as
// hex digits. Change both or neither.
const uint8_t kFileKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const char* const kRc4KeyHex = "0102030405060708090a0b0c0d0e0f10";

// A variable that is set but empty counts as unset, so the files never land in the root directory
// by way of an empty prefix. Creating a directory that already exists is no error; a real failure
// throws.
std::string benchDir() {
    const char* dir = std::getenv("PDFBYTES_BENCH_DIR");
    std::string path = dir && *dir ? dir : "/tmp/pdfbytes-bench";
    std::filesystem::create_directories(path);
    return path;
}

// The seed is fixed and the standard defines the output of mt19937, so the inputs are the same
// bytes from run to run and timings can be compared.
std::vector<uint8_t> inputData(bool compressible) {
    std::vector<uint8_t> data(kInputSize);
    std::mt19937 generator(64);
    if (compressible) {
        // Text-like: words from a small vocabulary, as report content is.
        static const char* const words[] = {"total ",   "amount ",    "0.00 ",   "Q\r\n",
                                            "BT ",      "ET\n",       "region ", "north ",
                                            "12 0 Td ", "(Sales) Tj "};
        size_t at = 0;
        while (at < data.size()) {
            // The 10 must stay the number of entries in `words`.
            const char* w = words[generator() % 10];
            // The size test cuts the last word where the buffer ends, so the text has exactly
            // kInputSize bytes, as the header promises.
            for (; *w && at < data.size(); ++w) {
                data[at++] = static_cast<uint8_t>(*w);
            }
        }
    } else {
        for (auto& b : data) {
            // One 32-bit draw per byte, of which the low eight bits are kept.
            b = static_cast<uint8_t>(generator());
        }
    }
    return data;
}

// The index is the benchmark argument: 0 picks random, 1 compressible. labelInput reads the
// argument the same way, so the order must agree in both places.
struct Inputs {
    std::string plain[2];   // [random, compressible]: the data alone
    std::string stream[2];  // the same data after a stream object header
};

// The first call writes four files of about 64 MiB and later calls return the same paths.
// Benchmarks call it ahead of their loops, which keeps this work out of the timings.
const Inputs& inputs() {
    static const Inputs made = [] {
        Inputs in;
        std::string dir = benchDir();
        for (int kind = 0; kind < 2; ++kind) {
            auto data = inputData(kind == 1);
            std::string name = kind == 1 ? "compressible" : "random";
            in.plain[kind] = dir + "/" + name + ".bin";
            in.stream[kind] = dir + "/" + name + ".stream";
            // The unnamed stream is destroyed at the end of the statement, which flushes and
            // closes the file. The named one below closes at the end of the loop body, so all
            // files are complete before a benchmark opens them.
            std::ofstream(in.plain[kind], std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()),
                       static_cast<std::streamsize>(data.size()));
            std::ofstream stream(in.stream[kind], std::ios::binary);
            stream << kStreamHeader;
            stream.write(reinterpret_cast<const char*>(data.data()),
                         static_cast<std::streamsize>(data.size()));
        }
        return in;
    }();
    return made;
}

// Called after the loop, when the iteration count is final. It counts kInputSize per iteration for
// both sides and leaves the 41 header bytes out, so the throughputs share one base.
void labelInput(benchmark::State& state) {
    state.SetLabel(state.range(0) == 1 ? "compressible" : "random");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInputSize));
}

void BM_MD5File(benchmark::State& state) {
    const auto& path = inputs().plain[state.range(0)];
    uint8_t digest[16];
    for (auto _ : state) {
        if (MD5File(path.c_str(), digest) != 1) {
            state.SkipWithError("MD5File failed");
        }
        benchmark::DoNotOptimize(digest);
    }
    labelInput(state);
}

void BM_md5sum(benchmark::State& state) {
    const auto& path = inputs().plain[state.range(0)];
    for (auto _ : state) {
        // The time includes starting the process and waiting for its end, a fixed cost that 64 MiB
        // of input keeps small.
        if (!runTool({"md5sum", path})) {
            state.SkipWithError("md5sum failed");
        }
    }
    labelInput(state);
}

void BM_encryptFile(benchmark::State& state) {
    const auto& path = inputs().stream[state.range(0)];
    std::string out = benchDir() + "/encrypted.out";
    for (auto _ : state) {
        // 7 and 0 repeat the object and generation numbers of kStreamHeader, and 16 is the size of
        // kFileKey in bytes.
        encryptFile(path.c_str(), out.c_str(), 7, 0, kFileKey, 0, 0, 16);
    }
    labelInput(state);
}

void BM_opensslRc4(benchmark::State& state) {
    const auto& path = inputs().plain[state.range(0)];
    std::string out = benchDir() + "/openssl.out";
    for (auto _ : state) {
        // OpenSSL 3 keeps RC4 in its legacy provider. Naming a provider stops the default one from
        // loading by itself, so both are listed. With -K the key is used as given and no time goes
        // into deriving one from a password.
        if (!runTool({"openssl", "enc", "-rc4", "-provider", "legacy", "-provider", "default",
                      "-nosalt", "-K", kRc4KeyHex, "-in", path, "-out", out})) {
            state.SkipWithError("openssl failed");
        }
    }
    labelInput(state);
}

// The bytes 1 to 32, spelled again in hex below for openssl (32 is 20 there); the two must stay
// equal.
const uint8_t kAes256Key[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const char* const kAes256KeyHex =
    "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20";

void BM_encryptFileAES(benchmark::State& state) {
    const auto& path = inputs().stream[state.range(0)];
    std::string out = benchDir() + "/encrypted-aes.out";
    for (auto _ : state) {
        if (encryptFileAES(path.c_str(), out.c_str(), 7, 0, kAes256Key, 6, nullptr) != 1) {
            state.SkipWithError("encryptFileAES failed");
        }
    }
    labelInput(state);
}

// The same cipher, key size, mode and padding from the command line; the
// vector is given, as ours is drawn once per file.
void BM_opensslAes256(benchmark::State& state) {
    const auto& path = inputs().plain[state.range(0)];
    std::string out = benchDir() + "/openssl-aes.out";
    for (auto _ : state) {
        // The input is a whole number of 16-byte blocks, 67,108,864 / 16 = 4,194,304, so the
        // padding adds one full block to the output.
        if (!runTool({"openssl", "enc", "-aes-256-cbc", "-K", kAes256KeyHex, "-iv",
                      "000102030405060708090a0b0c0d0e0f", "-in", path, "-out", out})) {
            state.SkipWithError("openssl failed");
        }
    }
    labelInput(state);
}

// The primitives alone, on data already in memory.
void BM_MD5Memory(benchmark::State& state) {
    std::vector<uint8_t> data(size_t{1} << 20, 0x5a);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pdfbytes::security::md5(data));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_RC4Memory(benchmark::State& state) {
    std::vector<uint8_t> data(size_t{1} << 20, 0x5a);
    // The key is set up once, outside the loop, so the figure is for the cipher alone. State and
    // data carry over from pass to pass; that is harmless here, as the work of RC4 does not depend
    // on the bytes it encrypts.
    pdfbytes::security::Rc4State rc4;
    pdfbytes::security::rc4Init(rc4, kFileKey);
    for (auto _ : state) {
        pdfbytes::security::rc4CryptInPlace(rc4, data);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

}  // namespace

// Wall-clock time is needed because the tools work in a child process, whose CPU time is not
// counted as ours. The in-process exports use the same clock so that the ratios compare like with
// like.
BENCHMARK(BM_MD5File)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_md5sum)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_encryptFile)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_opensslRc4)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_encryptFileAES)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_opensslAes256)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MD5Memory);
BENCHMARK(BM_RC4Memory);
