// Word wrap and trim through the exports, on the Linux binary and on the
// Windows binary under Wine: a report text of 64 KiB, 1 MiB and 8 MiB wrapped
// at 6.5 inch lines in Liberation Sans 10 pt with ww and wwW (the cost per
// character must not grow with the length), and 100 000 cells trimmed with
// each mode. Prints characters per second.
//
// It times itself instead of using Google Benchmark, which has no build for
// the Windows binary.
//
// ratio: windows | linux | 0.33 | the Linux library (the DLL under Wine within 3x)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pdfbytes.h"
#include "report_text.h"
#include "self_timing.h"

namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr float kSize = 10;
constexpr float kLineWidth = 6500;  // thousandths of an inch
constexpr float kCellWidth = 1500;
constexpr size_t kCells = 100000;
constexpr double kMinimumSeconds = 0.5;

using pdfbytes::bench::reportText;

std::string utf8Of(std::string_view latin1) {
    std::string out;
    for (char c : latin1) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xc0 | b >> 6);
            out += static_cast<char>(0x80 | (b & 0x3f));
        }
    }
    return out;
}

template <class Body>
double charactersPerSecond(size_t characters, Body&& body) {
    return static_cast<double>(characters) *
           pdfbytes::bench::roundsPerSecond(kMinimumSeconds, body);
}

void report(const char* what, const char* size, double rate) {
    std::printf("%-28s %8s %14.0f characters/s\n", what, size, rate);
    std::fflush(stdout);
}

void benchWrap(size_t length, const char* label) {
    const std::string text = reportText(length);
    const std::string utf8 = utf8Of(text);
    std::vector<int32_t> out(3 + 3 * (utf8.size() + 1));
    int32_t lines = 0;
    report("ww 1252", label, charactersPerSecond(text.size(), [&] {
               lines = ww(text.c_str(), kFace, kSize, 0, 0, kLineWidth, out.data(), 0, 1252, 0);
           }));
    if (lines <= 0) {
        std::fprintf(stderr, "ww failed: %d\n", lines);
        std::exit(1);
    }
    report("wwW 1252", label, charactersPerSecond(text.size(), [&] {
               lines = wwW(text.c_str(), kFace, kSize, 0, 0, kLineWidth, out.data(), 0, 1252);
           }));
    report("wwW 65001", label, charactersPerSecond(text.size(), [&] {
               lines = wwW(utf8.c_str(), kFace, kSize, 0, 0, kLineWidth, out.data(), 0, 65001);
           }));
    report("ww 1252 rescan", label, charactersPerSecond(text.size(), [&] {
               lines = ww(text.c_str(), kFace, kSize, 0, 0, kLineWidth, out.data(), 1, 1252, 0);
           }));
}

void benchTrim() {
    const std::vector<std::string> all = pdfbytes::bench::reportCells(kCells);
    size_t characters = 0;
    for (const auto& cell : all) {
        characters += cell.size();
    }
    const char label[] = "100000";
    for (int16_t mode : {0, 2, 3, 4, 5}) {
        char name[40];
        std::snprintf(name, sizeof name, "_qvTrimA mode %d", mode);
        int64_t sum = 0;
        report(name, label, charactersPerSecond(characters, [&] {
                   for (const auto& cell : all) {
                       sum +=
                           _qvTrimA(cell.c_str(), kFace, kSize, 0, 0, kCellWidth, 0, 1252, mode, 0);
                   }
               }));
        std::snprintf(name, sizeof name, "_qvTrimW mode %d", mode);
        report(name, label, charactersPerSecond(characters, [&] {
                   for (const auto& cell : all) {
                       sum += _qvTrimW(cell.c_str(), kFace, kSize, 0, 0, kCellWidth, 0, 1252, mode);
                   }
               }));
        if (sum == 0) {
            std::fprintf(stderr, "trim mode %d kept nothing\n", mode);
        }
    }
}

}  // namespace

// Arguments: "wrap", "trim" or nothing for both.
int main(int argc, char** argv) {
    const std::string_view only = argc > 1 ? argv[1] : "";
    std::printf("%-28s %8s %14s\n", "export", "input", "speed");
    // The process's first measurement loads the platform's fonts (under Wine
    // a tenth of a second or more) and fills the font's byte tables: once per
    // process, so outside the rows, which time calls that find their font.
    std::vector<int32_t> warmUp(3 + 3 * 2);
    ww("a", kFace, kSize, 0, 0, kLineWidth, warmUp.data(), 0, 1252, 0);
    if (only.empty() || only == "wrap") {
        benchWrap(64 * 1024, "64 KiB");
        benchWrap(1024 * 1024, "1 MiB");
        benchWrap(8 * 1024 * 1024, "8 MiB");
    }
    if (only.empty() || only == "trim") {
        benchTrim();
    }
    return 0;
}
