// Checks that run only in a child run of the test program: a parent starts
// the program again with the child argument of a group, and main() runs that
// group's cases as GoogleTest cases, and nothing else. In any other run they
// are not registered, so ctest and --gtest_list_tests list only real tests.
#pragma once

#include <string>

namespace pdfbytes::testing {

using ChildCaseBody = void (*)();

// Adds a case to a group; called before main() by PDFBYTES_CHILD_CASE.
bool addChildCase(const char* group, const char* name, const char* file, int line,
                  ChildCaseBody body);

// Runs the cases of a group in a child run of this program and returns its
// exit code (0 when every case passed). The child inherits this process's
// environment; GoogleTest's report goes to stdoutPath.
int runChildCases(const std::string& group, const std::string& stdoutPath,
                  const std::string& stderrPath);

// main()'s side, before GoogleTest reads its flags: when argv names a group,
// removes that argument, registers the group's cases (the suite named after
// the group) and returns how many there are; -1 in any other run.
int takeChildArgument(int& argc, char** argv, std::string& group);

}  // namespace pdfbytes::testing

#define PDFBYTES_CHILD_CASE_NAME(group, name, part) pdfbytesChild_##group##_##name##_##part

// Defines a case of a child group, written as the body of a TEST.
#define PDFBYTES_CHILD_CASE(group, name)                                                 \
    static void PDFBYTES_CHILD_CASE_NAME(group, name, body)();                           \
    [[maybe_unused]] static const bool PDFBYTES_CHILD_CASE_NAME(group, name, added) =    \
        ::pdfbytes::testing::addChildCase(#group, #name, __FILE__, __LINE__,             \
                                          &PDFBYTES_CHILD_CASE_NAME(group, name, body)); \
    static void PDFBYTES_CHILD_CASE_NAME(group, name, body)()
