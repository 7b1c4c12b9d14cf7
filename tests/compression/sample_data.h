// Reproducible inputs: random bytes, and text-like bytes that compress well.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pdfbytes::testing {

// The C++ standard fixes the output of mt19937, so a seed gives the same bytes on every platform.
inline std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(generator());
    }
    return bytes;
}

inline std::vector<uint8_t> compressibleBytes(size_t size, uint32_t seed) {
    static const char* const words[] = {"BT ",  "/F1 ", "12 ", "Tf ", "(Total) ", "Tj ",
                                        "ET\n", "0.5 ", "re ", "f\n", "q ",       "Q\n"};
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes;
    // The loop can overshoot by at most 7 bytes, as the longest word has 8; the final resize cuts
    // them off, possibly inside a word.
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        // A plain remainder keeps the choice of words reproducible, which the standard's
        // distributions do not promise across libraries.
        std::string word = words[generator() % std::size(words)];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    bytes.resize(size);
    return bytes;
}

inline std::vector<uint8_t> concat(const std::string& head, const std::vector<uint8_t>& tail) {
    std::vector<uint8_t> all(head.begin(), head.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

}  // namespace pdfbytes::testing
