// bidi: Hebrew or Arabic text from logical into left-to-right visual order,
// line by line (the export reorders one line at a time).
#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

// Takes the index of the line feed, or the text's size when the last line has none. "ab\r\n" with
// end 3 gives 2, "ab\n" with end 2 gives 1, and no line feed gives 0. Looking one byte back cannot
// mistake an earlier line's end, since that byte would be a line feed.
size_t lineEndLength(const std::vector<uint8_t>& text, size_t end) {
    if (end < text.size() && text[end] == '\n') {
        return end > 0 && text[end - 1] == '\r' ? 2 : 1;
    }
    return 0;
}

void reorderLine(const uint8_t* line, size_t length, int32_t codePage, size_t lineNumber,
                 std::vector<uint8_t>& out) {
    if (length == 0) {
        return;
    }
    // The export takes the length as int32_t, so the cast below is valid only after this check.
    if (length > INT32_MAX) {
        throw Failure("line " + std::to_string(lineNumber) + " is 2 GiB or longer");
    }
    std::vector<char> visual(length);
    int32_t written = formatBIDIString(reinterpret_cast<const char*>(line),
                                       static_cast<int32_t>(length), visual.data(), codePage);
    // Reordering keeps the byte count, so any other result is a failure and the line is not
    // appended.
    if (written != static_cast<int32_t>(length)) {
        throw Failure("line " + std::to_string(lineNumber) + " could not be reordered");
    }
    out.insert(out.end(), visual.begin(), visual.end());
}

int run(const Invocation& invocation) {
    long codePage = invocation.integer("--code-page", 1255, 1255, 1256);
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    std::vector<uint8_t> text = readWhole(input.path());
    std::vector<uint8_t> out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t lineNumber = 1; start < text.size(); ++lineNumber) {
        size_t newline = start;
        // A code page of one byte per character lets the line feed be searched bytewise.
        while (newline < text.size() && text[newline] != '\n') {
            ++newline;
        }
        size_t endLength = lineEndLength(text, newline);
        // For "ab\r\n" newline is 3 and contentEnd 2: "ab" is reordered and bytes 2 and 3 are
        // copied as they are. A CR without LF belongs to the content.
        size_t contentEnd = endLength == 2 ? newline - 1 : newline;
        reorderLine(text.data() + start, contentEnd - start, static_cast<int32_t>(codePage),
                    lineNumber, out);
        out.insert(out.end(), text.begin() + static_cast<ptrdiff_t>(contentEnd),
                   text.begin() + static_cast<ptrdiff_t>(newline + (endLength ? 1 : 0)));
        // After a last line without a line feed, start is one past the size, which also ends the
        // loop.
        start = newline + 1;
    }
    writeWhole(output.path(), out);
    output.commit();
    return 0;
}

const Registration registration({
    "bidi",
    "Hebrew or Arabic text from logical to left-to-right visual order",
    "Reorders each line of INPUT (byte text in code page 1255 Hebrew or 1256 Arabic)\n"
    "from logical order into the left-to-right visual order of a PDF content stream:\n"
    "right-to-left runs are reversed, numbers in them keep their digit order and\n"
    "brackets are mirrored. Line ends (LF or CR LF) stay where they are.",
    {{"--code-page", "CP", "1255 (Hebrew, the default) or 1256 (Arabic)"}},
    "pdfbytes bidi --code-page 1256 arabic.txt visual.txt",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
