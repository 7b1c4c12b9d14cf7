// pdfbytes-report: turns a CSV file (or the built-in sample) into a report
// PDF, using nothing but the library's public exports.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "csv_input.h"
#include "page_size.h"
#include "report.h"
#include "utf8_arguments.h"

namespace {

constexpr const char* kUsage =
    "usage: pdfbytes-report [data.csv | -] [OPTIONS]\n"
    "Makes a PDF report of a CSV table: without data.csv the built-in sample, with -\n"
    "standard input. Defaults are in brackets.\n"
    "  -o, --output FILE      the report [report.pdf]\n"
    "  --title TEXT           [the CSV file's name; the sample's own title]\n"
    "  --font FACE            [Liberation Sans]\n"
    "  --size PT              text size, 4 to 72 points [9]\n"
    "  --page-size NAME       A4, Letter, A3 or Legal [A4]\n"
    "  --landscape            pages turned sideways [portrait]\n"
    "  --delimiter D          , or ; or tab [the one the header line uses]\n"
    "  --encoding NAME        utf-8 or a Windows code page: windows-1252, cp1250,\n"
    "                         932 ... [utf-8]\n"
    "  --sum COLUMN           total this column of numbers too; may be repeated\n"
    "                         [only amounts, at most two decimals, are totalled]\n"
    "  --no-totals            no totals row [amounts totalled]\n"
    "  --encrypt USER:OWNER   encrypt with AES-256; - reads USER:OWNER from the\n"
    "                         first line of standard input, out of the process\n"
    "                         list [not encrypted]\n"
    "  --rc4-128, --rc4-40    with --encrypt: the older RC4 handler, 128 or 40-bit\n"
    "                         key [AES-256]\n"
    "  --permissions LIST     with --encrypt: what the user password allows, a\n"
    "                         comma list of print, copy, modify, annotate, or none\n"
    "                         [all four]\n"
    "  --pdf-version 1.4|1.7  [1.7; AES-256 needs 1.7]\n"
    "  --deterministic        fixed time and ID: the same table gives the same bytes\n"
    "                         (AES-256 keys stay random: use RC4 for that) [off]\n"
    "  --quiet                no progress lines [shown for reports over 5 pages]\n"
    "  --strict               a character no installed font has is an error, not\n"
    "                         a warning naming it [off]\n"
    "  -h, --help             this help\n"
    "USER:OWNER is split at the first colon not written \\: ; inside a password write\n"
    "\\: for a colon and \\\\ for a backslash (\"a\\:b:c\" is user a:b, owner c).\n";

// Not derived from std::exception, so the handler for report failures in main would not catch it.
struct UsageError {
    std::string message;
};

// Splits at the first unescaped colon; "\:" is a colon and "\\" a backslash
// in either password, any other backslash stays as it is.
report::Passwords splitPasswords(const std::string& text) {
    report::Passwords passwords;
    std::string* part = &passwords.user;
    bool split = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ':' || text[i + 1] == '\\')) {
            *part += text[++i];
        } else if (c == ':' && !split) {
            part = &passwords.owner;
            split = true;
        } else {
            *part += c;
        }
    }
    if (!split) {
        throw UsageError{"--encrypt takes USER:OWNER"};
    }
    return passwords;
}

report::Passwords readPasswords(const std::string& argument) {
    if (argument != "-") {
        return splitPasswords(argument);
    }
    std::string line;
    if (!std::getline(std::cin, line)) {
        throw UsageError{"--encrypt -: no USER:OWNER line on standard input"};
    }
    // getline leaves the CR of a CR LF line end, which would otherwise become part of the owner
    // password.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return splitPasswords(line);
}

report::Permissions parsePermissions(const std::string& list) {
    report::Permissions permissions{false, false, false, false};
    if (list == "none") {
        return permissions;
    }
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        if (item == "print") {
            permissions.print = true;
        } else if (item == "copy") {
            permissions.copy = true;
        } else if (item == "modify") {
            permissions.modify = true;
        } else if (item == "annotate") {
            permissions.annotate = true;
        } else {
            throw UsageError{
                "--permissions takes print, copy, modify and annotate, "
                "separated by commas, or none; not '" +
                item + "'"};
        }
    }
    return permissions;
}

char parseDelimiter(const std::string& text) {
    if (text == "," || text == ";") {
        return text[0];
    }
    if (text == "tab" || text == "\t") {
        return '\t';
    }
    throw UsageError{"--delimiter takes , or ; or tab"};
}

template <typename Parse>
auto usageChecked(Parse parse) {
    try {
        return parse();
    } catch (const std::invalid_argument& error) {
        throw UsageError{error.what()};
    }
}

float parseSize(const std::string& text) {
    char* end = nullptr;
    float size = std::strtof(text.c_str(), &end);
    // The whole text must be used up, so "12pt" is refused. The range is tested in negated form
    // because comparisons with NaN are false, which refuses "nan" as well.
    if (end != text.c_str() + text.size() || !(size >= 4 && size <= 72)) {
        throw UsageError{"--size takes a number of points from 4 to 72"};
    }
    return size;
}

std::string defaultTitle(const std::string& csvPath) {
    if (csvPath.empty()) {
        return report::ReportOptions().title;
    }
    if (csvPath == "-") {
        return "standard input";
    }
    return std::filesystem::path(csvPath).filename().string();
}

struct Given {
    bool title = false;
    bool csv = false;
    bool passwordsFromInput = false;
    bool cipher = false;
    bool permissions = false;
};

void checkCombinations(const report::ReportOptions& options, const Given& given) {
    if (!options.totals.totals && !options.totals.sumColumns.empty()) {
        throw UsageError{"--sum and --no-totals exclude each other"};
    }
    if ((given.cipher || given.permissions) && !options.encryption) {
        throw UsageError{"--rc4-128, --rc4-40 and --permissions need --encrypt"};
    }
    if (given.passwordsFromInput && options.csvPath == "-") {
        throw UsageError{"standard input can be read once: the table and --encrypt - are both -"};
    }
    if (options.encryption && options.cipher == report::Cipher::aes256 &&
        options.pdfVersion == "1.4") {
        throw UsageError{"AES-256 needs --pdf-version 1.7 (or --rc4-128 with 1.4)"};
    }
    if (options.outputPath.empty()) {
        throw UsageError{"-o needs a file name"};
    }
}

report::ReportOptions parseArguments(int argc, char** argv) {
    report::ReportOptions options;
    options.outputPath = "report.pdf";
    Given given;
    std::string encryptArgument;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw UsageError{std::string(arg) + " needs a value"};
            }
            return argv[++i];
        };
        auto cipher = [&](report::Cipher chosen) {
            if (given.cipher && options.cipher != chosen) {
                throw UsageError{"--rc4-128 and --rc4-40 exclude each other"};
            }
            options.cipher = chosen;
            given.cipher = true;
        };
        if (arg == "-o" || arg == "--output") {
            options.outputPath = value();
        } else if (arg == "--title") {
            options.title = value();
            given.title = true;
        } else if (arg == "--font") {
            options.face = value();
        } else if (arg == "--size") {
            options.size = parseSize(value());
        } else if (arg == "--page-size") {
            options.pageSize = value();
            usageChecked([&] { return report::pageSizeNamed(options.pageSize, false); });
        } else if (arg == "--landscape") {
            options.landscape = true;
        } else if (arg == "--delimiter") {
            options.csv.delimiter = parseDelimiter(value());
        } else if (arg == "--encoding") {
            std::string name = value();
            options.codePage = usageChecked([&] { return report::encodingCodePage(name); });
        } else if (arg == "--sum") {
            options.totals.sumColumns.push_back(value());
        } else if (arg == "--no-totals") {
            options.totals.totals = false;
        } else if (arg == "--encrypt") {
            encryptArgument = value();
            given.passwordsFromInput = encryptArgument == "-";
            options.encryption = report::Passwords{};
        } else if (arg == "--rc4-128") {
            cipher(report::Cipher::rc4_128);
        } else if (arg == "--rc4-40") {
            cipher(report::Cipher::rc4_40);
        } else if (arg == "--permissions") {
            options.permissions = parsePermissions(value());
            given.permissions = true;
        } else if (arg == "--pdf-version") {
            options.pdfVersion = value();
            if (options.pdfVersion != "1.4" && options.pdfVersion != "1.7") {
                throw UsageError{"--pdf-version takes 1.4 or 1.7"};
            }
        } else if (arg == "--deterministic") {
            options.deterministic = true;
        } else if (arg == "--quiet") {
            options.progress = false;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option " + std::string(arg)};
        } else if (given.csv) {
            throw UsageError{"only one CSV file can be given"};
        } else {
            options.csvPath = std::string(arg);
            given.csv = true;
        }
    }
    checkCombinations(options, given);
    // Read last, once every other argument is known to be usable.
    if (options.encryption) {
        options.encryption = readPasswords(encryptArgument);
    }
    if (!given.title) {
        options.title = defaultTitle(options.csvPath);
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    report::ReportOptions options;
    try {
        options = parseArguments(argc, argv);
        options.title = report::utf8OptionValue(argc, argv, "--title", options.title);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "pdfbytes-report: %s\n%s", error.message.c_str(), kUsage);
        return 2;
    }
    try {
        report::writeReport(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pdfbytes-report: %s\n", error.what());
        return 1;
    }
    return 0;
}
