// font: what it prints and writes for installed faces, held against what
// fontTools reads from the same font files and what Python's zlib gives
// back from the stream files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// The macro must be a string literal, since the slash is joined to it at compile time. The tests
// read these files with fontTools while the tool mostly finds the face by name, so the installed
// faces have to be the same fonts as those in this folder.
const std::string kFontFolder = PDFBYTES_TEST_FONTS "/";
const std::string kFace = "DejaVu Sans";

using Values = std::map<std::string, std::vector<std::string>>;

// "name value ..." lines; repeated names (code) keep every line's values.
Values parseValues(const std::string& text) {
    // Every line adds to the list under its first word, so "code 1 U+005A" and "code 2 U+00FC"
    // become one list of four values. A name with nothing after it makes no entry, except for the
    // three names below.
    Values values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, word, rest;
        words >> name;
        // These values may contain spaces, so the rest of the line is kept as a single value. The
        // + 1 skips the one separator, and a line with the name alone gives an empty string.
        if (name == "full-name" || name == "family-name" || name == "face-name") {
            values[name].push_back(line.size() > name.size() ? line.substr(name.size() + 1) : "");
            continue;
        }
        while (words >> word) {
            values[name].push_back(word);
        }
    }
    return values;
}

// at throws when the name or the position is absent, and stol when the value does not begin with a
// number, so a lacking value fails the test and is not read as 0.
long number(const Values& values, const std::string& name, size_t i = 0) {
    return std::stol(values.at(name).at(i));
}

// What fontTools reads from a font file (the font tests' oracle script).
Values fontFacts(const std::string& path, const std::string& chars = "") {
    // The small program drops the first entry of sys.argv, so the script finds its own path there
    // as if started directly, and the run name __main__ makes its main part run.
    std::string program =
        "import runpy, sys\n"
        "sys.argv = sys.argv[1:]\n"
        "runpy.run_path(sys.argv[0], run_name='__main__')\n";
    std::vector<std::string> arguments{testScriptPath("fonts/font_facts.py"), path};
    if (!chars.empty()) {
        arguments.push_back("--chars=" + chars);
    }
    return parseValues(pythonOutput(program, arguments));
}

// ASCII names, as font_facts.py gives them: UTF-16BE bytes in hex.
std::string asciiFromUtf16Hex(const std::string& hex) {
    std::string text;
    // Each UTF-16BE unit is four hex digits and the loop reads the last two: "00440065" gives 44
    // and 65, the text "De". The high byte is skipped, so this holds for ASCII names only.
    for (size_t i = 2; i + 1 < hex.size(); i += 4) {
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return text;
}

TEST(FontCommand, DescriptorAgreesWithFontToolsForFacesAndFiles) {
    struct Case {
        const char* face;  // nullptr: the file itself through --font-file
        std::vector<std::string> style;
        const char* file;
    };
    const Case cases[] = {
        {"DejaVu Sans", {}, "DejaVuSans.ttf"},
        {"DejaVu Sans", {"--bold"}, "DejaVuSans-Bold.ttf"},
        {"DejaVu Serif", {"--italic"}, "DejaVuSerif-Italic.ttf"},
        {nullptr, {}, "DejaVuSansMono.ttf"},
    };
    // Each case runs the tool once and compares its lines with the facts read from the matching
    // font file; the style options go after the source of the font.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> arguments{"font", "descriptor"};
        if (c.face) {
            arguments.insert(arguments.end(), {"--face", c.face});
        } else {
            arguments.insert(arguments.end(), {"--font-file", kFontFolder + c.file});
        }
        arguments.insert(arguments.end(), c.style.begin(), c.style.end());
        ToolRun run = runTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        Values got = parseValues(run.standardOutput);
        Values facts = fontFacts(kFontFolder + c.file);
        ASSERT_FALSE(facts.empty());
        // Font units per em, the divisor that turns the file's measures into thousandths of an em.
        const long upm = number(facts, "unitsPerEm");
        EXPECT_EQ(got["panose"], facts["panose"]);
        EXPECT_EQ(got["unicode-ranges"], facts["unicodeRanges"]);
        EXPECT_EQ(got["code-page-ranges"], facts["codePageRanges"]);
        // Pairs of the tool's name and the script's name for values that are printed as they stand
        // in the font, without scaling.
        const std::pair<const char*, const char*> same[] = {{"fs-type", "fsType"},
                                                            {"fs-selection", "fsSelection"},
                                                            {"first-char-index", "firstChar"},
                                                            {"last-char-index", "lastChar"},
                                                            {"width-class", "widthClass"},
                                                            {"weight-class", "weightClass"},
                                                            {"italic-angle", "italicAngle"},
                                                            {"has-glyf", "hasGlyf"},
                                                            {"has-post", "hasPost"},
                                                            {"has-unicode-cmap", "hasUnicodeCmap"},
                                                            {"has-symbol-cmap", "hasSymbolCmap"}};
        for (const auto& [ours, theirs] : same) {
            EXPECT_EQ(got[ours], facts[theirs]) << ours;
        }
        const std::pair<const char*, const char*> perEm[] = {{"win-ascent", "winAscent"},
                                                             {"win-descent", "winDescent"},
                                                             {"cap-height", "capHeight"},
                                                             {"x-height", "xHeight"}};
        for (const auto& [ours, theirs] : perEm) {
            // Whole-number division drops the fraction: 1901 units at 2048 per em give 928, not
            // 928.2. The tool has to cut in the same way for the values to be equal.
            EXPECT_EQ(number(got, ours), number(facts, theirs) * 1000 / upm) << ours;
        }
        for (size_t i = 0; i < 4; ++i) {
            // The box can have negative corners, and the division cuts toward zero there: -483 at
            // 2048 per em gives -235, where rounding down would give -236.
            EXPECT_EQ(number(got, "bbox", i), number(facts, "bbox", i) * 1000 / upm);
        }
        std::string fullName = asciiFromUtf16Hex(facts["fullName"].at(0));
        EXPECT_EQ(got["full-name"], std::vector<std::string>{fullName});
        EXPECT_EQ(got["family-name"],
                  std::vector<std::string>{asciiFromUtf16Hex(facts["familyName"].at(0))});
        if (c.face) {
            // The platform names the styled face as its full name does.
            EXPECT_EQ(got["face-name"], std::vector<std::string>{fullName});
        } else {
            // count looks without adding, while the [] used above would create an empty entry for
            // a name that was not printed.
            EXPECT_EQ(got.count("face-name"), 0u) << "a file has no platform face name";
        }
    }
}

TEST(FontCommand, MetricsAndWidthsFollowTheFontsTablesAtEachSize) {
    // The codes of i, W and m, a narrow letter and two wide ones, so that widths read from the
    // wrong place are likely to differ.
    Values facts = fontFacts(kFontFolder + "DejaVuSans.ttf", "0x69,0x57,0x6D");
    const double upm = static_cast<double>(number(facts, "unitsPerEm"));
    // Kept across both sizes, so the height at 30 must exceed the one at 10 and a size that is
    // ignored fails.
    long previousHeight = 0;
    for (const char* size : {"10", "30"}) {
        SCOPED_TRACE(size);
        ToolRun metrics = runTool({"font", "metrics", "--face", kFace, "--size", size});
        ASSERT_EQ(metrics.exitCode, 0) << metrics.standardError;
        Values got = parseValues(metrics.standardOutput);
        EXPECT_GT(number(got, "height"), number(got, "ascent"));
        EXPECT_GT(number(got, "ascent"), 0);
        EXPECT_GT(number(got, "height"), previousHeight);
        previousHeight = number(got, "height");

        // The platform's height and ascent come from the OS/2 Windows metrics,
        // rounded to whole pixels (two at 96 dpi allowed).
        double inch = std::stod(size) / 72 * 1000 / upm;
        // Two pixels at 96 dpi are 2000 / 96, about 20.8 thousandths of an inch, which gives the
        // tolerance of 21.
        EXPECT_NEAR(number(got, "height"),
                    (number(facts, "winAscent") + number(facts, "winDescent")) * inch, 21);
        EXPECT_NEAR(number(got, "ascent"), number(facts, "winAscent") * inch, 21);

        ToolRun widths = runTool({"font", "widths", "--face", kFace, "--size", size});
        ASSERT_EQ(widths.exitCode, 0) << widths.standardError;
        Values range = parseValues(widths.standardOutput);
        // The widths begin at this code, so the width of a code is found at code - first. Both
        // jobs must report the same range for the count below to hold.
        long first = number(range, "first-char");
        EXPECT_EQ(range["first-char"], got["first-char"]);
        EXPECT_EQ(range["last-char"], got["last-char"]);
        // Both ends are included, hence the + 1. This is an assertion that stops the test, because
        // the lookups below depend on the list being complete.
        ASSERT_EQ(static_cast<long>(range["widths"].size()), number(got, "last-char") - first + 1);
        for (int code : {0x69, 0x57, 0x6D}) {
            SCOPED_TRACE(code);
            long glyph = -1;
            // The script's list alternates code and glyph index, so the loop goes in steps of two
            // and takes the index that follows the matching code.
            for (size_t i = 0; i + 1 < facts["char"].size(); i += 2) {
                if (std::stol(facts["char"][i]) == code) {
                    glyph = std::stol(facts["char"][i + 1]);
                }
            }
            // A code that was not found leaves -1, which would turn into a huge position in the
            // cast below.
            ASSERT_GE(glyph, 0);
            // Advances are listed by glyph index, not by character code, hence the detour through
            // the pairs above.
            double expected = number(facts, "advances", static_cast<size_t>(glyph)) * inch;
            double measured =
                static_cast<double>(number(range, "widths", static_cast<size_t>(code - first)));
            EXPECT_NEAR(measured, expected, 21);
        }
    }
}

// Checks a stream file against the font file it was made from and reads the
// subset with fontTools. Prints "length1 L" (the header's), "length N" (the
// zlib part's), "inflated same|differs", then one "width CODE W" line per code
// of the text (1/1000 em, from the subset's own hmtx) and, for unicode, one
// "glyph CODE same|differs" comparing the subset's glyph with the source's.
const char* const kCheckSubset =
    "import re, sys, zlib\n"
    "from fontTools.ttLib import TTFont\n"
    "mode, stream, font, source, text = sys.argv[1:6]\n"
    "body = open(stream, 'rb').read()\n"
    "m = re.match(rb'/Filter /FlateDecode\\r\\n/Length1 (\\d+)\\r\\n>>\\r\\nstream\\r\\n', body)\n"
    "print('length1', int(m.group(1)))\n"
    "data = body[m.end():]\n"
    "print('length', len(data))\n"
    "z = zlib.decompressobj()\n"
    "inflated = z.decompress(data)\n"
    "same = z.eof and not z.unused_data and inflated == open(font, 'rb').read()\n"
    "print('inflated', 'same' if same else 'differs')\n"
    "sub = TTFont(font)\n"
    "upm = sub['head'].unitsPerEm\n"
    "order = sub.getGlyphOrder()\n"
    "width = lambda name: sub['hmtx'][name][0] * 1000 // upm\n"
    "if mode == 'ansi':\n"
    "    best = sub.getBestCmap()\n"
    "    for byte in sorted(set(bytes.fromhex(text))):\n"
    "        print('width', byte, width(best[ord(bytes([byte]).decode('cp1252'))]))\n"
    "else:\n"
    "    src = TTFont(source)\n"
    "    srcBest = src.getBestCmap()\n"
    "    srcOrder = src.getGlyphOrder()\n"
    "    six = sub['cmap'].getcmap(1, 0).cmap\n"
    "    chars = list(dict.fromkeys(bytes.fromhex(text).decode('utf-8')))\n"
    "    for code, char in enumerate(chars, 1):\n"
    "        print('width', code, width(six[code]))\n"
    "        same = order.index(six[code]) == srcOrder.index(srcBest[ord(char)])\n"
    "        print('glyph', code, 'same' if same else 'differs')\n";

std::string hexOf(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Taking each byte as unsigned keeps those above 0x7F from becoming negative positions in
    // digits: 0xE9 gives "e9". In this form the text reaches Python without depending on any
    // encoding of the command line.
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// The subset's values by "width" lines: code -> width.
std::map<long, long> oracleWidths(const Values& oracle) {
    std::map<long, long> widths;
    const auto& all = oracle.at("width");
    // Every "width CODE W" line added two values to one list, so a step of two gives one code with
    // its width.
    for (size_t i = 0; i + 1 < all.size(); i += 2) {
        widths[std::stol(all[i])] = std::stol(all[i + 1]);
    }
    return widths;
}

void expectStreamOfFont(const Values& got, const Values& oracle, const std::string& font) {
    // "same" also means that the zlib data reached its end with nothing after it, so the stream
    // file holds the font and no further bytes.
    EXPECT_EQ(oracle.at("inflated").at(0), "same");
    // Three figures must agree for the uncompressed length: the size of the font file, the
    // stream's header and what the tool printed. The compressed length is compared between the
    // tool and the bytes counted after the header.
    EXPECT_EQ(oracle.at("length1").at(0), std::to_string(readFile(font).size()));
    EXPECT_EQ(got.at("length1"), oracle.at("length1"));
    EXPECT_EQ(got.at("length"), oracle.at("length"));
}

TEST(FontCommand, SubsetStreamInflatesToTheFontFileWithTheTextsWidths) {
    std::string dir = scratchDir();
    const std::string text = "Invoice 2026 \xE9t\xE9 (paid)";  // code page 1252
    // The stream goes to the OUTPUT file and the font to --font-out, which leaves standard output
    // free for the values parsed below.
    ToolRun run = runTool({"font", "subset", "--face", kFace, "--text", text, "--font-out",
                           dir + "/subset.ttf", dir + "/subset.stream"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    Values got = parseValues(run.standardOutput);
    Values oracle =
        parseValues(pythonOutput(kCheckSubset, {"ansi", dir + "/subset.stream", dir + "/subset.ttf",
                                                kFontFolder + "DejaVuSans.ttf", hexOf(text)}));
    expectStreamOfFont(got, oracle, dir + "/subset.ttf");
    EXPECT_EQ(number(got, "first-char"), 1);
    EXPECT_EQ(number(got, "last-char"), 255);
    ASSERT_EQ(got["widths"].size(), 255u);
    // Only bytes that occur in the text are compared, since the script prints widths for those
    // alone.
    for (const auto& [byte, width] : oracleWidths(oracle)) {
        EXPECT_EQ(number(got, "widths", static_cast<size_t>(byte - 1)), width) << byte;
    }
    // Bytes that code page 1252 leaves undefined have no glyph.
    for (const char* undefined : {"129", "141", "143", "144", "157"}) {
        EXPECT_NE(std::find(got["missing"].begin(), got["missing"].end(), undefined),
                  got["missing"].end())
            << undefined;
    }

    // The same stream from a text file, on standard output alone.
    writeFile(dir + "/text.txt", text + "\r\n");
    // Without an OUTPUT the stream itself goes to standard output. Any value line printed along
    // with it would break the comparison below.
    ToolRun piped =
        runTool({"font", "subset", "--face", kFace, "--text-file", "-"}, dir + "/text.txt");
    ASSERT_EQ(piped.exitCode, 0) << piped.standardError;
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two binary streams.
    EXPECT_TRUE(piped.standardOutput == readText(dir + "/subset.stream"));
}

TEST(FontCommand, UnicodeSubsetCodesTheCharactersInOrderOfFirstAppearance) {
    std::string dir = scratchDir();
    const std::string text = "Z\xC3\xBCrich \xE2\x82\xAC Zug";  // UTF-8
    ToolRun run =
        runTool({"font", "unicode-subset", "--face", kFace, "--code-page", "65001", "--text", text,
                 "--font-out", dir + "/unicode.ttf", dir + "/unicode.stream"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    Values got = parseValues(run.standardOutput);
    Values oracle = parseValues(
        pythonOutput(kCheckSubset, {"unicode", dir + "/unicode.stream", dir + "/unicode.ttf",
                                    kFontFolder + "DejaVuSans.ttf", hexOf(text)}));
    expectStreamOfFont(got, oracle, dir + "/unicode.ttf");
    // Z u-umlaut r i c h space euro, space and Z again, u g: ten characters.
    EXPECT_EQ(got["codes"], std::vector<std::string>{"01020304050607080701090A"});
    EXPECT_EQ(got["code"],
              (std::vector<std::string>{"1", "U+005A", "2",  "U+00FC", "3", "U+0072", "4", "U+0069",
                                        "5", "U+0063", "6",  "U+0068", "7", "U+0020", "8", "U+20AC",
                                        "9", "U+0075", "10", "U+0067"}));
    // Codes start at 1 and leave no gaps, so the last one equals the number of different
    // characters.
    EXPECT_EQ(number(got, "last-char"), 10);
    std::map<long, long> widths = oracleWidths(oracle);
    // Here the list stops at the last code used, unlike the fixed 255 entries of the plain subset.
    ASSERT_EQ(got["widths"].size(), widths.size());
    for (const auto& [code, width] : widths) {
        EXPECT_EQ(number(got, "widths", static_cast<size_t>(code - 1)), width) << code;
    }
    // Code and verdict alternate in the list, so the verdicts are at the odd positions. "same"
    // means that the glyph kept the index it has in the source font, so a subset that renumbers
    // its glyphs fails here.
    for (size_t i = 1; i < oracle["glyph"].size(); i += 2) {
        EXPECT_EQ(oracle["glyph"][i], "same") << "code " << oracle["glyph"][i - 1];
    }
}

TEST(FontCommand, RefusesCommandLinesItCannotTakeAndKeepsTheOutput) {
    std::string dir = scratchDir();
    // This file already exists and is passed as OUTPUT in every case, so a tool that opened its
    // output before checking the command line or the font would empty it.
    writeFile(dir + "/kept.txt", "kept");
    writeFile(dir + "/notes.txt", "not a font");
    struct Case {
        std::vector<std::string> arguments;
        // Status 2 is for a command line that is refused and 1 for a font file that cannot be
        // opened or is not a font.
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"outline"}, 2, "no job 'outline'"},
        {{"subset"}, 2, "subset needs --text or --text-file"},
        {{"subset", "--text", "a", "--font-file", kFontFolder + "DejaVuSans.ttf"},
         2,
         "--font-file works with descriptor only"},
        {{"descriptor", "--face", kFace, "--font-file", kFontFolder + "DejaVuSans.ttf"},
         2,
         "--face and --font-file exclude each other"},
        {{"metrics", "--text", "a"}, 2, "for subset and unicode-subset only"},
        {{"subset", "--text", "a", "--text-file", "-"}, 2, "exclude each other"},
        {{"metrics", "--size", "0"}, 2, "--size takes a number from 1 to 10000"},
        {{"descriptor", "--font-file", dir + "/missing.ttf"}, 1, "missing.ttf"},
        {{"descriptor", "--font-file", dir + "/notes.txt"}, 1, "notes.txt"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"font"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The output path goes last, after the job and its options, as the only other file
        // argument.
        arguments.push_back(dir + "/kept.txt");
        SCOPED_TRACE(c.message);
        ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError;
        EXPECT_EQ(run.standardError.rfind("pdfbytes font: ", 0), 0u) << run.standardError;
        // The message may stand anywhere after the prefix, so each case names just the part that
        // tells its reason from the others.
        EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
        // Exactly one line break, so a refusal never prints a second line such as a usage text.
        EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1);
        EXPECT_EQ(readText(dir + "/kept.txt"), "kept");
    }
}

}  // namespace
}  // namespace pdfbytes::testing
