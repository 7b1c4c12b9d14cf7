// Small inputs the subcommand tests share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfbytes::testing {

// Bytes of every value, in an order with no short period.
std::vector<uint8_t> mixedBytes(size_t count);

std::string asText(const std::vector<uint8_t>& bytes);

// A stream object file: object line, dictionary, "stream\r\n", then data.
std::string streamObject(const std::string& data);

// The body that zip takes: a dictionary, "stream\r\n", then data.
std::string streamBody(const std::string& data);

}  // namespace pdfbytes::testing
