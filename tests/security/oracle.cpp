#include "security/oracle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "support/test_support.h"

namespace pdfbytes::testing {

std::string toHex(std::span<const uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    // Takes two digits at a time and drops a single one left over: "abc" gives the one byte ab.
    // Text that is not hex makes stoi throw.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string hexArgument(std::span<const uint8_t> bytes) {
    return bytes.empty() ? "-" : toHex(bytes);
}

std::vector<uint8_t> randomBytes(size_t count, uint32_t seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes on every
    // platform.
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(generator());
    }
    return bytes;
}

std::vector<std::string> outputLines(const std::vector<std::string>& argv) {
    // Beside the test folders, never inside one: scratchDir() would empty it.
    static const std::filesystem::path folder = sharedScratchDir("oracle-output");
    static int calls = 0;
    std::string out =
        (folder / ("oracle-output-" + std::to_string(++calls) + ".txt")).generic_string();
    if (runProgram(argv, out) != 0) {
        return {};
    }
    std::istringstream text(readText(out));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> runSecurityOracle(const std::vector<std::string>& args) {
    std::vector<std::string> argv{PDFBYTES_PYTHON,
                                  testScriptPath("security/standard_security_oracle.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    return outputLines(argv);
}

int openDescriptorCount() {
#ifdef _WIN32
    return -1;
#else
    int count = 0;
    // Walking the folder itself holds a descriptor open, which is counted too. It is there in
    // every call, so counts can be compared with each other but are not exact totals.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
#endif
}

}  // namespace pdfbytes::testing
