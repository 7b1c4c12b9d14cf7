// dobmp on large pictures beside what bounds it: for a 24-bit BMP the bare
// zlib calls of the stream data over the same RGB samples (the ratio should
// stay within 1.15); for an RGBA PNG of photo-like content (gradients and
// noise) dobmp with its soft mask then compressed by zipFile, as a host
// embeds it, against Pillow decoding it and compressing the colour plane at
// dobmp's level (9) and the alpha plane at zipFile's (6). Peak resident
// memory of one dobmp call on a 16000 × 12000 BMP beside a 1000 × 1000 one
// shows that bitmaps are streamed. Pictures live in PDFBYTES_BENCH_DIR.
//
// ratio: BM_dobmp_bmp24 | BM_bare_zlib_rgb24 | 0.87 | bare zlib calls, same RGB (limit, 1.15x)
// ratio: BM_dobmp_png_rgba | BM_pillow_png_rgba | 1.0 | Pillow decode + zlib planes (photo-like)
// ratio: BM_dobmp_bmp24 | BM_img2pdf_bmp24 | - | img2pdf to a whole PDF (its pixels checked)
// ratio: BM_dobmp_png_rgba | BM_img2pdf_png_rgba | - | img2pdf to a whole PDF (its pixels checked)
// memory: BM_dobmp_peak_memory | 4096 | dobmp, 1000 x 1000 vs 16000 x 12000 24-bit BMP
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdfbytes.h"

namespace {

std::string benchDir() {
    const char* dir = std::getenv("PDFBYTES_BENCH_DIR");
    std::string path = dir && *dir ? dir : "/tmp/pdfbytes-bench-images";
    std::filesystem::create_directories(path);
    return path;
}

uint8_t sample(int x, int y, int c) {
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 3 + c * 50);
    return static_cast<uint8_t>((x + y) % 37 == 0 ? (v * 2654435761u) >> 24 : v);
}

void putLe(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>(v >> (8 * i)));
    }
}

// A bottom-up 24-bit BMP written row by row, so even the largest one costs
// no memory here.
std::string bitmap(int width, int height) {
    std::string path =
        benchDir() + "/bgr_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
    uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    uint64_t size = 54 + uint64_t{stride} * static_cast<uint32_t>(height);
    std::error_code ignored;
    if (std::filesystem::file_size(path, ignored) == size) {
        return path;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("BM", 2);
    putLe(out, static_cast<uint32_t>(size), 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<uint32_t>(width), 4);
    putLe(out, static_cast<uint32_t>(height), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    for (int i = 0; i < 6; ++i) {
        putLe(out, 0, 4);
    }
    std::vector<char> row(stride, 0);
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        int y = height - 1 - fileRow;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                row[static_cast<size_t>(x) * 3 + static_cast<size_t>(2 - c)] =
                    static_cast<char>(sample(x, y, c));
            }
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return path;
}

int32_t writeObject(const std::string& input, const std::string& output, int32_t maskNumber) {
    std::string mask = output + ".smask";
    return dobmp(input.c_str(), output.c_str(), 10, nullptr, nullptr, 0, 0, "", "", nullptr,
                 mask.c_str(), &maskNumber, 17, "SMask", 1);
}

// The stream data's zlib calls over RGB samples already in memory, written
// to a file as dobmp writes them.
void bareStreamData(const std::vector<uint8_t>& rgb, const std::string& output) {
    std::FILE* out = std::fopen(output.c_str(), "wb");
    z_stream stream{};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    uint8_t block[5000];
    auto call = [&](size_t at, size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(rgb.data() + at);
        stream.avail_in = static_cast<uInt>(size);
        stream.next_out = block;
        stream.avail_out = sizeof block;
        deflate(&stream, flush);
        std::fwrite(block, 1, sizeof block - stream.avail_out, out);
    };
    size_t full = rgb.size() / 3000 * 3000;
    for (size_t at = 0; at < full; at += 3000) {
        call(at, 3000, Z_SYNC_FLUSH);
    }
    call(full, rgb.size() - full, Z_FINISH);
    deflateEnd(&stream);
    std::fclose(out);
}

std::vector<uint8_t> rgbSamples(int width, int height) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                rgb.push_back(sample(x, y, c));
            }
        }
    }
    return rgb;
}

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

void BM_dobmp_bmp24(benchmark::State& state) {
    std::string input = bitmap(kWidth, kHeight);
    std::string output = benchDir() + "/bmp24.obj";
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeObject(input, output, -1));
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}

void BM_bare_zlib_rgb24(benchmark::State& state) {
    std::vector<uint8_t> rgb = rgbSamples(kWidth, kHeight);
    std::string output = benchDir() + "/bare.z";
    for (auto _ : state) {
        bareStreamData(rgb, output);
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}

std::string peerScript() {
    return std::filesystem::path(__FILE__).parent_path() / "image_object_peer.py";
}

// Smooth gradients in every plane (alpha a vignette) with noise on top, as
// a photograph with a soft edge has: neither side finds long repeats.
std::vector<uint8_t> photoLikeRgba(int width, int height) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint32_t state = 7;
    const auto noise = [&](int spread) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 24) % (2 * spread + 1) - spread;
    };
    const auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2;
            const int dy = y - height / 2;
            const int edge = static_cast<int>(
                255.0 * std::min(1.0, 1.6 - 1.6 *
                                                std::sqrt(static_cast<double>(dx) * dx +
                                                          static_cast<double>(dy) * dy) /
                                                (width / 2.0)));
            out.push_back(clamp(x * 255 / width + noise(12)));
            out.push_back(clamp(y * 255 / height + noise(12)));
            out.push_back(clamp((x + y) * 255 / (width + height) / 2 + 60 + noise(20)));
            out.push_back(clamp(edge + noise(6)));
        }
    }
    return out;
}

std::string rgbaPicture() {
    std::string path = benchDir() + "/rgba_photo_4000x3000.png";
    if (!std::filesystem::exists(path)) {
        const std::string raw = path + ".rgba";
        const std::vector<uint8_t> pixels = photoLikeRgba(4000, 3000);
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()),
                   static_cast<std::streamsize>(pixels.size()));
        std::string command =
            "/usr/bin/python3 " + peerScript() + " --make " + path + " 4000 3000 " + raw;
        const int status = std::system(command.c_str());
        std::filesystem::remove(raw);
        if (status != 0) {
            return "";
        }
    }
    return path;
}

void BM_dobmp_png_rgba(benchmark::State& state) {
    std::string input = rgbaPicture();
    std::string output = benchDir() + "/rgba.obj";
    std::string mask = output + ".smask";
    std::string packed = mask + ".z";
    for (auto _ : state) {
        int32_t length = 0;
        if (writeObject(input, output, 0) <= 0 ||
            zipFile(mask.c_str(), packed.c_str(), "FlateDecode", &length) != 1) {
            state.SkipWithError("dobmp or zipFile failed");
            return;
        }
    }
}

// Pillow's time, taken once by the script; reported as a manual time.
void BM_pillow_png_rgba(benchmark::State& state) {
    std::string input = rgbaPicture();
    std::string command =
        "/usr/bin/python3 " + peerScript() + " " + input + " " + benchDir() + "/pillow";
    double seconds = 0;
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) {
            state.SkipWithError("the Pillow peer did not run");
        }
        if (pipe) {
            pclose(pipe);
        }
        state.SetIterationTime(seconds);
    }
}

// img2pdf's time for the whole PDF, taken once by the script after it has
// checked that the image in it holds the picture's pixels.
double img2pdfSeconds(benchmark::State& state, const std::string& input) {
    std::string command = "/usr/bin/python3 " + peerScript() + " --img2pdf " + input + " " +
                          benchDir() + "/img2pdf.pdf";
    double seconds = 0;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) {
        state.SkipWithError("img2pdf did not run, or its pixels differ");
    }
    if (pipe) {
        pclose(pipe);
    }
    return seconds;
}

void BM_img2pdf_bmp24(benchmark::State& state) {
    std::string input = bitmap(kWidth, kHeight);
    for (auto _ : state) {
        state.SetIterationTime(img2pdfSeconds(state, input));
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}

void BM_img2pdf_png_rgba(benchmark::State& state) {
    std::string input = rgbaPicture();
    for (auto _ : state) {
        state.SetIterationTime(img2pdfSeconds(state, input));
    }
}

// Peak resident memory of a child process that makes one call, in KiB.
long childPeakKib(const std::string& input, const std::string& output) {
    pid_t child = fork();
    if (child == 0) {
        _exit(writeObject(input, output, -1) > 0 ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

void BM_dobmp_peak_memory(benchmark::State& state) {
    std::string small = bitmap(1000, 1000);
    std::string large = bitmap(16000, 12000);
    std::string output = benchDir() + "/peak.obj";
    long smallKib = 0, largeKib = 0;
    for (auto _ : state) {
        smallKib = childPeakKib(small, output);
        largeKib = childPeakKib(large, output);
    }
    state.counters["peak_KiB_1000x1000"] = static_cast<double>(smallKib);
    state.counters["peak_KiB_16000x12000"] = static_cast<double>(largeKib);
    state.counters["growth_KiB"] = static_cast<double>(largeKib - smallKib);
}

BENCHMARK(BM_dobmp_bmp24)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_bare_zlib_rgb24)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_dobmp_png_rgba)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_pillow_png_rgba)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_img2pdf_bmp24)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_img2pdf_png_rgba)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_dobmp_peak_memory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
