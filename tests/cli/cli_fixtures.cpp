/*
 * Builds repeatable test inputs: pseudo-random bytes from a fixed seed, and small PDF stream texts
 * whose /Length is the byte count of the data.
 */
#include "cli_fixtures.h"

namespace pdfbytes::testing {

std::vector<uint8_t> mixedBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after a short
        // period.
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string streamObject(const std::string& data) {
    return "12 0 obj\r\n" + streamBody(data);
}

std::string streamBody(const std::string& data) {
    return "<</Length " + std::to_string(data.size()) + ">>\r\nstream\r\n" + data;
}

}  // namespace pdfbytes::testing
