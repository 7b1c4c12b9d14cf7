// font unicode-subset on faces that map only the Arabic letters and shape
// through their own GSUB: every code draws the glyph that fontTools reads
// from the face's own substitutions for that form, with its advance, and
// FreeType loads it from the subset with the source's outline.
//
// The faces are seen through the arabic test font set (the joining_forms
// test), which holds just them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

std::string setFont(const std::string& name) {
    const char* folder = std::getenv("PDFBYTES_TEST_FONTS");
    return std::string(folder ? folder : "") + "/" + name;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + " ", 0) == 0 || line == name) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

TEST(JoiningFormsCommand, LettersTakeTheFormsOfTheFacesOwnSubstitutions) {
    struct Face {
        const char* name;
        std::string file;
    };
    const Face faces[] = {
        {"Scheherazade", setFont("Scheherazade-Regular.ttf")},
        {"Amiri Quran", setFont("AmiriQuran.ttf")},
    };
    for (const Face& face : faces) {
        ASSERT_TRUE(fileExists(face.file)) << face.file << ": run as the joining_forms test";
    }
    const std::string dir = scratchDir();
    // Visual order, as the host hands it over: qaf alone, then beh qaf qaf
    // read right to left, so beh is final and the qafs medial and initial.
    // The file keeps the text out of the ANSI command line of the DLL's tool.
    writeFile(dir + "/text.txt", std::string("\xD9\x82 \xD8\xA8\xD9\x82\xD9\x82"));
    const std::vector<std::string> forms = {"1:0642:isol", "2:0020:-", "3:0628:fina", "4:0642:medi",
                                            "5:0642:init"};
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        ToolRun run = runTool({"font", "unicode-subset", "--face", face.name, "--code-page",
                               "65001", "--text-file", dir + "/text.txt", "--font-out",
                               dir + "/subset.ttf", dir + "/subset.stream"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        // No letter is drawn as a space any more.
        EXPECT_EQ(linesStartingWith(run.standardOutput, "missing"),
                  std::vector<std::string>{"missing"});
        EXPECT_EQ(linesStartingWith(run.standardOutput, "code"),
                  (std::vector<std::string>{"code 1 U+0642", "code 2 U+0020", "code 3 U+0628",
                                            "code 4 U+0642", "code 5 U+0642"}));
        std::vector<std::string> arguments{testScriptPath("cli/gsub_forms_oracle.py"),
                                           dir + "/subset.ttf", face.file};
        arguments.insert(arguments.end(), forms.begin(), forms.end());
        std::vector<std::string> widths =
            words(linesStartingWith(run.standardOutput, "widths").at(0));
        std::vector<std::string> oracle =
            linesStartingWith(pythonOutput("import runpy, sys\nsys.argv = sys.argv[1:]\n"
                                           "runpy.run_path(sys.argv[0], run_name='__main__')\n",
                                           arguments),
                              "code");
        ASSERT_EQ(oracle.size(), forms.size());
        ASSERT_EQ(widths.size(), forms.size() + 1);
        std::vector<std::string> glyphs;
        for (size_t i = 0; i < oracle.size(); ++i) {
            std::vector<std::string> w = words(oracle[i]);
            ASSERT_EQ(w.size(), 10u) << oracle[i];
            EXPECT_EQ(w[3], w[5]) << oracle[i];           // expected glyph == glyph under the code
            EXPECT_EQ(w[9], "same") << oracle[i];         // FreeType: the source's outline
            EXPECT_EQ(widths[i + 1], w[7]) << oracle[i];  // the width of the glyph used
            glyphs.push_back(w[5]);
        }
        // isolated, final, medial and initial: four glyphs, none of them a space
        EXPECT_EQ(std::set<std::string>({glyphs[0], glyphs[2], glyphs[3], glyphs[4]}).size(), 4u);
    }
}

}  // namespace
}  // namespace pdfbytes::testing
