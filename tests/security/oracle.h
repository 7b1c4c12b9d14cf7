// Running the Python and command-line oracles of the security tests and
// moving bytes to and from the hex text they speak.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pdfbytes::testing {

std::string toHex(std::span<const uint8_t> bytes);
std::vector<uint8_t> fromHex(const std::string& hex);
std::vector<uint8_t> bytesOf(const std::string& text);
// "-" stands for an empty value on the oracle's command line.
std::string hexArgument(std::span<const uint8_t> bytes);

std::vector<uint8_t> randomBytes(size_t count, uint32_t seed);

// The lines that the standard security oracle script prints; empty when it failed.
std::vector<std::string> runSecurityOracle(const std::vector<std::string>& args);

// Lines printed by a program (or python with args); empty when it failed.
std::vector<std::string> outputLines(const std::vector<std::string>& argv);

// Open descriptors of this process, where the platform can tell (-1 otherwise).
int openDescriptorCount();

}  // namespace pdfbytes::testing
