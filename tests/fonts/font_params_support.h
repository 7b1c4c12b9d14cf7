// Calling getFParam as a host does, reading its stream files, and what
// fontTools reads from the same font files (font_facts.py).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "support/test_support.h"

namespace pdfbytes::fonts::testing {

// Parsed report of one font_facts.py run. Lookups go through at(), which throws on a missing key,
// so a test should check that fields is not empty before it reads a value from a run that may have
// failed.
struct FontFacts {
    std::map<std::string, std::vector<int64_t>> fields;
    std::map<std::string, std::string> names;  // fullName, familyName: UTF-16BE bytes
    std::map<int64_t, int64_t> glyphOf;        // character -> glyph, -1 when not mapped

    int64_t value(const std::string& key, size_t i = 0) const { return fields.at(key).at(i); }
    // Glyphs past the end of the list share the last advance, as hmtx lets trailing glyphs do:
    // with 3 advances, glyph 7 reads entry 2. A glyph of -1 turns into a huge size_t and so reads
    // the last entry too. An empty list throws.
    int64_t advance(int64_t glyph) const {
        const auto& all = fields.at("advances");
        return all.at(static_cast<size_t>(glyph) < all.size() ? static_cast<size_t>(glyph)
                                                              : all.size() - 1);
    }
    // hmtx advance in thousandths of an em, as PDF widths are given.
    int64_t width(int64_t glyph) const { return advance(glyph) * 1000 / value("unitsPerEm"); }
};

// Turns two hex digits into one byte, so "0041" gives 00 41. An odd last digit is dropped, and
// std::stoi throws when a pair does not start with a hex digit.
inline std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline FontFacts fontFacts(const std::string& path, int member = 0,
                           const std::vector<int>& chars = {}) {
    std::string list;
    for (int c : chars) {
        list += (list.empty() ? "" : ",") + std::to_string(c);
    }
    // Beside the tests' folders: scratchDir() would empty the running test's.
    static int calls = 0;
    // An unset and an empty variable both fall back to the folder under /tmp.
    const char* root = std::getenv("PDFBYTES_TEST_SCRATCH");
    // The running number gives each call in this process its own report, so a test can hold facts
    // of several fonts.
    const std::string report = std::string(root && *root ? root : "/tmp/pdfbytes-tests") +
                               "/font-facts-" + std::to_string(++calls) + ".txt";
    std::vector<std::string> args{pdfbytes::testing::testScriptPath("fonts/font_facts.py"), path,
                                  "--member=" + std::to_string(member)};
    if (!list.empty()) {
        args.push_back("--chars=" + list);
    }
    FontFacts facts;
    // A failed script gives empty facts instead of a test failure here; the caller has to notice.
    if (pdfbytes::testing::runPython(args, report, report + ".err") != 0) {
        return facts;
    }
    std::istringstream lines(pdfbytes::testing::readText(report));
    std::string line;
    // Each report line is a key followed by its values, and the key decides how the values are
    // read: hex text, a character and glyph pair, or a list of integers.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "fullName" || key == "familyName") {
            std::string hex;
            words >> hex;
            facts.names[key] = fromHex(hex);
        } else if (key == "char") {
            int64_t code = 0, glyph = 0;
            words >> code >> glyph;
            facts.glyphOf[code] = glyph;
        } else {
            int64_t v = 0;
            // Stops at the first word that is not a number. A key without numbers gets no entry at
            // all, so value() throws for it.
            while (words >> v) {
                facts.fields[key].push_back(v);
            }
        }
    }
    return facts;
}

// The arguments and output buffers of one getFParam call, with defaults that let a test set just
// what it is about. Copying one also copies what an earlier call wrote to the buffers.
struct FParam {
    std::string streamPath;
    std::string face = "Liberation Sans";
    float size = 10;
    int16_t bold = 0;
    int16_t italic = 0;
    int16_t modeWord = 0;
    std::string usage;
    int32_t codePage = 1252;
    std::string fontPath;
    int32_t mapHandle = 0;

    // Filled with a marker, as widths is below: a slot that still holds -7 (or 0xEEEE) was not
    // written by the call.
    std::vector<int32_t> out = std::vector<int32_t>(2048, -7);
    std::vector<uint16_t> widths = std::vector<uint16_t>(1024, 0xEEEE);

    int32_t call() {
        return getFParam(streamPath.c_str(), face.c_str(), size, bold, italic, modeWord, out.data(),
                         usage.c_str(), codePage, fontPath.c_str(), mapHandle, widths.data());
    }
};

// A usage string marking the bytes of `text`.
inline std::string usageOf(const std::string& text) {
    // Position c stands for byte value c. Unused positions hold a dot, not zero, because the
    // string is passed as a C string and would end at the first zero.
    std::string usage(256, '.');
    size_t end = 0;
    for (unsigned char c : text) {
        usage[c] = '!';
        end = std::max<size_t>(end, c + 1u);
    }
    // Cut after the highest byte used: "abc" gives 100 characters, of which the last three are
    // marked.
    usage.resize(end);
    return usage;
}

struct StreamFile {
    std::vector<std::string> headerLines;  // without their CR LF
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> inflated;
    // True only when zlib reached the end of its stream and no input byte was left over.
    bool inflatedWhole = false;
};

// The four header lines, then a zlib stream that must end the file.
inline StreamFile readStreamFile(const std::string& path) {
    StreamFile file;
    std::vector<uint8_t> bytes = pdfbytes::testing::readFile(path);
    size_t at = 0;
    for (int line = 0; line < 4; ++line) {
        std::string text;
        while (at + 1 < bytes.size() && !(bytes[at] == '\r' && bytes[at + 1] == '\n')) {
            text.push_back(static_cast<char>(bytes[at++]));
        }
        // Steps over the CR LF. When a line has none, this moves past the end of the data, which
        // the check after the loop catches.
        at += 2;
        file.headerLines.push_back(text);
    }
    if (at > bytes.size()) {
        return file;
    }
    file.compressed.assign(bytes.begin() + static_cast<long>(at), bytes.end());
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return file;
    }
    stream.next_in = file.compressed.data();
    stream.avail_in = static_cast<uInt>(file.compressed.size());
    std::vector<uint8_t> area(1 << 16);
    int code = Z_OK;
    // Runs until the stream ends or zlib reports an error. Cut input ends it as well, since
    // inflate then returns Z_BUF_ERROR for lack of progress.
    while (code == Z_OK) {
        stream.next_out = area.data();
        stream.avail_out = static_cast<uInt>(area.size());
        code = inflate(&stream, Z_NO_FLUSH);
        file.inflated.insert(file.inflated.end(), area.begin(),
                             area.end() - static_cast<long>(stream.avail_out));
    }
    file.inflatedWhole = code == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return file;
}

// The stream a host's reader expects byte for byte: the default level, the
// font fed in 2000-byte chunks, each but the last ended by a sync flush.
inline std::vector<uint8_t> chunkedDeflate(const std::vector<uint8_t>& font) {
    z_stream stream{};
    std::vector<uint8_t> out;
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        return out;
    }
    std::vector<uint8_t> area(1 << 16);
    // 4500 bytes give chunks of 2000, 2000 and 500 with two sync flushes; exactly 4000 bytes give
    // two chunks and one flush. An empty font never enters the loop and gives an empty result.
    for (size_t at = 0; at < font.size(); at += 2000) {
        const size_t chunk = std::min<size_t>(2000, font.size() - at);
        const bool last = at + chunk == font.size();
        stream.next_in = const_cast<Bytef*>(font.data() + at);
        stream.avail_in = static_cast<uInt>(chunk);
        stream.next_out = area.data();
        stream.avail_out = static_cast<uInt>(area.size());
        // One call per chunk is enough, because the output of 2000 input bytes fits easily in the
        // 65536-byte area.
        deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        out.insert(out.end(), area.begin(), area.end() - static_cast<long>(stream.avail_out));
    }
    deflateEnd(&stream);
    return out;
}

// Sync flush points: the empty stored block 00 00 FF FF that each one ends with.
inline size_t syncFlushCount(const std::vector<uint8_t>& compressed) {
    size_t count = 0;
    // The same four bytes can also turn up inside compressed data, so the count is an upper bound
    // on the real flushes.
    for (size_t i = 0; i + 3 < compressed.size(); ++i) {
        if (compressed[i] == 0 && compressed[i + 1] == 0 && compressed[i + 2] == 0xFF &&
            compressed[i + 3] == 0xFF) {
            ++count;
        }
    }
    return count;
}

// What compact_oracle.py finds in a compact subset against its source:
// empty when it agrees.
inline std::string compactDifferences(const std::string& source, const std::string& subset,
                                      const std::vector<std::string>& options) {
    std::vector<std::string> args{pdfbytes::testing::testScriptPath("fonts/compact_oracle.py"),
                                  source, subset};
    args.insert(args.end(), options.begin(), options.end());
    // The report lies beside the subset. On failure the status is appended to its text, so a
    // script that fails without output still gives a non-empty result.
    const std::string report = subset + ".oracle.txt";
    const int status = pdfbytes::testing::runPython(args, report, report);
    return status == 0
               ? ""
               : pdfbytes::testing::readText(report) + "(status " + std::to_string(status) + ")";
}

}  // namespace pdfbytes::fonts::testing
