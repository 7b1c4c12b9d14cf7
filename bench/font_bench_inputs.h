// The fonts and characters the subset benchmarks run on, shared by our
// subsetter's runs and the reference's so both see the same work.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pdfbytes::bench {

struct FontBenchCase {
    const char* label;
    const char* path;  // a Debian package's font file
    std::vector<uint32_t> codepoints;
};

// 500 CJK ideographs spread over the unified block (U+4E00 + 41k), all in
// Droid Sans Fallback; the 95 printable ASCII characters in DejaVu Sans.
// Cases 0 and 1 are the plain subset's; all of them the compact subset's.
inline const std::vector<FontBenchCase>& fontBenchCases() {
    static const std::vector<FontBenchCase> cases = [] {
        std::vector<uint32_t> cjk, ascii;
        for (uint32_t k = 0; k < 500; ++k) {
            cjk.push_back(0x4E00 + 41 * k);
        }
        for (uint32_t c = 0x20; c < 0x7F; ++c) {
            ascii.push_back(c);
        }
        const char* dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        const char* droid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
        const char* liberation = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
        const char* zenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
        const char* notoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
        return std::vector<FontBenchCase>{
            {"DroidSansFallback/500 CJK", droid, cjk},
            {"DejaVuSans/95 ASCII", dejaVu, ascii},
            // The compact subsets' fonts, each with both texts (a Latin font
            // lacks the ideographs: its subset holds what it has).
            {"DroidSansFallback/95 ASCII", droid, ascii},
            {"DejaVuSans/500 CJK", dejaVu, cjk},
            {"LiberationSans/95 ASCII", liberation, ascii},
            {"LiberationSans/500 CJK", liberation, cjk},
            {"WenQuanYiZenHei/95 ASCII", zenHei, ascii},
            {"WenQuanYiZenHei/500 CJK", zenHei, cjk},
            // CFF outlines, a collection's first member
            {"NotoSansCJK/95 ASCII", notoCjk, ascii},
            {"NotoSansCJK/500 CJK", notoCjk, cjk},
        };
    }();
    return cases;
}

// A package's font file (path as Debian installs it) below the root that the
// tests' font sets are made from (cmake/test_fonts.cmake: the packages that
// scripts/fetch-test-fonts.sh unpacked, else the system), so the benchmarks
// cut the very files the tests do; PDFBYTES_FONT_ROOT names another root.
inline std::string fontFilePath(const std::string& path) {
    const char* root = std::getenv("PDFBYTES_FONT_ROOT");
    return std::string(root && *root ? root : PDFBYTES_BENCH_FONT_ROOT) + path;
}

inline std::vector<uint8_t> readFontFile(const std::string& path) {
    std::ifstream in(fontFilePath(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace pdfbytes::bench
