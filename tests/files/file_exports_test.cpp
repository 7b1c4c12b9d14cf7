// Every file export against the ways a file can let it down: each gives the
// result its header documents, closes what it opened, leaves no temporary
// file and never empties an existing output before it has anything to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "file_export_rows.h"
#include "process_state.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

namespace fs = std::filesystem;

// Runs each row of fileExportRows() under each condition below and checks the call's result, the
// files around it and the descriptors it leaves open. SetUp chooses the paths and the good input,
// then arrange() lays out the files and may point call_ at another input or output, so the
// snapshots and the call itself must come after it. expected() and failedBeforeData() then turn
// the condition and the row into what the test asserts. Cases that make no sense for a row are
// skipped before any file of the condition is laid out.
enum class Condition {
    MissingInput,
    FolderAsInput,
    OutputInMissingFolder,
    FolderAsOutput,
    FullDisk,   // Linux: /dev/full
    ReadsFail,  // Linux: /proc/self/mem fails its first read
    SameFile,
    SameFileOtherSpelling,
    SameFileHardLink,
    EmptyInput,
    TruncatedInput,
    RandomInput,
};

// The result becomes part of the test's name, so each string must be unique and hold only letters,
// digits and underscores.
const char* conditionName(Condition condition) {
    switch (condition) {
        case Condition::MissingInput:
            return "MissingInput";
        case Condition::FolderAsInput:
            return "FolderAsInput";
        case Condition::OutputInMissingFolder:
            return "OutputInMissingFolder";
        case Condition::FolderAsOutput:
            return "FolderAsOutput";
        case Condition::FullDisk:
            return "FullDisk";
        case Condition::ReadsFail:
            return "ReadsFail";
        case Condition::SameFile:
            return "SameFile";
        case Condition::SameFileOtherSpelling:
            return "SameFileOtherSpelling";
        case Condition::SameFileHardLink:
            return "SameFileHardLink";
        case Condition::EmptyInput:
            return "EmptyInput";
        case Condition::TruncatedInput:
            return "TruncatedInput";
        case Condition::RandomInput:
            return "RandomInput";
    }
    return "Unknown";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Condition; it makes a failing case show the name instead of a bare value.
void PrintTo(Condition condition, std::ostream* out) {
    *out << conditionName(condition);
}

bool sameFile(Condition condition) {
    return condition == Condition::SameFile || condition == Condition::SameFileOtherSpelling ||
           condition == Condition::SameFileHardLink;
}

// The conditions that leave the input good and spoil only the output. A condition added to the
// enum but not here counts as one about the input.
bool aboutOutput(Condition condition) {
    switch (condition) {
        case Condition::OutputInMissingFolder:
        case Condition::FolderAsOutput:
        case Condition::FullDisk:
        case Condition::SameFile:
        case Condition::SameFileOtherSpelling:
        case Condition::SameFileHardLink:
            return true;
        default:
            return false;
    }
}

// Not empty, so that an output that was truncated and one that was rewritten both differ from it.
const Bytes kPreviousOutput = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};

// The seed is fixed, so every run sees the same bytes and a failure can be repeated. The size must
// be at least 1, because the first byte is overwritten.
Bytes randomBytes(size_t size) {
    std::mt19937 generator(20261224);
    Bytes bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(generator());
    }
    // No picture signature, so the probes see foreign bytes.
    bytes[0] = 'Z';
    return bytes;
}

// Lists the top level only, folders included; what lies inside a subfolder does not show.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

using Param = std::tuple<size_t, Condition>;

class FileExports : public ::testing::TestWithParam<Param> {
  protected:
    const FileExportRow& row() const { return fileExportRows()[std::get<0>(GetParam())]; }
    Condition condition() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        std::string scratch = scratchDir();
        // The work folder is searched for leftovers, so the captured standard error and whatever
        // makeInput creates go to the scratch folder above it.
        work_ = scratch + "/work";
        fs::create_directories(work_);
        call_.stderrPath = scratch + "/stderr.txt";
        call_.input = work_ + "/input.bin";
        call_.output = work_ + "/" + row().outputName;
        call_.side = work_ + "/side.bin";
        good_ = row().makeInput ? row().makeInput(scratch) : row().goodInput;
    }

    // Whether the condition can be made here: the full disk and the failing
    // read need Linux devices, and a read failure only a row that names its
    // result.
    bool applies() const {
        switch (condition()) {
            case Condition::FullDisk:
                return !runningOnWindows();
            case Condition::ReadsFail:
                // Tests whether a result is present, not its value: a row whose readFailed holds 0
                // still has this case.
                return !runningOnWindows() && row().readFailed;
            default:
                return true;
        }
    }

    // Lays out the files of the condition (a condition that applies); a file
    // operation that fails throws, which fails the case.
    bool arrange() {
        const Bytes& good = good_;
        // Cases that break go on to receive kPreviousOutput at the output path. Those that return
        // must not: it would overwrite the input where both are one file, could not be written to
        // a folder, and would hide whether a missing input made the export create an output.
        switch (condition()) {
            case Condition::MissingInput:
                return true;
            case Condition::FolderAsInput:
                fs::create_directory(call_.input);
                break;
            case Condition::OutputInMissingFolder:
                writeFile(call_.input, good);
                call_.output = work_ + "/missing/" + row().outputName;
                return true;
            case Condition::FolderAsOutput:
                writeFile(call_.input, good);
                fs::create_directory(call_.output);
                return true;
            case Condition::FullDisk:
                writeFile(call_.input, good);
                // The default name stands for a row that writes to the path it is given, so the
                // device can be named directly.
                if (row().outputName == "output.bin") {
                    call_.output = "/dev/full";
                } else {
                    // The export names its output itself: the name leads to the device.
                    fs::create_symlink("/dev/full", call_.output);
                }
                return true;
            case Condition::ReadsFail:
                // This opens without error, but a read at offset 0 fails because nothing is mapped
                // at address 0. So the case reaches the export's read handling and not its open
                // handling.
                call_.input = "/proc/self/mem";
                break;
            case Condition::SameFile:
                writeFile(call_.input, good);
                call_.output = call_.input;
                return true;
            case Condition::SameFileOtherSpelling:
                writeFile(call_.input, good);
                // The same file under a different string, which a plain comparison of the two
                // paths would miss.
                call_.output = work_ + "/./input.bin";
                return true;
            case Condition::SameFileHardLink:
                writeFile(call_.input, good);
                // Normalizing the paths does not help here, as both names are real; only the
                // identity of the file tells that they are one.
                call_.output = work_ + "/link.bin";
                fs::create_hard_link(call_.input, call_.output);
                return true;
            case Condition::EmptyInput:
                writeFile(call_.input, Bytes());
                break;
            case Condition::TruncatedInput:
                // The half is rounded down: 7 bytes leave 3, and a good input of one byte leaves
                // an empty file.
                writeFile(call_.input, Bytes(good.begin(), good.begin() + good.size() / 2));
                break;
            case Condition::RandomInput:
                writeFile(call_.input, randomBytes(3000));
                break;
        }
        if (row().writes) {
            writeFile(call_.output, kPreviousOutput);
        }
        return true;
    }

    // The documented result; nothing when any of a set is allowed.
    std::optional<int32_t> expected() const {
        const FileExportRow& r = row();
        switch (condition()) {
            case Condition::MissingInput:
            case Condition::FolderAsInput:
                return r.inputNotOpened;
            case Condition::FullDisk:
                // A row that writes needs either writeFailed or outputFailureResult. With neither,
                // the test would take the missing value for a damaged input and ask damagedInput
                // instead.
                return r.writeFailed;
            case Condition::ReadsFail:
                return r.readFailed;
            case Condition::EmptyInput:
                return r.emptyInput;
            case Condition::TruncatedInput:
            case Condition::RandomInput:
                return std::nullopt;
            default:
                // Reached by the missing output folder, the folder as output and the three
                // same-file conditions.
                return r.outputNotOpened;
        }
    }

    // Whether the call failed before it had anything to write, so that an
    // existing output (or the input named as the output) must be untouched.
    bool failedBeforeData(int32_t result) const {
        switch (condition()) {
            case Condition::FolderAsInput:
                return !row().writesOnInputFailure;
            case Condition::SameFile:
            case Condition::SameFileOtherSpelling:
            case Condition::SameFileHardLink:
                return true;
            case Condition::EmptyInput:
            case Condition::TruncatedInput:
            case Condition::RandomInput:
                // The predicate is optional, and calling an empty std::function throws, so its
                // presence is tested first. Without one, the output's contents are not checked for
                // these inputs.
                return row().damagedRefusal && row().damagedRefusal(result);
            default:
                return false;
        }
    }

    std::string work_;
    // Starts with the paths from SetUp; arrange() replaces the input or output path where the
    // condition needs it.
    FileCall call_;
    Bytes good_;
};

TEST_P(FileExports, DocumentedResultAndNothingLeftBehind) {
    if (aboutOutput(condition()) && !row().writes) {
        GTEST_SKIP() << row().name << " writes no file";
    }
    // A row without an input keeps only the missing output folder, the folder as output and the
    // full disk; the same-file cases need an input to collide with.
    if (!row().reads && (!aboutOutput(condition()) || sameFile(condition()))) {
        GTEST_SKIP() << row().name << " reads no file";
    }
    if (!applies()) {
        GTEST_SKIP() << "needs a Linux device, or no such case for " << row().name;
    }
    ASSERT_TRUE(arrange());
    // Read only where the input is an ordinary file: under the other conditions it may be absent,
    // a folder or the unreadable device.
    const Bytes inputBefore = aboutOutput(condition()) ? readFile(call_.input) : Bytes();
    // Taken after arrange(), so files the condition itself created, such as link.bin, do not count
    // as left behind.
    const std::set<std::string> namesBefore = namesIn(work_);
    const auto descriptorsBefore = openDescriptorCount();

    const int32_t result = row().run(call_);

    // Where descriptors cannot be counted both sides are empty optionals, which compare equal, so
    // the check passes there.
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore) << "a file was left open";
    // Comes first because a best-effort row's predicate replaces expected() for every output
    // condition. After it, an expected result of 0 is still compared, since the optional is tested
    // for presence; only an empty one leads to damagedInput.
    if (aboutOutput(condition()) && row().outputFailureResult) {
        EXPECT_TRUE(row().outputFailureResult(result)) << "result " << result;
    } else if (auto wanted = expected()) {
        EXPECT_EQ(result, *wanted);
    } else {
        EXPECT_TRUE(row().damagedInput(result)) << "result " << result;
    }
    if (condition() == Condition::MissingInput && !row().writesOnInputFailure) {
        EXPECT_FALSE(fileExists(call_.output)) << "an output was created for a missing input";
    }
    if (condition() == Condition::OutputInMissingFolder) {
        EXPECT_FALSE(fileExists(work_ + "/missing"));
    }
    if (failedBeforeData(result)) {
        // Of the output conditions only the same-file ones get here. Reading through the input's
        // name shows damage done through any of its names, since they share one content.
        if (aboutOutput(condition())) {
            EXPECT_EQ(readFile(call_.input), inputBefore) << "the input was overwritten";
        } else if (row().writes) {
            EXPECT_EQ(readFile(call_.output), kPreviousOutput) << "the existing output was emptied";
        }
    }
    // Only the output may have joined the files that were there.
    std::set<std::string> allowed = namesBefore;
    // Allowed whether or not the call succeeded. In the same-file cases the output is already
    // among the names from before.
    allowed.insert(row().outputName);
    allowed.insert("side.bin");
    for (const auto& name : namesIn(work_)) {
        EXPECT_TRUE(allowed.count(name)) << "left behind: " << name;
    }
    // A file still open cannot be deleted on Windows.
    for (const auto& entry : fs::directory_iterator(work_)) {
        std::error_code error;
        // With an error code the removal reports instead of throwing, so every entry that cannot
        // be deleted is named. A link to the full device is removed itself, not followed.
        fs::remove_all(entry.path(), error);
        EXPECT_FALSE(error) << "cannot delete " << entry.path() << ": " << error.message();
    }
}

// A new row joins through the range by itself, but a new condition runs only once it is added to
// the values here. Two rows would give 2 x 12 = 24 cases.
INSTANTIATE_TEST_SUITE_P(
    AllFileExports, FileExports,
    ::testing::Combine(::testing::Range<size_t>(0, fileExportRows().size()),
                       ::testing::Values(Condition::MissingInput, Condition::FolderAsInput,
                                         Condition::OutputInMissingFolder,
                                         Condition::FolderAsOutput, Condition::FullDisk,
                                         Condition::ReadsFail, Condition::SameFile,
                                         Condition::SameFileOtherSpelling,
                                         Condition::SameFileHardLink, Condition::EmptyInput,
                                         Condition::TruncatedInput, Condition::RandomInput)),
    [](const ::testing::TestParamInfo<Param>& info) {
        // GoogleTest requires unique names of letters, digits and underscores, so the names of the
        // rows must keep to that too.
        return fileExportRows()[std::get<0>(info.param)].name + "_" +
               conditionName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace pdfbytes::testing
