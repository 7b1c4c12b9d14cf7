#include "command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>

namespace pdfbytes::cli {

namespace {

// Filled by the registrations of the subcommand files before main runs.
std::vector<Command>& registry() {
    // A local static is constructed on the first call, so the table exists whichever file's
    // registration happens to run first.
    static std::vector<Command> all;
    return all;
}

// The number that text holds, from low to high, or nothing when it holds
// anything else.
template <typename Number>
std::optional<Number> parseNumber(const std::string& text, Number low, Number high) {
    char* end = nullptr;
    errno = 0;
    Number number;
    if constexpr (std::is_integral_v<Number>) {
        number = std::strtol(text.c_str(), &end, 10);
    } else {
        number = std::strtod(text.c_str(), &end);
    }
    // Empty text needs its own test, because parsing it also stops at the terminator. "12x" stops
    // at the x, overflow sets ERANGE, and the negated comparison turns away NaN as well.
    if (text.empty() || *end != '\0' || errno == ERANGE || !(number >= low && number <= high)) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

Registration::Registration(Command command) {
    auto& all = registry();
    auto at = std::lower_bound(all.begin(), all.end(), command.name,
                               [](const Command& c, const std::string& n) { return c.name < n; });
    // Inserting can move the elements, so pointers from findCommand hold only once registration is
    // over.
    all.insert(at, std::move(command));
}

const std::vector<Command>& commands() {
    return registry();
}

const Command* findCommand(const std::string& name) {
    for (const auto& command : registry()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

std::string Invocation::value(const std::string& name, const std::string& fallback) const {
    auto found = options.find(name);
    return found == options.end() ? fallback : found->second;
}

long Invocation::integer(const std::string& name, long fallback, long low, long high) const {
    auto found = options.find(name);
    // The fallback is returned without a range check, so a caller may pass one outside low to
    // high.
    if (found == options.end()) {
        return fallback;
    }
    if (auto number = parseNumber(found->second, low, high)) {
        return *number;
    }
    throw UsageError(name + " takes a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + found->second + "'");
}

double Invocation::number(const std::string& name, double fallback, double low, double high) const {
    auto found = options.find(name);
    if (found == options.end()) {
        return fallback;
    }
    if (auto number = parseNumber(found->second, low, high)) {
        return *number;
    }
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    throw UsageError(name + " takes a number from " + range + ", not '" + found->second + "'");
}

int32_t Invocation::byteCodePage() const {
    long codePage = integer("--code-page", 1252, 0, 65535);
    if (codePage == 1200 || codePage == 1201) {
        throw UsageError("--code-page takes byte text; give UTF-16 text as UTF-8 (65001)");
    }
    return static_cast<int32_t>(codePage);
}

}  // namespace pdfbytes::cli
