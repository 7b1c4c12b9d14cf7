// The font processor through its exports: up to four texts from the input,
// each in a code page and for a font key the input picks, then every font
// written. The font numbers follow the keys' first appearance, the count is
// the number of keys, and each written font is a file of the subset's
// layout (its tables inside it). The fonts are the platform's; the work of
// an input is a few subsets of them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "scratch.h"
#include "util/file.h"

namespace {

constexpr int32_t kCodePages[] = {1252, 65001, 42, 932, 1255, 1256, 936, 1250};
// Face and the eight characters of style ("B" bold, "I" italic).
const char* const kKeys[] = {"Liberation Sans--------", "Liberation SansBI------",
                             "DejaVu Sans-I------", "Liberation Mono--------", "short"};

std::string folder() {
    static const std::string name = [] {
        std::string path = pdfbytes::fuzz::scratchPath("font_processor_fuzz", "fonts/");
        std::filesystem::create_directories(path);
        return path;
    }();
    return name;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkLayout(const std::string& path) {
    std::vector<uint8_t> font =
        pdfbytes::util::readWholeFile(path.c_str()).value_or(std::vector<uint8_t>{});
    if (font.empty()) {
        return;  // not written: a key the platform cannot serve
    }
    check(font.size() >= 12);
    size_t count = size_t{font[4]} << 8 | font[5];
    check(12 + 16 * count <= font.size());
    for (size_t i = 0; i < count; ++i) {
        size_t at = 12 + 16 * i + 8;
        uint64_t offset = uint64_t{font[at]} << 24 | uint64_t{font[at + 1]} << 16 |
                          uint64_t{font[at + 2]} << 8 | font[at + 3];
        uint64_t length = uint64_t{font[at + 4]} << 24 | uint64_t{font[at + 5]} << 16 |
                          uint64_t{font[at + 6]} << 8 | font[at + 7];
        check(offset + length <= font.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t handle = _zu_fontProcessor_Init();
    check(handle > 0);
    std::map<std::string, int32_t> numbers;
    size_t at = 0;
    for (int text = 0; text < 4 && at < size; ++text) {
        uint8_t choice = data[at++];
        size_t end = at;
        while (end < size && data[end] != 0) {
            ++end;
        }
        std::string bytes(reinterpret_cast<const char*>(data) + at, end - at);
        at = end + 1;
        const char* key = kKeys[(choice >> 3) % 5];
        int32_t number =
            _zu_fontProcessor_AddText(handle, bytes.c_str(), kCodePages[choice & 7], key);
        auto [entry, fresh] = numbers.try_emplace(key, static_cast<int32_t>(numbers.size()) + 1);
        check(number == entry->second);
        (void)fresh;
    }
    const auto count = static_cast<int32_t>(numbers.size());
    check(_zu_fontProcessor_GetCount(handle) == count);
    check(_zu_fontProcessor_WriteFontFiles(handle, folder().c_str()) == count);
    for (int32_t n = 1; n <= count; ++n) {
        std::string path = folder() + "font" + std::to_string(n) + ".ttf";
        checkLayout(path);
        std::remove(path.c_str());
    }
    check(_zu_fontProcessor_Destroy(handle) == 0);
    return 0;
}
