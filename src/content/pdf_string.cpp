#include "content/pdf_string.h"

#include <array>
#include <cstring>

namespace pdfbytes::content {
namespace {

// What a byte needs: most bytes are copied as they come, in runs.
enum class ByteClass : uint8_t { Plain, Escaped, Backspace, Tab, LineFeed, CarriageReturn };

constexpr std::array<ByteClass, 256> makeClasses() {
    std::array<ByteClass, 256> classes{};
    classes['\b'] = ByteClass::Backspace;
    classes['\t'] = ByteClass::Tab;
    classes['\n'] = ByteClass::LineFeed;
    classes['\r'] = ByteClass::CarriageReturn;
    classes['('] = ByteClass::Escaped;
    classes[')'] = ByteClass::Escaped;
    classes['\\'] = ByteClass::Escaped;
    return classes;
}

constexpr std::array<ByteClass, 256> kClasses = makeClasses();

class Output {
  public:
    explicit Output(uint8_t* out) : start_(out), at_(out) {}
    size_t written() const { return static_cast<size_t>(at_ - start_); }

    void put(std::span<const uint8_t> bytes) {
        std::memcpy(at_, bytes.data(), bytes.size());
        at_ += bytes.size();
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void escape(uint8_t c) {
        at_[0] = '\\';
        at_[1] = c;
        at_ += 2;
    }

  private:
    uint8_t* start_;
    uint8_t* at_;
};

void writeSpecial(Output& out, uint8_t byte, std::string_view lineEnd) {
    switch (kClasses[byte]) {
        case ByteClass::Backspace:
            out.escape('b');
            break;
        case ByteClass::Tab:
            out.escape('t');
            break;
        case ByteClass::LineFeed:
            if (lineEnd.empty()) {
                out.escape('n');
            }
            break;
        case ByteClass::CarriageReturn:
            if (lineEnd.empty()) {
                out.escape('r');
            } else {
                out.put(lineEnd);
            }
            break;
        default:
            out.escape(byte);
            break;
    }
}

void markUsed(std::span<const uint8_t> source, uint8_t* usedTable) {
    for (uint8_t byte : source) {
        usedTable[byte] = '!';
    }
}

}  // namespace

size_t escapePdfString(std::span<const uint8_t> source, std::string_view lineEnd, uint8_t* out,
                       uint8_t* usedTable) {
    // The first entry is the switch; marking only ever writes '!' into it,
    // so once on it stays on and one test at the start suffices.
    if (usedTable && usedTable[0] != 0) {
        markUsed(source, usedTable);
    }
    Output output(out);
    size_t runStart = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        if (kClasses[source[i]] == ByteClass::Plain) {
            continue;
        }
        output.put(source.subspan(runStart, i - runStart));
        writeSpecial(output, source[i], lineEnd);
        runStart = i + 1;
    }
    output.put(source.subspan(runStart));
    return output.written();
}

}  // namespace pdfbytes::content
