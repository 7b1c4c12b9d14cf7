/*
 * Keeps a list of test cases that run only when the program is started again with a special
 * argument. Static initialisers fill the list through addChildCase, runChildCases starts the
 * second process, and in that process takeChildArgument finds the argument and registers the
 * matching cases with GoogleTest. Registration has to happen before RUN_ALL_TESTS, which would not
 * see later cases.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace pdfbytes::testing {

namespace {

constexpr const char* kChildArgument = "--pdfbytes-child=";

struct ChildCase {
    std::string group;
    std::string name;
    const char* file;
    int line;
    ChildCaseBody body;
};

// Filled before main() by the cases' static initialisers, read once by
// main(): no thread runs before then.
std::vector<ChildCase>& childCases() {
    static std::vector<ChildCase> cases;
    return cases;
}

class ChildTest : public ::testing::Test {
  public:
    explicit ChildTest(ChildCaseBody body) : body_(body) {}
    void TestBody() override { body_(); }

  private:
    ChildCaseBody body_;
};

}  // namespace

bool addChildCase(const char* group, const char* name, const char* file, int line,
                  ChildCaseBody body) {
    childCases().push_back({group, name, file, line, body});
    // The value only gives the macro's static bool something to be initialised with, which is what
    // makes the call happen before main().
    return true;
}

int runChildCases(const std::string& group, const std::string& stdoutPath,
                  const std::string& stderrPath) {
    return runProgram({selfPath(), kChildArgument + group}, stdoutPath, stderrPath);
}

int takeChildArgument(int& argc, char** argv, std::string& group) {
    const size_t prefix = std::strlen(kChildArgument);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kChildArgument, prefix) != 0) {
            continue;
        }
        group = argv[i] + prefix;
        // Closes the gap so GoogleTest never sees the argument: {prog, child, x} becomes {prog,
        // x}, and the freed last slot becomes the null that ends argv.
        for (int j = i; j + 1 < argc; ++j) {
            argv[j] = argv[j + 1];
        }
        argv[--argc] = nullptr;
        int count = 0;
        for (const ChildCase& c : childCases()) {
            if (c.group != group) {
                continue;
            }
            ChildCaseBody body = c.body;
            ::testing::RegisterTest(c.group.c_str(), c.name.c_str(), nullptr, nullptr, c.file,
                                    c.line,
                                    [body]() -> ::testing::Test* { return new ChildTest(body); });
            ++count;
        }
        // Zero means that the group was named but has no cases here, unlike -1 for no group at
        // all.
        return count;
    }
    return -1;
}

}  // namespace pdfbytes::testing
