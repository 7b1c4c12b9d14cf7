/*
 * Drives ten groups of library exports and turns what each returns and writes into one byte
 * string, so that two runs can be compared with ==. makeInputs() has to fill the inputs folder
 * first, because digests, compression, security and pictures open files there. Output files go
 * under Place::scratch, so threads may run the same job together as long as their scratch folders
 * differ. Results gather in a Record local to the job; when a step fails outright, Record::require
 * throws and the job returns no record. The caller finds the jobs through the table in jobs().
 */
#include "stress_jobs.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "pdfbytes.h"
#include "stress_files.h"

namespace stress {

namespace {

constexpr const char* kFace = "DejaVu Sans";
const char kText[] =
    "Many documents at once: the quick brown fox jumps over the lazy dog, "
    "again and again, until every line of this paragraph has been wrapped.";

// What a job saw, field by field.
class Record {
  public:
    // Adds "name=value;", so ("length", 40) gives "length=40;". Calls are chained, and since C++17
    // each call in a chain finishes before the arguments of the next are evaluated. That is why a
    // job may pass &length in one call and read length in the next.
    Record& operator()(const char* name, long long value) {
        text_ += name;
        text_ += '=';
        text_ += std::to_string(value);
        text_ += ';';
        return *this;
    }
    // Appends exactly size raw bytes, zeros included. Many callers pass a whole buffer rather than
    // the part in use, so those buffers have to be zero-filled beforehand or leftover stack bytes
    // would make equal runs differ.
    Record& bytes(const char* name, const void* data, size_t size) {
        text_ += name;
        text_ += ':';
        text_.append(static_cast<const char*>(data), size);
        text_ += ';';
        return *this;
    }
    Record& bytes(const char* name, const std::string& data) {
        return bytes(name, data.data(), data.size());
    }
    // A job whose exports did not work at all would pass the comparison
    // alone; it fails instead.
    Record& require(bool condition, const char* what) {
        if (!condition) {
            throw std::runtime_error(what);
        }
        return *this;
    }
    // Moves the text out, so this has to be the last use of a Record.
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

std::string contentBuffer(const Place&) {
    Record r;
    intptr_t buffer = _zuFSO_setup(64);
    r.require(buffer != 0, "content buffer");
    // The first 40 bytes of kText end just after "brown ", so the buffer gets text without a
    // terminating zero.
    r("append", _zuFSO_Append(buffer, reinterpret_cast<const uint8_t*>(kText), 40));
    r("unicode", _zuFSO_AppendAsUnicode(buffer, "caf\xe9", 4, 1252));
    r("box", _zuFSO_PDF_AddBox(buffer, 10, 100, 50, 20, 1, 1, 255, 0, 0, 2, 0, 0, 255, 0));
    r("colour", _zuFSO_SetColor(buffer, "rg", 10, 20, 30));
    r("float", _zuFSO_FormatString4Float(buffer, "%.2f %.3f %5.1f %g Td\n", 1.5f, 2.25f, 3, 4));
    const int32_t length = _zuFSO_GetLength(buffer);
    // More than 40 means that something was added after the first append. The check also keeps a
    // negative length from reaching the conversion to size_t below.
    r.require(length > 40, "content length")("length", length)("int", _zuFSO_GetInt(buffer, 5));
    std::string bytes(static_cast<size_t>(length), '\0');
    r("substr", _zuFSO_Substr(buffer, 1, length, reinterpret_cast<uint8_t*>(bytes.data())));
    r.bytes("bytes", bytes);
    // An address can differ from run to run, so the bytes behind it are recorded instead. They are
    // copied here, before the assignment below replaces the content.
    r.bytes("pointer", reinterpret_cast<const void*>(_zuFSO_GetMemoryPointer(buffer)),
            static_cast<size_t>(length));
    r("assign", _zuFSO_Assign(buffer, reinterpret_cast<const uint8_t*>("q Q"), 3));
    r("length", _zuFSO_GetLength(buffer))("release", _zuFSO_Deallocate(buffer));
    // The released handle is asked once more, which makes the answer for a dead handle part of the
    // record too.
    r("stale", _zuFSO_GetLength(buffer));
    return r.take();
}

std::string digests(const Place& place) {
    Record r;
    uint8_t digest[16];
    // The - 1 leaves out the terminating zero: 138 of the array's 139 bytes are hashed.
    r("string", MD5String(reinterpret_cast<const uint8_t*>(kText), sizeof kText - 1, digest));
    r.bytes("md5", digest, 16);
    r("file", MD5File((place.inputs + "text.txt").c_str(), digest)).bytes("md5file", digest, 16);
    const std::string hex = place.scratch + "text.hex";
    r("hex", HEXFile((place.inputs + "text.txt").c_str(), hex.c_str(), 32));
    const std::string encoded = place.scratch + "text.b64";
    r("base64", base64((place.inputs + "text.txt").c_str(), encoded.c_str()));
    return r.bytes("hexfile", readFile(hex)).bytes("b64", readFile(encoded)).take();
}

std::string compression(const Place& place) {
    Record r;
    const std::string input = place.inputs + "text.txt";
    const std::string zipped = place.scratch + "zipped.bin";
    int32_t length = 0;
    r("zip", zipFile(input.c_str(), zipped.c_str(), "FlateDecode", &length))("length", length);
    const std::string stream = readFile(zipped);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    r.require(stream.rfind("stream\r\n", 0) == 0, "zip header").bytes("zipped", stream);
    const std::string data = place.scratch + "data.z";
    // "stream\r\n" is 8 bytes long; unzipFile is given only what follows it. The check above
    // guarantees that those 8 bytes exist, as substr would throw on a shorter string.
    writeFile(data, stream.substr(8));
    const std::string back = place.scratch + "unzipped.txt";
    r("unzip", unzipFile(data.c_str(), back.c_str()));
    r.require(readFile(back) == readFile(input), "zip round trip");
    return r.take();
}

std::string fontParameters(const Place& place) {
    Record r;
    std::string usage(256, ' ');
    // usage has one position per byte value. The loop marks 65 to 122, which is 58 codes: both
    // alphabets and the six punctuation characters between 'Z' and 'a'.
    for (int c = 'A'; c <= 'z'; ++c) {
        usage[static_cast<size_t>(c)] = '!';
    }
    int32_t out[300] = {};
    uint16_t widths[258] = {};
    const std::string subset = place.scratch + "subset.ttf";
    const std::string stream = place.scratch + "subset.stream";
    const int32_t compressed = getFParam(stream.c_str(), kFace, 12, 0, 0, 8, out, usage.c_str(),
                                         1252, subset.c_str(), 0, widths);
    r.require(compressed > 0, "getFParam subset")("subset", compressed);
    r.bytes("missing", out, sizeof out).bytes("widths", widths, sizeof widths);
    r.bytes("font", readFile(subset)).bytes("stream", readFile(stream));
    int32_t descriptor[200] = {};
    r("descriptor", getFParam("", kFace, 12, 1, 0, 20, descriptor, "", 1252, "", 0, nullptr));
    r.bytes("record", descriptor, sizeof descriptor);
    int32_t advances[256] = {};
    r("widths", getFParam("", kFace, 10, 0, 1, 0, advances, "", 1252, "", 0, nullptr));
    r("kind", getFParam("", kFace, 10, 0, 0, 7, advances, "", 1252, "", 0, nullptr));
    // Both calls above were given this array, so the record holds what the two left in it
    // together.
    r.bytes("advances", advances, sizeof advances);
    // One letter each from the Latin, Hebrew, Chinese and Arabic ranges, four UTF-16 units in all.
    const uint16_t mixed[] = {'A', 0x05d0, 0x4e2d, 0x0627};
    char fallback[PDFBYTES_FACE_NAME_ROOM] = {};
    int32_t missing = 0;
    uint8_t marks[4] = {};
    r("fallback",
      findFallbackFont(kFace, 0, 0, mixed, 4, fallback, sizeof fallback, &missing, marks));
    return r.bytes("face", fallback, sizeof fallback)("missing", missing)
        .bytes("marks", marks, 4)
        .take();
}

std::string wrapAndTrim(const Place&) {
    Record r;
    // The room follows the text: sizeof kText is 139, so there are 3 + 3 * 139 = 420 entries. A
    // longer kText enlarges both arrays without further changes.
    int32_t lines[3 + 3 * sizeof kText] = {};
    const int32_t count = ww(kText, kFace, 10, 0, 0, 1500, lines, 0, 1252, 0);
    r.require(count > 1, "ww")("ww", count).bytes("lines", lines, sizeof lines);
    int32_t wide[3 + 3 * sizeof kText] = {};
    r("wwW", wwW(kText, kFace, 9, 1, 1, 1200, wide, 1, 1252)).bytes("wide", wide, sizeof wide);
    // Five modes through two functions add ten values. The entries carry only the function's name,
    // so their order in the record tells the modes apart.
    for (int16_t mode : {0, 2, 3, 4, 5}) {
        r("trimA", _qvTrimA(kText, kFace, 10, 0, 0, 2000, 0, 1252, mode, 0));
        r("trimW", _qvTrimW(kText, kFace, 11, 0, 1, 1800, 0, 1252, mode));
    }
    return r.take();
}

std::string unicodeMaps(const Place& place) {
    Record r;
    int32_t codes = 0;
    int32_t glyphs = 0;
    // Both handles are used by the calls below and given back together near the end. They are
    // tested but not recorded, since a handle's number may vary between runs.
    r("init", _mo_MUSInit(&codes, &glyphs, 1));
    r.require(codes > 0 && glyphs > 0, "MUS maps");
    int32_t out[1024] = {};
    r("fill", getFParam("", kFace, 12, 0, 0, 21, out, "", 1256, "", glyphs, nullptr));
    // The entry is compared with the handle here and kept out of the record for the same reason.
    r.require(out[0] == glyphs, "glyph map");
    // Twelve bytes in code page 1256: six letters, a space and five letters. With the terminating
    // zero the array has 13, so hex and glyphHex have 52 bytes each.
    const char arabic[] = "\xc7\xe1\xd3\xe1\xc7\xe3 \xda\xe1\xed\xdf\xe3";
    int32_t counter = 0;
    char hex[4 * sizeof arabic] = {};
    r("narrow",
      _mo_MakeUnicodeString(arabic, sizeof arabic - 1, &codes, &counter, hex, 0, 1256, 0, &glyphs));
    r("counter", counter).bytes("hex", hex, sizeof hex);
    char glyphHex[4 * sizeof arabic] = {};
    r("wide", _mo_MakeUnicodeString(arabic, sizeof arabic - 1, &codes, &counter, glyphHex, 0, 1256,
                                    1, &glyphs));
    r.bytes("glyphs", glyphHex, sizeof glyphHex);
    uint16_t widths[600] = {};
    int32_t records[1024] = {};
    const std::string subset = place.scratch + "unicode.ttf";
    // This call takes codes in the place where fontParameters passes 0, so it has to come after
    // both strings have been through _mo_MakeUnicodeString with that handle.
    r("subset",
      getFParam("", kFace, 12, 0, 0, 10, records, "", 1256, subset.c_str(), codes, widths));
    r.bytes("records", records, sizeof records).bytes("widths", widths, sizeof widths);
    r.bytes("font", readFile(subset));
    uint8_t units[2 * sizeof arabic] = {};
    // Twelve characters make 24 bytes of UTF-16, which is the part of units that is recorded.
    r("utf16", _mo_ToUnicode(arabic, sizeof arabic - 1, units, 1256)).bytes("units", units, 24);
    r("release", _mo_MUSRelease(codes, glyphs, 1));
    // hex is already in the record, so whatever this call does to it no longer matters; only the
    // returned value counts.
    r("stale", _mo_MakeUnicodeString(arabic, 3, &codes, &counter, hex, 0, 1256, 0, &glyphs));
    return r.take();
}

std::string fontProcessor(const Place& place) {
    Record r;
    const int32_t processor = _zu_fontProcessor_Init();
    r.require(processor > 0, "font processor");
    r("add", _zu_fontProcessor_AddText(processor, kText, 1252, "DejaVu Sans--------"));
    // The two font names differ only in the first of the eight characters after the face.
    r("bold", _zu_fontProcessor_AddText(processor, "Totals 123", 1252, "DejaVu SansB-------"));
    r("count", _zu_fontProcessor_GetCount(processor));
    const std::string folder = place.scratch + "fonts/";
    std::filesystem::create_directories(folder);
    r("write", _zu_fontProcessor_WriteFontFiles(processor, folder.c_str()));
    // Four fixed names, font0.ttf to font3.ttf, are read whatever the count was, so the record
    // never depends on the order of a directory listing.
    for (int n = 0; n <= 3; ++n) {
        r.bytes("file", readFile(folder + "font" + std::to_string(n) + ".ttf"));
    }
    r("destroy", _zu_fontProcessor_Destroy(processor));
    return r("stale", _zu_fontProcessor_GetCount(processor)).take();
}

std::string security(const Place& place) {
    Record r;
    const uint8_t id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t owner[48] = {};
    uint8_t user[48] = {};
    uint8_t key[32] = {};
    r("rc4keys", computeKeys("owner", "user", -44, id, owner, user, key, 0, 3, 16));
    r.bytes("O", owner, 32).bytes("U", user, 32).bytes("key", key, 16);
    std::string data(kText);
    // Encrypts a copy of the text in place. This has to stay ahead of computeKeysAES, which is
    // given the same key array to fill.
    r("rc4", encryptPDFContent(reinterpret_cast<uint8_t*>(data.data()),
                               static_cast<int32_t>(data.size()), 7, 0, key, 0, 0, 16));
    r.bytes("rc4data", data);
    r("aeskeys",
      computeKeysAES("owner", "user", -44, id, 4, owner, user, nullptr, nullptr, nullptr, key));
    r.bytes("O", owner, 32).bytes("U", user, 32).bytes("key", key, 16);
    // Initialisation vectors are random: what must not change is the plain text.
    uint8_t cipher[256] = {};
    uint8_t plain[256] = {};
    // With a 16-byte vector in front and padding to whole 16-byte blocks, as PDF prescribes, the
    // 138 bytes of text need 16 + 144 = 160 bytes, which fits in cipher.
    const int32_t sealed =
        encryptPDFContentAES(reinterpret_cast<const uint8_t*>(kText), sizeof kText - 1, cipher,
                             sizeof cipher, 9, 0, key, 4);
    r("sealed", sealed)("opened",
                        decryptPDFContentAES(cipher, sealed, plain, sizeof plain, 9, 0, key, 4));
    r.bytes("plain", plain, sizeof plain);
    const std::string encrypted = place.scratch + "object.aes";
    int64_t length = 0;
    // The numbers 3 and 0 appear again in the decryption below. PDF mixes the object and
    // generation numbers into the key for this kind of encryption, so the two calls have to agree.
    r("file", encryptFileAES((place.inputs + "object.txt").c_str(), encrypted.c_str(), 3, 0, key, 4,
                             &length))("length", length);
    const std::string object = readFile(encrypted);
    // start is the offset just past the stream header. What lies before it can be recorded as it
    // is; what follows is encrypted and changes with the vector.
    const size_t start = object.find("stream\r\n") + 8;
    std::string back(object.size(), '\0');
    const int32_t opened = decryptPDFContentAES(
        reinterpret_cast<const uint8_t*>(object.data() + start),
        static_cast<int32_t>(object.size() - start), reinterpret_cast<uint8_t*>(back.data()),
        static_cast<int32_t>(back.size()), 3, 0, key, 4);
    // The check comes first because opened is then used as a size, and a negative value would turn
    // into a huge one.
    r.require(opened > 0, "AES file")("plain", opened).bytes("data", back.data(), opened);
    return r.bytes("head", object.substr(0, start)).take();
}

std::string pictures(const Place& place) {
    Record r;
    for (const char* name : {"colour.bmp", "holes.bmp", "alpha.png"}) {
        // The three names have to match those that makeInputs writes.
        const std::string input = place.inputs + name;
        const std::string body = place.scratch + name + ".obj";
        const std::string mask = place.scratch + name + ".mask";
        const std::string side = place.scratch + name + ".side";
        int16_t width = 0;
        int16_t height = 0;
        int32_t sideNumber = 0;
        int32_t maskNumber = 0;
        const int32_t written =
            dobmp(input.c_str(), body.c_str(), 10, &width, &height, 0, 0, "", side.c_str(),
                  &sideNumber, mask.c_str(), &maskNumber, 17, "SMask", 1);
        r.require(written > 0, name)("dobmp", written)("w", width)("h", height);
        r("side", sideNumber)("mask", maskNumber).bytes("body", readFile(body));
        r.bytes("softmask", readFile(mask)).bytes("palette", readFile(side));
        int32_t kind = 0, w = 0, h = 0, bits = 0, effective = 0, pages = 0;
        r("info", GetPicInfo(input.c_str(), &kind, &w, &h, &bits, &effective, 1, &pages));
        r("kind", kind)("bits", bits)("effective", effective);
    }
    const std::string metafile = place.scratch + "colour.wmf";
    r("wmf", bmp2wmf((place.inputs + "colour.bmp").c_str(), metafile.c_str()));
    return r.bytes("metafile", readFile(metafile)).take();
}

std::string rightToLeft(const Place&) {
    Record r;
    // Hebrew words in code page 1255 mixed with a decimal number, brackets and Latin letters,
    // which the bidirectional rules each treat differently.
    const char hebrew[] = "\xf9\xec\xe5\xed 123.45 (\xf2\xe5\xec\xed) abc";
    char visual[sizeof hebrew] = {};
    r("bidi", formatBIDIString(hebrew, sizeof hebrew - 1, visual, 1255));
    r.bytes("visual", visual, sizeof visual);
    // The same twelve characters as the code page 1256 text in unicodeMaps, here as UTF-16.
    const uint16_t arabic[] = {0x0627, 0x0644, 0x0633, 0x0644, 0x0627, 0x0645,
                               0x0020, 0x0639, 0x0644, 0x064a, 0x0643, 0x0645};
    constexpr int32_t n = sizeof arabic / sizeof arabic[0];
    uint16_t forms[2 * n] = {};
    uint16_t bases[2 * n] = {};
    int32_t count = 0;
    r("ltr", _arabic_toformsb_ltr(arabic, n, forms, &count))("count", count);
    // count is passed both as the input length and as the place for the result. The length is
    // copied before the call begins, so the two uses don't collide.
    r("from", _arabic_fromformsb_ltr(forms, count, bases, &count))("count", count);
    r.bytes("forms", forms, sizeof forms).bytes("bases", bases, sizeof bases);
    // forms and bases are not cleared between the two directions, so entries that this half leaves
    // alone still hold the first half's values. Swapping the halves could change the record.
    r("rtl", _arabic_toformsb_rtl(arabic, n, forms, &count))("count", count);
    r("fromrtl", _arabic_fromformsb_rtl(forms, count, bases, &count))("count", count);
    r.bytes("forms", forms, sizeof forms).bytes("bases", bases, sizeof bases);
    // The one process-wide value: set from every thread, never read back.
    return r("log", SetLogFolder("C:\\reports\\log\\")).take();
}

}  // namespace

void makeInputs(const std::string& folder) {
    std::string text;
    // The number makes every line different. A line is 141 characters plus its digits, and the
    // digits add up to 490, so the text is 200 * 141 + 490 = 28690 bytes long.
    for (int i = 0; i < 200; ++i) {
        text += std::to_string(i) + ": " + kText + "\n";
    }
    writeFile(folder + "text.txt", text);
    // The short dictionary and the stream header give the security job a header to search for in
    // the encrypted file.
    writeFile(folder + "object.txt", "<< /Length 0 >>\nstream\r\n" + text);
    writeFile(folder + "colour.bmp", bitmap24(24, 12));
    writeFile(folder + "holes.bmp", bitmapRle8WithHoles());
    writeFile(folder + "alpha.png", pngWithAlpha(20, 10));
}

const std::vector<Job>& jobs() {
    // Built once, on the first call, and constant from then on, so threads can share it. Callers
    // pair results with jobs by index.
    static const std::vector<Job> all = {
        {"content buffer", contentBuffer},
        {"digests", digests},
        {"compression", compression},
        {"font parameters", fontParameters},
        {"wrap and trim", wrapAndTrim},
        {"unicode maps", unicodeMaps},
        {"font processor", fontProcessor},
        {"security", security},
        {"pictures", pictures},
        {"right to left", rightToLeft},
    };
    return all;
}

}  // namespace stress
