// A subcommand of the pdfbytes tool: its help text, its options and the
// function that runs it. Each subcommand lives in its own file and registers
// itself, so the dispatcher lists exactly the subcommands built into the tool.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pdfbytes::cli {

struct OptionSpec {
    std::string name;       // with its dashes: "--page"
    std::string valueName;  // empty for a flag
    std::string help;
};

// The parsed command line of one subcommand. input is always set; output is
// "-" (standard output) when it was omitted.
struct Invocation {
    std::string command;
    std::string input;
    std::string output = "-";
    std::vector<std::string> inputs;             // every file argument, when the command takes many
    std::map<std::string, std::string> options;  // flags map to ""

    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::string value(const std::string& name, const std::string& fallback) const;
    // An integer option within [low, high]; a usage error otherwise.
    long integer(const std::string& name, long fallback, long low, long high) const;
    // A decimal number option within [low, high]; a usage error otherwise.
    double number(const std::string& name, double fallback, double low, double high) const;
    // --code-page of a command that takes byte text (default 1252): the
    // UTF-16 pages are a usage error.
    int32_t byteCodePage() const;
};

struct Command {
    std::string name;
    std::string summary;      // one line for the tool's overview
    std::string description;  // what it does, the files it reads and writes
    std::vector<OptionSpec> options;
    std::string example;
    int (*run)(const Invocation&);
    // FILE... in place of INPUT [OUTPUT]: every file argument is an input.
    bool manyInputs = false;
};

// Failures of the work itself: reported as one line, exit status 1.
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command line the subcommand cannot take: one line, exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every registered subcommand, sorted by name.
const std::vector<Command>& commands();
const Command* findCommand(const std::string& name);

struct Registration {
    explicit Registration(Command command);
};

}  // namespace pdfbytes::cli
