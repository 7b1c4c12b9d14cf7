// The font exports end to end through the exports, on the Linux binary and on
// the Windows binary under Wine: getFParam mode 8 for the 95 printable ASCII
// characters of Liberation Sans from the platform (subset, widths and Flate
// stream file), and _zu_fontProcessor_WriteFontFiles for a report of 20
// fonts with 200 characters each. Prints calls per second and the time of
// one call; the figure that matters is the ratio of the two binaries' times.
//
// It times itself, as Google Benchmark has no build for the Windows binary.
//
// ratio: linux | windows | 1.0 | the Windows DLL under Wine
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "self_timing.h"

namespace {

constexpr double kMinimumSeconds = 1.0;

template <class Body>
double callsPerSecond(Body&& body) {
    body();  // the platform's font caches are warm for every timed call
    return pdfbytes::bench::roundsPerSecond(kMinimumSeconds, body);
}

void report(const char* what, double rate) {
    std::printf("%-52s %10.1f calls/s %10.3f ms/call\n", what, rate, 1000.0 / rate);
    std::fflush(stdout);
}

std::string scratch() {
    auto dir = std::filesystem::temp_directory_path() / "pdfbytes-font-params-bench";
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

void benchAnsiSubset(const std::string& dir) {
    std::string usage(127, '.');
    for (int c = 32; c < 127; ++c) {
        usage[static_cast<size_t>(c)] = '!';
    }
    std::vector<int32_t> out(300);
    std::vector<uint16_t> widths(258);
    const std::string font = dir + "subset.ttf";
    const std::string stream = dir + "subset.stream";
    int32_t result = 0;
    report("getFParam mode 8, Liberation Sans, 95 characters", callsPerSecond([&] {
               result = getFParam(stream.c_str(), "Liberation Sans", 10, 0, 0, 8, out.data(),
                                  usage.c_str(), 1252, font.c_str(), 0, widths.data());
           }));
    if (result <= 0) {
        std::fprintf(stderr, "getFParam failed: %d\n", result);
        std::exit(1);
    }
}

// 200 characters of code page 1252: printable ASCII, then bytes from 0x80 on.
std::string reportCharacters() {
    std::string text;
    for (int c = 32; c < 127; ++c) {
        text += static_cast<char>(c);
    }
    for (int c = 0x80; text.size() < 200; ++c) {
        if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) {
            text += static_cast<char>(c);
        }
    }
    return text;
}

void benchFontProcessor(const std::string& dir) {
    const char* faces[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans",
                           "DejaVu Serif"};
    const char* styles[] = {"NN012345", "BN012345", "NI012345", "BI012345"};
    const std::string text = reportCharacters();
    int32_t h = _zu_fontProcessor_Init();
    for (const char* face : faces) {
        for (const char* style : styles) {
            const std::string key = std::string(face) + style;
            // Words of the text, as a report meets them.
            for (size_t at = 0; at < text.size(); at += 20) {
                _zu_fontProcessor_AddText(h, text.substr(at, 20).c_str(), 1252, key.c_str());
            }
        }
    }
    int32_t written = 0;
    report("WriteFontFiles, 20 fonts x 200 characters",
           callsPerSecond([&] { written = _zu_fontProcessor_WriteFontFiles(h, dir.c_str()); }));
    _zu_fontProcessor_Destroy(h);
    if (written != 20) {
        std::fprintf(stderr, "WriteFontFiles counted %d fonts\n", written);
        std::exit(1);
    }
}

}  // namespace

int main() {
    const std::string dir = scratch();
    benchAnsiSubset(dir);
    benchFontProcessor(dir);
    std::filesystem::remove_all(dir);
    return 0;
}
