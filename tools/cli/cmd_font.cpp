// font: the values a PDF font dictionary and descriptor need, and the
// embedded font stream of a text, for an installed face or (descriptor) a
// font file. The job is named where the other subcommands take INPUT.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

// Answers one font job per run: run builds a FontRequest from the command line, then either subset
// writes a font stream or metrics, widthsOfRange and descriptor build text lines for OUTPUT. All
// of them reach getFParam through callFont, which fills plain int arrays that these functions read
// by fixed index or byte offset. A result that means failure is turned into a Failure, mostly
// worded by fontFailure, before anything is written or committed. The Unicode subset also needs a
// CodeMap filled before the call, because the call is given its handle.
constexpr int kDescriptorInts = PDFBYTES_FPARAM_DESCRIPTOR_BYTES / 4;
constexpr int kRecordBytes = PDFBYTES_FPARAM_DESCRIPTOR_FACE_AT;
// Byte offset of the int that tells the form of the font file; descriptor leaves these four bytes
// out of its all-zero test and prints them through fontFileName.
constexpr int kFontFileFormAt = 348;
constexpr int kStemAt = 552;
// Size of the widths buffer as well as the limit on the character range, so the two cannot drift
// apart.
constexpr int kMostWidths = 256;

struct Job {
    const char* name;
    int16_t mode;
};

// A job added here also needs its name in the message of jobMode and a branch in run, whose last
// choice is descriptor for whatever mode is left.
const Job kJobs[] = {{"metrics", PDFBYTES_FPARAM_TEXT_METRICS},
                     {"widths", PDFBYTES_FPARAM_WIDTHS},
                     {"subset", PDFBYTES_FPARAM_BYTE_SUBSET},
                     {"unicode-subset", PDFBYTES_FPARAM_UNICODE_SUBSET},
                     {"descriptor", PDFBYTES_FPARAM_DESCRIPTOR}};

// Compares the whole name, case included, and throws for an unknown one, so the rest of the code
// only meets modes from kJobs.
int16_t jobMode(const std::string& name) {
    for (const Job& job : kJobs) {
        if (name == job.name) {
            return job.mode;
        }
    }
    throw UsageError("no job '" + name +
                     "' (metrics, widths, subset, unicode-subset or descriptor)");
}

bool isSubset(int16_t mode) {
    return mode == PDFBYTES_FPARAM_BYTE_SUBSET || mode == PDFBYTES_FPARAM_UNICODE_SUBSET;
}

// Everything a job needs, gathered once by fontRequest. It can be moved but not copied, since it
// owns the InputFile, which has to live as long as its path is in use.
struct FontRequest {
    // The plain job mode without flag bits; callFont adds those, so that comparisons such as
    // isSubset can use simple equality.
    int16_t mode = 0;
    std::string face;
    std::unique_ptr<InputFile> fontFile;  // descriptor only
    float size = 10;
    int16_t bold = 0;
    int16_t italic = 0;
    int32_t codePage = 1252;
    std::string text;      // subsets only, without line ends
    // Becomes a flag bit of the mode word in callFont; checkOptionsFit has already refused it for
    // the other jobs.
    bool compact = false;  // subsets only

    std::string fontName() const {
        return fontFile ? "font file '" + fontFile->name() + "'" : "font '" + face + "'";
    }
};

// Line ends only separate the lines of a text file: they are not shown.
std::string textShown(const std::vector<uint8_t>& bytes) {
    // Searched before line ends are dropped, over the whole input, so one zero byte anywhere
    // refuses the text.
    if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) {
        throw Failure("the text holds a zero byte");
    }
    std::string text;
    for (uint8_t byte : bytes) {
        if (byte != '\r' && byte != '\n') {
            text += static_cast<char>(byte);
        }
    }
    // Counted after line ends are dropped. The limit of 2^28 = 268435456 keeps the length within
    // int32_t, to which usageOf and CodeMap::add cast it.
    if (text.size() > (1u << 28)) {
        throw Failure("the text is 256 MiB or longer");
    }
    return text;
}

// Looks only at which options are present and opens nothing. It runs before fontRequest reads a
// file, so a wrong combination is reported without consuming standard input.
void checkOptionsFit(const Invocation& invocation, int16_t mode) {
    if (invocation.has("--face") && invocation.has("--font-file")) {
        throw UsageError("--face and --font-file exclude each other");
    }
    if (invocation.has("--font-file") && mode != PDFBYTES_FPARAM_DESCRIPTOR) {
        throw UsageError(
            "--font-file works with descriptor only; the other jobs measure or "
            "subset an installed face");
    }
    bool hasText = invocation.has("--text") || invocation.has("--text-file");
    if (invocation.has("--text") && invocation.has("--text-file")) {
        throw UsageError("--text and --text-file exclude each other");
    }
    if (isSubset(mode) && !hasText) {
        throw UsageError(
            std::string(mode == PDFBYTES_FPARAM_BYTE_SUBSET ? "subset" : "unicode-subset") +
            " needs --text or --text-file");
    }
    if (!isSubset(mode) && invocation.has("--compact")) {
        throw UsageError("--compact is for subset and unicode-subset only");
    }
    // When both kinds of option are given the message names the text options, because hasText
    // picks the wording.
    if (!isSubset(mode) && (hasText || invocation.has("--font-out"))) {
        throw UsageError(std::string(hasText ? "--text and --text-file are" : "--font-out is") +
                         " for subset and unicode-subset only");
    }
    if (invocation.value("--font-file", "") == "-" && invocation.value("--text-file", "") == "-") {
        throw UsageError(
            "standard input can be read once: --font-file and --text-file are both '-'");
    }
}

// The order matters: the job name decides which options fit, and only when they fit are the
// numbers parsed and the files opened.
FontRequest fontRequest(const Invocation& invocation) {
    FontRequest request;
    request.mode = jobMode(invocation.input);
    checkOptionsFit(invocation, request.mode);
    // Arial is the default only without a font file; with one the face stays empty, as --face is
    // then excluded.
    request.face = invocation.value("--face", invocation.has("--font-file") ? "" : "Arial");
    request.size = static_cast<float>(invocation.number("--size", 10, 1, 10000));
    request.bold = invocation.has("--bold") ? 1 : 0;
    request.italic = invocation.has("--italic") ? 1 : 0;
    request.compact = invocation.has("--compact");
    request.codePage = invocation.byteCodePage();
    if (invocation.has("--font-file")) {
        request.fontFile = std::make_unique<InputFile>(invocation.value("--font-file", ""));
    }
    if (invocation.has("--text-file")) {
        // The text is copied out by readWhole, so this InputFile may end with the block, unlike
        // the font file, which the request keeps.
        InputFile textFile(invocation.value("--text-file", ""));
        request.text = textShown(readWhole(textFile.path()));
    } else {
        // Text from the command line passes through the same filter as a file's. For jobs without
        // text this is the empty string, which comes back empty.
        const std::string text = invocation.value("--text", "");
        request.text = textShown({text.begin(), text.end()});
    }
    return request;
}

// The one place where getFParam is called. The mode is a parameter of its own because it may
// differ from request.mode: widthsOfRange first asks for text metrics, and descriptor adds a flag.
int32_t callFont(const FontRequest& request, int16_t mode, int32_t* out,
                 const std::string& streamPath = "", const std::string& usage = "",
                 const std::string& fontPath = "", int32_t codeMap = 0,
                 uint16_t* widths = nullptr) {
    // One argument serves two purposes: the font file to read when the request has one, otherwise
    // the path where a subset's font file goes. The local string keeps the characters alive until
    // the call returns.
    std::string path = request.fontFile ? request.fontFile->path() : fontPath;
    // The bitwise operators work in int, so the combined word is cast back to the int16_t that the
    // call takes.
    int16_t modeWord =
        static_cast<int16_t>(mode | (request.fontFile ? PDFBYTES_FPARAM_FONT_FILE : 0) |
                             (request.compact ? PDFBYTES_FPARAM_COMPACT_SUBSET : 0));
    return getFParam(streamPath.c_str(), request.face.c_str(), request.size, request.bold,
                     request.italic, modeWord, out, usage.c_str(), request.codePage, path.c_str(),
                     codeMap, widths);
}

// Words the result for the job the user asked for (request.mode), not for the mode of the
// particular call. A code without a case of its own is shown as a number.
std::string fontFailure(const FontRequest& request, int32_t result) {
    switch (result) {
        case PDFBYTES_FPARAM_FAILED:
            return request.fontFile ? "cannot open " + request.fontName()
                   : isSubset(request.mode)
                       ? "no display context or " + request.fontName() +
                             " could be had, or the stream file cannot be written"
                       : "no display context or " + request.fontName() + " could be had";
        case PDFBYTES_FPARAM_NOT_EMBEDDABLE:
            return "the licence of " + request.fontName() + " forbids embedding it";
        case PDFBYTES_FPARAM_NO_FONT_DATA:
            return request.fontName() + " gave no font data for the subset";
        case PDFBYTES_FPARAM_CFF2_REFUSED:
            return request.fontName() +
                   " has CFF2 outlines (a variable font), which no PDF font file takes";
        case PDFBYTES_FPARAM_STREAM_SETUP_FAILED:
            return "the compressor cannot be set up";
        default:
            return "compressing the font failed (result " + std::to_string(result) + ")";
    }
}

std::string line(const std::string& name, const std::string& value) {
    return name + " " + value + "\n";
}

// Narrower integers such as the int32_t values of the records widen to this overload, so one
// function prints them and 64-bit file sizes alike.
std::string line(const std::string& name, int64_t value) {
    return line(name, std::to_string(value));
}

// The element type decides how a value prints: through a uint32_t pointer a bit mask with its top
// bit set shows as a positive number. A count of 0 gives just the name, as for a subset with no
// missing codes.
template <typename Number>
std::string listLine(const std::string& name, const Number* values, size_t count) {
    std::string text = name;
    for (size_t i = 0; i < count; ++i) {
        text += ' ';
        text += std::to_string(values[i]);
    }
    return text + "\n";
}

// Entries 0 to 4 of the result are height, external leading, ascent, first and last character
// code; widthsOfRange relies on the same order for entries 3 and 4.
std::string metrics(const FontRequest& request) {
    int32_t out[5] = {};
    int32_t result = callFont(request, PDFBYTES_FPARAM_TEXT_METRICS, out);
    if (result != 0) {
        throw Failure(fontFailure(request, result));
    }
    return line("height", out[0]) + line("external-leading", out[1]) + line("ascent", out[2]) +
           line("first-char", out[3]) + line("last-char", out[4]);
}

// Needs two calls: the first gives the character range, the second the widths. Entry i of the
// widths belongs to code first + i.
std::string widthsOfRange(const FontRequest& request) {
    int32_t range[5] = {};
    int32_t result = callFont(request, PDFBYTES_FPARAM_TEXT_METRICS, range);
    if (result != 0) {
        throw Failure(fontFailure(request, result));
    }
    // Both ends count: a range of 32 to 255 has 224 codes.
    int32_t count = range[4] - range[3] + 1;
    // Must come before the widths call, whose buffer holds 256 entries; the test also stops a
    // reversed range from becoming a huge size_t below.
    if (count < 1 || count > kMostWidths) {
        throw Failure(request.fontName() + " has a character range of " + std::to_string(count) +
                      " codes, more than the 256 widths are given for");
    }
    std::vector<int32_t> out(kMostWidths, 0);
    result = callFont(request, PDFBYTES_FPARAM_WIDTHS, out.data());
    if (result != 0) {
        throw Failure(request.fontName() + " gives no widths for its character range");
    }
    return line("first-char", range[3]) + line("last-char", range[4]) +
           listLine("widths", out.data(), static_cast<size_t>(count));
}

// UTF-16BE text, up to its first zero unit, as UTF-8 (units that stand for
// nothing become U+FFFD).
std::string utf8FromUtf16be(const uint8_t* bytes, size_t size) {
    std::vector<uint32_t> units;
    // Takes whole pairs only, so an odd last byte is ignored. High byte first: 00 41 gives 0x0041.
    for (size_t i = 0; i + 1 < size; i += 2) {
        uint32_t unit = static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
        // The name fields have a fixed size, and what follows the first zero unit is not part of
        // the name.
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        // A high surrogate counts only with a low one right behind it; the bounds test comes
        // before units[i + 1] is read.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // Joins the pair and steps over its second half. For D83D DE00: 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            // A surrogate left without its partner has no valid UTF-8 form, so it is replaced and
            // the units after it are still converted.
            c = 0xFFFD;
        }
        // One to four bytes by size, six bits in each following byte. U+00E9 takes two: 0xC0 | 3 =
        // C3 and 0x80 | 0x29 = A9. The shifts bind tighter than & and |, so no further brackets
        // are needed.
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The key of the font descriptor that names the embedded file.
std::string fontFileName(int32_t form) {
    // Any value other than the two known forms is reported as "none".
    return form == PDFBYTES_FONT_FILE_TRUETYPE   ? "FontFile2"
           : form == PDFBYTES_FONT_FILE_OPENTYPE ? "FontFile3/OpenType"
                                                 : "none";
}

// Reads one record that mixes ints with text fields: the ints by index, the names by byte offset
// into the same memory. The zero test has to come first, since an unreadable font file is not
// reported through the result.
std::string descriptor(const FontRequest& request) {
    // One int more than the record, so the face name is always terminated.
    std::vector<int32_t> out(kDescriptorInts + 1, 0);
    int32_t result =
        callFont(request, PDFBYTES_FPARAM_DESCRIPTOR | PDFBYTES_FPARAM_FONT_FILE_FORM, out.data());
    if (result != 0) {
        throw Failure(fontFailure(request, result));
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(out.data());
    // A file that holds no font gives a record of zeros (but for the form,
    // which every font has) rather than an error.
    auto zero = [](uint8_t b) { return b == 0; };
    // Two spans around the four bytes of the form, which may be nonzero even when no font was
    // read; both must be zero for the failure.
    if (std::all_of(bytes, bytes + kFontFileFormAt, zero) &&
        std::all_of(bytes + kFontFileFormAt + 4, bytes + kRecordBytes, zero)) {
        throw Failure(request.fontName() + " holds no TrueType font that can be read");
    }
    // Turns a byte offset into an index, so 348 becomes 87. Offsets passed here must be multiples
    // of 4.
    auto at = [&](int offset) { return out[static_cast<size_t>(offset / 4)]; };
    // These three lists fill the first 64 bytes of the record: ints 0 to 9, 10 to 13 and 14 to 15.
    // The single fields start right behind them at 64.
    std::string text = listLine("panose", out.data(), 10) +
                       listLine("unicode-ranges", reinterpret_cast<const uint32_t*>(&out[10]), 4) +
                       listLine("code-page-ranges", reinterpret_cast<const uint32_t*>(&out[14]), 2);
    // Byte offsets in the record, printed in this order; the order of the output lines depends on
    // nothing else.
    const std::pair<const char*, int> fields[] = {
        {"collection", 64},      {"fs-type", 68},      {"fs-selection", 72},
        {"has-glyf", 76},        {"has-post", 80},     {"first-char-index", 84},
        {"last-char-index", 88}, {"win-ascent", 92},   {"win-descent", 96},
        {"cap-height", 100},     {"width-class", 104}, {"weight-class", 108},
        {"x-height", 112}};
    for (const auto& [name, offset] : fields) {
        text += line(name, at(offset));
    }
    // Four ints, bytes 116 to 131, which end where the italic angle begins.
    text += listLine("bbox", &out[116 / 4], 4);
    text += line("italic-angle", at(132));
    text += line("symbol", at(136)) + line("has-unicode-cmap", at(140)) +
            line("has-symbol-cmap", at(144));
    text += line("font-file", fontFileName(at(kFontFileFormAt)));
    text += line("stem-v", at(kStemAt));
    // 200 bytes hold at most 100 UTF-16 units. This field ends at 348, where the form stands, and
    // the family name fills 352 to 551, up to stem-v.
    text += line("full-name", utf8FromUtf16be(bytes + 148, 200));
    text += line("family-name", utf8FromUtf16be(bytes + 352, 200));
    // Printed only for an installed face; with a font file no face was chosen by name.
    if (!request.fontFile) {
        text += line("face-name", reinterpret_cast<const char*>(bytes + 556));
    }
    return text;
}

// Which bytes the text shows, as mkPDFString marks them while it writes the
// text's literal string.
std::string usageOf(const std::string& text) {
    // One place per byte value, blank at first; mkPDFString changes the places of the bytes it
    // meets.
    std::string usage(256, ' ');
    // Room for two characters per byte, as when each is escaped, and one more. The literal itself
    // is thrown away; only the marks are wanted.
    std::vector<char> literal(2 * text.size() + 1);
    mkPDFString(text.data(), static_cast<int32_t>(text.size()), "", literal.data(), usage.data());
    return usage;
}

// A code map holding the text's characters, released on every way out.
class CodeMap {
  public:
    // The handle starts at 0 and is still 0 if the map could not be made. Throwing here means the
    // destructor does not run, so no missing map is released.
    CodeMap() {
        _mo_MUSInit(&handle_, nullptr, 0);
        if (handle_ == 0) {
            throw Failure("out of memory");
        }
    }
    ~CodeMap() { _mo_MUSRelease(handle_, 0, 0); }
    // A copy would release the same handle a second time.
    CodeMap(const CodeMap&) = delete;
    CodeMap& operator=(const CodeMap&) = delete;

    // The hexadecimal string of the text's codes.
    std::string add(const std::string& text, int32_t codePage) {
        // An empty text has no codes, and without this test the check for codes <= 0 would report
        // it as a failed conversion.
        if (text.empty()) {
            return "";
        }
        // Four hexadecimal digits for each byte of the text, allowing a code of its own to every
        // byte.
        std::vector<char> digits(4 * text.size());
        int32_t codes =
            _mo_MakeUnicodeString(text.data(), static_cast<int32_t>(text.size()), &handle_,
                                  &counter_, digits.data(), 0, codePage, 0, nullptr);
        if (codes <= 0) {
            throw Failure("the text cannot be converted from code page " +
                          std::to_string(codePage));
        }
        // The length comes from the returned count, two digits for each, so a result of 14 takes
        // 28 digits; no terminator is relied on.
        return std::string(digits.data(), 2 * static_cast<size_t>(codes));
    }
    // Valid only while the CodeMap lives, so subset keeps the object until after its font call.
    int32_t handle() const { return handle_; }

  private:
    int32_t handle_ = 0;
    int32_t counter_ = 0;
};

std::string hexUnicode(int32_t value) {
    char text[16];
    // At least four digits and more when needed: 0x41 gives U+0041, 0x1F600 gives U+1F600. The
    // longest result, eight digits, fits the buffer.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(value));
    return text;
}

// The values the host writes around the stream, read from out and widths.
std::string subsetValues(int16_t mode, int32_t length, int64_t fontLength,
                         const std::vector<int32_t>& out, const std::vector<uint16_t>& widths,
                         const std::string& codes) {
    std::string text = line("length", length) + line("length1", fontLength);
    // A byte subset covers codes up to 255, while a Unicode subset takes its last code from
    // widths[1]. The cap of 256 bounds how many entries are read below.
    size_t lastCode = mode == PDFBYTES_FPARAM_BYTE_SUBSET ? 255 : std::min<size_t>(widths[1], 256);
    text += line("first-char", 1) + line("last-char", static_cast<int64_t>(lastCode));
    // The widths begin at entry 3 with code 1, so code c stands at c + 2, and the highest entry
    // read is 258 of the 516 allocated.
    text += listLine("widths", widths.data() + 3, lastCode);
    // out[0] counts the missing codes that follow it; a negative count is taken as none.
    size_t missing = static_cast<size_t>(std::max(out[0], 0));
    text += listLine("missing", out.data() + 1, missing);
    if (mode == PDFBYTES_FPARAM_UNICODE_SUBSET) {
        text += line("codes", codes);
        std::vector<std::pair<int32_t, int32_t>> records;
        // The record count stands right after the missing codes. With 2 missing it is out[3], and
        // the first code and character are out[4] and out[5].
        int32_t count = out[missing + 1];
        for (int32_t k = 0; k < count; ++k) {
            records.emplace_back(out[missing + 2 + 2 * static_cast<size_t>(k)],
                                 out[missing + 3 + 2 * static_cast<size_t>(k)]);
        }
        // Pairs compare by code first, so the lines come out in code order whatever order the map
        // gave.
        std::sort(records.begin(), records.end());
        for (const auto& [code, unicode] : records) {
            text += line("code", std::to_string(code) + " " + hexUnicode(unicode));
        }
    }
    return text;
}

// Collects stream, font file and values, and commits only when all have succeeded: a throw before
// that point leaves both outputs uncommitted.
int subset(const FontRequest& request, const Invocation& invocation) {
    std::unique_ptr<CodeMap> codeMap;
    std::string codes;
    // Only a Unicode subset has a map; a byte subset passes handle 0 and describes its text by
    // usageOf instead.
    if (request.mode == PDFBYTES_FPARAM_UNICODE_SUBSET) {
        codeMap = std::make_unique<CodeMap>();
        codes = codeMap->add(request.text, request.codePage);
    }
    OutputFile stream(invocation.output);
    std::unique_ptr<OutputFile> fontOut;
    std::unique_ptr<TempFile> fontScratch;
    if (invocation.has("--font-out")) {
        fontOut = std::make_unique<OutputFile>(invocation.value("--font-out", ""));
    } else {
        // The font file is needed even when the user does not keep it, because its size becomes
        // length1.
        fontScratch = std::make_unique<TempFile>();
    }
    const std::string fontPath = fontOut ? fontOut->path() : fontScratch->path();
    // Missing codes, then (Unicode) two ints per character: bounded by the
    // text's length and the 256 one-byte codes.
    std::vector<int32_t> out(4 + 3 * (request.text.size() + 256), 0);
    std::vector<uint16_t> widths(2 * 256 + 4, 0);
    int32_t length =
        callFont(request, request.mode, out.data(), stream.path(),
                 request.mode == PDFBYTES_FPARAM_BYTE_SUBSET ? usageOf(request.text) : "", fontPath,
                 codeMap ? codeMap->handle() : 0, widths.data());
    if (length <= 0) {
        throw Failure(fontFailure(request, length));
    }
    // Built before the commits, while fontPath still names the file that the call wrote.
    std::string values = subsetValues(request.mode, length, fileSize(fontPath), out, widths, codes);
    if (fontOut) {
        fontOut->commit();
    }
    stream.commit();
    // With "-" the stream itself goes to standard output, and the values would be mixed into it.
    if (invocation.output != "-") {
        std::fputs(values.c_str(), stdout);
    }
    return 0;
}

int run(const Invocation& invocation) {
    FontRequest request = fontRequest(invocation);
    // A subset opens and commits its own outputs and returns here, so the code below handles only
    // jobs that print text.
    if (isSubset(request.mode)) {
        return subset(request, invocation);
    }
    OutputFile output(invocation.output);
    // The text is complete before writeOutput is entered, so a job that throws writes nothing.
    writeOutput(output, request.mode == PDFBYTES_FPARAM_TEXT_METRICS ? metrics(request)
                        : request.mode == PDFBYTES_FPARAM_WIDTHS     ? widthsOfRange(request)
                                                                     : descriptor(request));
    return 0;
}

// The option names here must match those that fontRequest, checkOptionsFit and subset ask for, and
// the stated defaults and ranges repeat the numbers in fontRequest; change both together.
const Registration registration({
    "font",
    "PDF font descriptor values, widths and subset font streams",
    "INPUT names the job, done for an installed face (--face) and printed as\n"
    "one 'name value ...' line per value:\n"
    "  metrics         height, external leading and ascent (1/1000 inch at --size),\n"
    "                  first and last character code\n"
    "  widths          advance width of each code from first to last (1/1000 inch)\n"
    "  descriptor      the font descriptor's values from the font's tables (1/1000\n"
    "                  em; italic-angle as 16.16), also of a font file\n"
    "                  (--font-file); font-file is FontFile2 (TrueType outlines),\n"
    "                  FontFile3/OpenType (CFF outlines) or none (CFF2 outlines)\n"
    "  subset          a one-byte subset of the bytes the text shows, for a simple\n"
    "                  font whose codes are the text's bytes in --code-page\n"
    "  unicode-subset  a subset of the text's characters, coded 1, 2, ... in order\n"
    "                  of first appearance (the codes line: the text's hex string)\n"
    "The subsets write OUTPUT as the font stream file: '/Filter /FlateDecode',\n"
    "'/Length1 L' (the font file's length; '/Subtype /OpenType' for a font with\n"
    "CFF outlines, embedded as FontFile3), '>>' and 'stream' lines, then the font\n"
    "file as a zlib stream; the PDF object is '<< /Length <length>', the file and\n"
    "'endstream'. With OUTPUT a file they also print length, length1, first-char,\n"
    "last-char, widths (1/1000 em, /Widths from first-char), the missing codes and,\n"
    "for unicode-subset, each code's character. Line ends of the text are dropped.",
    {{"--face", "NAME",
      "installed face (default Arial; a missing face is replaced as the system replaces "
      "it)"},
     {"--font-file", "PATH",
      "TrueType or OpenType font file to read instead of a face (descriptor only; default: "
      "none, the face is used)"},
     {"--size", "PT", "font size in points, 1 to 10000 (default 10; metrics and widths)"},
     {"--bold", "", "the bold face"},
     {"--italic", "", "the italic face"},
     {"--code-page", "CP",
      "code page of the text and of the font's character set (default 1252; 65001 for "
      "UTF-8)"},
     {"--text", "TEXT",
      "the text the subset is for (default: none; a subset needs --text or --text-file)"},
     {"--text-file", "PATH",
      "file holding the text the subset is for ('-' standard input; default: none)"},
     {"--font-out", "PATH", "also keep the subset font file at PATH (default: not kept)"},
     {"--compact", "",
      "a compact subset: no hinting, a cmap of the text only, no trailing glyph slots "
      "(default: the ordinary subset)"}},
    "pdfbytes font subset --face \"Liberation Sans\" --text \"Invoice\" font.stream",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
