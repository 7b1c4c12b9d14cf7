// Every seed and every input the fuzzer once stumbled on, through dobmp:
// each ends with a documented result and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "image_object_support.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

const std::set<int32_t> kDocumentedFailures = {-1,  -4,  -100, -51, -30,  -31,  -32,  -33,
                                               -40, -41, -42,  -44, -500, -601, -602, -603};

TEST(ImageObjectCorpus, EveryPictureEndsWithADocumentedResult) {
    std::string folder = scratchDir();
    std::string corpus = testScriptPath("../fuzz/corpus/dobmp_fuzz");
    size_t pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::string input = folder + "/" + entry.path().filename().string();
        std::filesystem::copy_file(entry.path(), input);
        ++pictures;
        for (int32_t version : {14, 17}) {
            DobmpRun run =
                runDobmp({.input = input, .maskNumber = 0, .pdfVersion = version}, folder);
            EXPECT_TRUE(run.result >= 0 || kDocumentedFailures.contains(run.result))
                << input << " gave " << run.result;
            EXPECT_TRUE(temporaryFiles(folder).empty()) << input;
        }
    }
    EXPECT_GT(pictures, 0u) << "no pictures in " << corpus;
}

}  // namespace
}  // namespace pdfbytes::testing
