// Text given on the command line, in UTF-8 on every platform: the Windows C
// runtime hands a program its arguments in the ANSI code page, which turns
// what it cannot hold into "?".
#pragma once

#include <string>

namespace report {

// The value of the last `option` on the command line in UTF-8; `fallback`
// when it is not given.
std::string utf8OptionValue(int argc, char** argv, const std::string& option,
                            const std::string& fallback);

}  // namespace report
