// The table's bytes as the report reads them: from a file or standard
// input, and in UTF-8 or a code page the library converts from.
#pragma once

#include <cstdint>
#include <string>

namespace report {

// The whole of the file at path, or of standard input for "-". Throws
// std::runtime_error naming what could not be read.
std::string readCsvInput(const std::string& path);

// The code page an --encoding value names: "utf-8", "windows-1252",
// "cp1252" or "1252" and the like, for the code pages the library knows.
// Throws std::invalid_argument for any other.
int32_t encodingCodePage(const std::string& name);

// Text in codePage as UTF-8, converted by the library (65001 is returned
// as it is). Throws std::runtime_error when the library cannot convert it.
std::string toUtf8(const std::string& bytes, int32_t codePage);

}  // namespace report
