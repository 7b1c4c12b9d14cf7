/*
 * Reads a table's raw bytes whole, turns an encoding name into a code page number, and converts
 * text from that code page to UTF-8. The conversion walks the bytes in pieces cut after a line
 * feed: the library turns each piece into big-endian UTF-16, which is then re-encoded and appended
 * to the result. The functions share no state, and failures are reported by exceptions.
 */
#include "csv_input.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "code_pages.h"
#include "pdfbytes.h"

namespace report {

namespace {

constexpr int32_t kUtf8 = 65001;
// Converted a piece at a time, each ending at a line feed (never part of a
// double-byte character), of about this many bytes.
constexpr size_t kPiece = 1 << 20;
// The export counts bytes in an int32_t and writes two per byte.
constexpr size_t kLongestPiece = size_t{1} << 30;

std::string readStandardInput() {
#if defined(_WIN32)
    // In text mode Windows would turn CR LF into LF and take a Ctrl-Z byte for the end, so the
    // bytes would no longer be those of the input.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
        throw std::runtime_error("cannot read standard input");
    }
    return text;
}

// Big-endian UTF-16 units to UTF-8; a lone surrogate becomes U+FFFD.
void utf16ToUtf8(const uint8_t* units, size_t count, std::string& out) {
    std::vector<uint32_t> codePoints;
    for (size_t i = 0; i < count; ++i) {
        uint32_t unit = (uint32_t{units[2 * i]} << 8) | units[2 * i + 1];
        // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate that
        // is the last unit has no partner to read and falls through to U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
            uint32_t low = (uint32_t{units[2 * i + 2]} << 8) | units[2 * i + 3];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                codePoints.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        codePoints.push_back(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    out += encodeUtf8(codePoints);
}

}  // namespace

std::string readCsvInput(const std::string& path) {
    if (path == "-") {
        return readStandardInput();
    }
    std::error_code error;
    // With an error code a missing path gives false instead of throwing, and is then reported when
    // the stream fails to open.
    if (std::filesystem::is_directory(path, error)) {
        throw std::runtime_error("cannot read " + path + ": it is a folder");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path);
    }
    return text;
}

int32_t encodingCodePage(const std::string& name) {
    std::string lower = name;
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "utf-8" || lower == "utf8" || lower == "65001") {
        return kUtf8;
    }
    // At most one prefix is cut, so "cp1252" and "windows-1252" both become "1252"; a bare number
    // stays as it is.
    for (const char* prefix : {"windows-", "cp"}) {
        if (lower.rfind(prefix, 0) == 0) {
            lower = lower.substr(std::string(prefix).size());
            break;
        }
    }
    static const int32_t kKnown[] = {874,  932,  936,  949,  950,  1250, 1251, 1252,
                                     1253, 1254, 1255, 1256, 1257, 1258, 1361};
    for (int32_t codePage : kKnown) {
        // Compared as text, so "01252" or "1252x" does not pass for 1252.
        if (lower == std::to_string(codePage)) {
            return codePage;
        }
    }
    throw std::invalid_argument(
        "--encoding takes utf-8 or a Windows code page the library knows: windows-874, 932, "
        "936, 949, 950, 1250 to 1258 or 1361 (as windows-1252, cp1252 or 1252)");
}

std::string toUtf8(const std::string& bytes, int32_t codePage) {
    if (codePage == kUtf8) {
        return bytes;
    }
    std::string out;
    std::vector<uint8_t> units;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = std::min(bytes.size(), start + kPiece);
        if (end < bytes.size()) {
            // The search starts at the piece's last byte and runs back through the whole text, so
            // it may find a line feed before start, one that ended an earlier piece. Taking that
            // one would leave this piece empty and the loop without progress.
            size_t feed = bytes.rfind('\n', end - 1);
            if (feed == std::string::npos || feed < start) {
                // One line longer than a piece: it goes whole.
                feed = bytes.find('\n', end);
            }
            // Without a further line feed the rest of the text is the last piece.
            end = feed == std::string::npos ? bytes.size() : feed + 1;
        }
        size_t length = end - start;
        if (length > kLongestPiece) {
            throw std::runtime_error("a line of the CSV file is too long to convert (over 1 GiB)");
        }
        // Room for one two-byte unit per input byte, which the check on count below relies on.
        units.resize(2 * length);
        int32_t count = _mo_ToUnicode(bytes.data() + start, static_cast<int32_t>(length),
                                      units.data(), codePage);
        // A count above length would make utf16ToUtf8 read past the end of units. Empty text never
        // gets here, as the loop does not run for it.
        if (count <= 0 || static_cast<size_t>(count) > length) {
            throw std::runtime_error("the CSV text cannot be converted from code page " +
                                     std::to_string(codePage));
        }
        utf16ToUtf8(units.data(), static_cast<size_t>(count), out);
        start = end;
    }
    return out;
}

}  // namespace report
