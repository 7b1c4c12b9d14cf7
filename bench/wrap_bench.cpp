// Word wrap and trim through the exports, on the Linux binary and on the
// Windows binary under Wine: a report text of 64 KiB, 1 MiB and 8 MiB wrapped
// at 6.5 inch lines in Liberation Sans 10 pt with ww and wwW (the cost per
// character must not grow with the length), and 100 000 cells trimmed with
// each mode. Prints characters per second.
//
// It times itself instead of using Google Benchmark, which has no build for
// the Windows binary.
//
// ratio: linux | windows | 1.0 | the Windows DLL under Wine
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pdfbytes.h"
#include "self_timing.h"

namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr float kSize = 10;
constexpr float kLineWidth = 6500;  // thousandths of an inch
constexpr float kCellWidth = 1500;
constexpr size_t kCells = 100000;
constexpr double kMinimumSeconds = 0.5;

const char* const kWords[] = {
    "the",
    "quarterly",
    "figures",
    "for",
    "northern",
    "region",
    "show",
    "a",
    "steady",
    "rise",
    "in",
    "orders,",
    "while",
    "K\xf6ln",
    "Li\xe8ge",
    "were",
    "held",
    "back",
    "by",
    "strike.",
    "Totals:",
    "1,234.5",
    "EUR",
    "(up",
    "4.5%);",
    "invoices",
    "remain",
    "below",
    "agreed",
    "limit",
    "of",
    "250,000",
    "account",
    "balance",
    "carried",
    "forward",
    "\xe9tat",
    "Stra\xdf"
    "e",
    "no.",
    "#2026",
};

// Deterministic text: words and single spaces, a CR LF every few sentences.
std::string reportText(size_t length) {
    std::string text;
    uint32_t state = 12345;
    size_t sinceBreak = 0;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        text += kWords[(state >> 16) % (sizeof kWords / sizeof *kWords)];
        sinceBreak += 1;
        if (sinceBreak > 80 && (state >> 8) % 7 == 0) {
            text += "\r\n";
            sinceBreak = 0;
        } else {
            text += ' ';
        }
    }
    text.resize(length);
    return text;
}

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

// Cells of 5 to 64 characters, cut from the report text.
std::vector<std::string> cells() {
    const std::string text = reportText(kCells * 40);
    std::vector<std::string> out;
    uint32_t state = 777;
    size_t at = 0;
    for (size_t k = 0; k < kCells; ++k) {
        state = state * 1103515245u + 12345u;
        const size_t length = 5 + (state >> 16) % 60;
        if (at + length > text.size()) {
            at = 0;
        }
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

void benchTrim() {
    const std::vector<std::string> all = cells();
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
