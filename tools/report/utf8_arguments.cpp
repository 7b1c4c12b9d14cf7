/*
 * Searches the command line for an option's value, on Windows in a UTF-8 copy converted from the
 * process's own UTF-16 command line, elsewhere in argv as it stands.
 */
#include "utf8_arguments.h"

#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace report {

namespace {

std::vector<std::string> utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // A count other than argc means the two splits disagree, so argv is used instead.
    if (wide != nullptr && count == argc) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            // The size counts the terminating null: "ab" gives 3, cut to 2 below. A failed
            // conversion gives 0 and ends as an empty string.
            std::string text(size > 0 ? static_cast<size_t>(size) : 1, '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
            text.resize(text.size() - 1);
            out.push_back(std::move(text));
        }
        LocalFree(wide);
        return out;
    }
    if (wide != nullptr) {
        LocalFree(wide);
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace

std::string utf8OptionValue(int argc, char** argv, const std::string& option,
                            const std::string& fallback) {
    std::vector<std::string> args = utf8Arguments(argc, argv);
    std::string value = fallback;
    // An option in last place has no value and is ignored; a value taken is skipped, so it cannot
    // match as an option.
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            value = args[++i];
        }
    }
    return value;
}

}  // namespace report
