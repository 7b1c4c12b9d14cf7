// Turns a subcommand's arguments into an Invocation: options (as
// "--name value" or "--name=value") anywhere, then INPUT and an optional
// OUTPUT; "--" ends the options and "-" is a file argument.
#pragma once

#include <string>
#include <vector>

#include "command.h"

namespace pdfbytes::cli {

// Throws UsageError. "--help" is reported through helpWanted, before any
// other check, so that it works on an otherwise incomplete command line.
Invocation parseArguments(const Command& command, const std::vector<std::string>& arguments,
                          bool& helpWanted);

std::string commandHelp(const Command& command);

}  // namespace pdfbytes::cli
