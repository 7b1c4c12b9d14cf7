// pdfbytes-report: turns a CSV file (or the built-in sample) into a report
// PDF, using nothing but the library's public exports.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "page_size.h"
#include "report.h"
#include "utf8_arguments.h"

namespace {

constexpr const char* kUsage =
    "usage: pdfbytes-report [data.csv] [-o report.pdf] [--title TEXT] [--font FACE] [--size PT]\n"
    "                       [--encrypt USER:OWNER | --encrypt -] [--rc4-40]\n"
    "                       [--pdf-version 1.4|1.7] [--deterministic] [--quiet] [--strict]\n"
    "Without data.csv the built-in sample is used. --encrypt - reads USER:OWNER from the\n"
    "first line of standard input, which keeps the passwords out of the process list.\n"
    "A character that no installed font has is named on standard error; --strict makes\n"
    "it an error (no output written).\n";

struct UsageError {
    std::string message;
};

report::Passwords splitPasswords(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
        throw UsageError{"--encrypt takes USER:OWNER"};
    }
    return {text.substr(0, colon), text.substr(colon + 1)};
}

report::Passwords readPasswords(const std::string& argument) {
    if (argument != "-") {
        return splitPasswords(argument);
    }
    std::string line;
    if (!std::getline(std::cin, line)) {
        throw UsageError{"--encrypt -: no USER:OWNER line on standard input"};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return splitPasswords(line);
}

void checkPageSize(const std::string& name) {
    try {
        report::pageSizeNamed(name, false);
    } catch (const std::invalid_argument& error) {
        throw UsageError{error.what()};
    }
}

float parseSize(const std::string& text) {
    char* end = nullptr;
    float size = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !(size >= 4 && size <= 72)) {
        throw UsageError{"--size takes a number of points from 4 to 72"};
    }
    return size;
}

report::ReportOptions parseArguments(int argc, char** argv) {
    report::ReportOptions options;
    options.outputPath = "report.pdf";
    bool haveCsv = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw UsageError{std::string(arg) + " needs a value"};
            }
            return argv[++i];
        };
        if (arg == "-o" || arg == "--output") {
            options.outputPath = value();
        } else if (arg == "--title") {
            options.title = value();
        } else if (arg == "--font") {
            options.face = value();
        } else if (arg == "--size") {
            options.size = parseSize(value());
        } else if (arg == "--encrypt") {
            options.encryption = readPasswords(value());
        } else if (arg == "--page-size") {
            options.pageSize = value();
            checkPageSize(options.pageSize);
        } else if (arg == "--landscape") {
            options.landscape = true;
        } else if (arg == "--sum") {
            options.totals.sumColumns.push_back(value());
        } else if (arg == "--no-totals") {
            options.totals.totals = false;
        } else if (arg == "--rc4-40") {
            options.rc4_40 = true;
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
        } else if (haveCsv) {
            throw UsageError{"only one CSV file can be given"};
        } else {
            options.csvPath = std::string(arg);
            haveCsv = true;
        }
    }
    if (!options.totals.totals && !options.totals.sumColumns.empty()) {
        throw UsageError{"--sum and --no-totals exclude each other"};
    }
    if (options.rc4_40 && !options.encryption) {
        throw UsageError{"--rc4-40 needs --encrypt"};
    }
    if (options.outputPath.empty()) {
        throw UsageError{"-o needs a file name"};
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
