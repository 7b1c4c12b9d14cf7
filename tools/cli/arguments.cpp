/*
 * Turns a command's arguments into an Invocation and writes its help page, both from the option
 * table in Command. The parser walks the arguments once, checks options against the table and
 * gathers the rest as files, which it assigns at the end according to manyInputs. Wrong usage
 * leaves by a UsageError, so an Invocation returned without helpWanted has at least one input.
 */
#include "arguments.h"

#include <algorithm>
#include <sstream>

namespace pdfbytes::cli {

namespace {

// Matches the full name, so abbreviations are unknown options. The result points into
// command.options and lasts no longer than that vector's elements; null means no match.
const OptionSpec* findOption(const Command& command, const std::string& name) {
    for (const auto& option : command.options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// A lone "-" is a file argument, standing for a standard stream, hence the length test.
bool looksLikeOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// Option help broken at spaces to fit a terminal, continuation lines
// indented under the first.
std::string wrapped(const std::string& text, size_t indent) {
    constexpr size_t kColumns = 79;
    std::string out, line;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        // The 1 is the space before the word. With an indent of 20, a line of 50 and a word of 8
        // make 79 and still fit. A word too long for any line is not cut but gets a line to
        // itself.
        if (!line.empty() && indent + line.size() + 1 + word.size() > kColumns) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

}  // namespace

Invocation parseArguments(const Command& command, const std::vector<std::string>& arguments,
                          bool& helpWanted) {
    // Looked for before anything else, so help is given even if other arguments are wrong. The
    // Invocation then carries just the command name, and the caller must test helpWanted first.
    helpWanted = std::find(arguments.begin(), arguments.end(), "--help") != arguments.end();
    Invocation invocation;
    invocation.command = command.name;
    if (helpWanted) {
        return invocation;
    }
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !looksLikeOption(argument)) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits at the first '=', so "--a=b=c" gives the name "--a" and the value "b=c". Without
        // one, substr takes the whole argument.
        size_t equals = argument.find('=');
        std::string name = argument.substr(0, equals);
        const OptionSpec* option = findOption(command, name);
        if (!option) {
            throw UsageError("unknown option '" + name + "'");
        }
        std::string value;
        // An empty valueName marks a switch: it is stored with an empty value, and its presence in
        // the options is what counts.
        if (option->valueName.empty()) {
            if (equals != std::string::npos) {
                throw UsageError(name + " takes no value");
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Advancing i keeps the value from being parsed as an argument of its own. It is taken
            // as it stands, even with a leading dash.
            value = arguments[++i];
        } else {
            throw UsageError(name + " needs a value (" + option->valueName + ")");
        }
        // An option given twice keeps its last value.
        invocation.options[name] = value;
    }
    if (files.empty()) {
        throw UsageError("no INPUT given");
    }
    if (command.manyInputs) {
        invocation.input = files[0];
        invocation.inputs = files;
        return invocation;
    }
    if (files.size() > 2) {
        throw UsageError("too many file arguments (INPUT and OUTPUT at most), from '" + files[2] +
                         "'");
    }
    invocation.input = files[0];
    if (files.size() == 2) {
        invocation.output = files[1];
    }
    return invocation;
}

std::string commandHelp(const Command& command) {
    std::string text =
        "Usage: pdfbytes " + command.name +
        (command.manyInputs ? " [OPTIONS] FILE...\n\n" : " [OPTIONS] INPUT [OUTPUT]\n\n");
    text += command.description + "\n\n";
    text += command.manyInputs
                ? "FILE '-' is standard input.\n\n"
                : "INPUT '-' is standard input; OUTPUT '-', or no OUTPUT, is standard output.\n\n";
    text += "Options:\n";
    std::vector<OptionSpec> options = command.options;
    // Added to a copy of the table, because the parser handles --help itself without looking it
    // up.
    options.push_back({"--help", "", "show this help"});
    size_t width = 0;
    for (const auto& option : options) {
        // The 1 is the space between name and value name, counted even without a value. No left
        // column exceeds this width, so the unsigned subtraction below cannot wrap around.
        width = std::max(width, option.name.size() + 1 + option.valueName.size());
    }
    for (const auto& option : options) {
        std::string left = option.name + (option.valueName.empty() ? "" : " " + option.valueName);
        // The help column starts after 2 leading spaces, the width and a gap of 2, hence the
        // indent of width + 4.
        text += "  " + left + std::string(width - left.size() + 2, ' ') +
                wrapped(option.help, width + 4) + "\n";
    }
    text += "\nAn option without a value is off unless given.\n";
    text += "\nExample:\n  " + command.example + "\n";
    return text;
}

}  // namespace pdfbytes::cli
