/*
 * Parses CSV text from a stream buffer one byte ahead at a time, and checks separately that text
 * is UTF-8. CsvRecords drives CsvParser through a fixed order: byte order mark, comment lines,
 * delimiter, header, then one record per call to next(). The parser reads through ParserInput,
 * which can take bytes back, so the header line can be looked at before it is parsed. CsvRecords
 * does not check the encoding itself; parseCsv runs Utf8Check over the whole text first. Checker
 * and parser count lines by the same rule, so their errors agree on line numbers.
 */
#include "csv_reader.h"

#include <cstdint>
#include <memory>
#include <streambuf>
#include <utility>

namespace report {

namespace {

constexpr int kEnd = std::char_traits<char>::eof();

std::string lineError(size_t line, const std::string& what) {
    return "CSV line " + std::to_string(line) + ": " + what;
}

}  // namespace

// The text a parser reads: bytes held back (a byte order mark that was not
// one, a header line looked at for its delimiter) and then the stream.
class ParserInput {
  public:
    explicit ParserInput(std::streambuf& stream) : stream_(stream) {}

    int peek() {
        if (held_ < heldBack_.size()) {
            // Through unsigned char, so that a byte 0xFF reads as 255 and not as a negative value
            // that could equal kEnd.
            return static_cast<unsigned char>(heldBack_[held_]);
        }
        return stream_.sgetc();
    }

    void advance() {
        if (held_ < heldBack_.size()) {
            ++held_;
        } else {
            stream_.sbumpc();
        }
    }

    // Puts bytes taken from the stream in front of what is left of it.
    void holdBack(std::string bytes) {
        // Held bytes not read yet must follow the returned ones. With "ab\n" held and "ab" read
        // and given back, the result is "ab" followed by the remaining "\n".
        heldBack_ = std::move(bytes) + heldBack_.substr(held_);
        held_ = 0;
    }

    std::streambuf& stream() { return stream_; }

  private:
    std::streambuf& stream_;
    std::string heldBack_;
    size_t held_ = 0;
};

// Between records in_ stands at the first byte of the next one and line_ is that byte's line
// number. A delimiter of 0 has to be replaced by detectDelimiter() before the first nextRecord().
class CsvParser {
  public:
    CsvParser(std::streambuf& text, char delimiter) : in_(text), delimiter_(delimiter) {}

    void skipByteOrderMark() {
        std::string start;
        // Text shorter than three bytes ends the loop early, and what was read is held back like
        // any other start that is not the mark.
        for (int k = 0; k < 3 && in_.peek() != kEnd; ++k) {
            start += static_cast<char>(in_.peek());
            in_.advance();
        }
        if (start != "\xEF\xBB\xBF") {
            in_.holdBack(std::move(start));
        }
    }

    // Comment lines before the header: skipped whole, counted as lines.
    void skipComments() {
        while (in_.peek() == '#') {
            while (in_.peek() != kEnd && in_.peek() != '\r' && in_.peek() != '\n') {
                in_.advance();
            }
            // A comment that ends with the text has no line end to skip or count.
            if (in_.peek() != kEnd) {
                skipLineEnd();
            }
        }
    }

    // The delimiter the header line uses most, read ahead and held back.
    void detectDelimiter() {
        std::string line;
        bool quoted = false;
        for (int c = in_.peek(); c != kEnd; c = in_.peek()) {
            if (!quoted && (c == '\r' || c == '\n')) {
                break;
            }
            // Each quote flips the state. A doubled quote flips it twice and changes nothing, so a
            // line break inside a quoted header name does not end the line.
            quoted = quoted != (c == '"');
            line += static_cast<char>(c);
            in_.advance();
        }
        // The qualifier is needed: the member function of the same name hides the free one.
        delimiter_ = report::detectDelimiter(line);
        // The line end was not taken, and line_ has not moved, so nextRecord() meets the header as
        // if it had never been read.
        in_.holdBack(std::move(line));
    }

    // Returns false at the end of the text; fills record otherwise.
    bool nextRecord(CsvRow& record) {
        record.clear();
        // Tested before any field is read, so a line feed at the very end of the text does not
        // produce one more, empty record.
        if (in_.peek() == kEnd) {
            return false;
        }
        recordLine_ = line_;
        for (;;) {
            // After a delimiter another field is always read, even at the end of the text: "a,"
            // gives the two fields "a" and "".
            record.push_back(nextField());
            int c = in_.peek();
            if (c == kEnd) {
                return true;
            }
            if (c == delimiter_) {
                in_.advance();
                continue;
            }
            // Only a line end can stand here, because both kinds of field stop at nothing but a
            // delimiter, a line end or the end of the text.
            skipLineEnd();
            return true;
        }
    }

    // The line the last record started on. line_ itself has already moved past that record, by
    // several lines if a quoted field held line breaks.
    size_t recordLine() const { return recordLine_; }

  private:
    std::string nextField() {
        // A quote opens a quoted field only as the field's first byte; after a space, say, it is
        // refused as a stray quote.
        if (in_.peek() == '"') {
            return quotedField();
        }
        std::string field;
        for (int c = in_.peek(); c != kEnd; c = in_.peek()) {
            if (c == delimiter_ || c == '\r' || c == '\n') {
                break;
            }
            if (c == '"') {
                throw CsvError(lineError(line_, "a quote inside an unquoted field"));
            }
            field += static_cast<char>(c);
            in_.advance();
        }
        return field;
    }

    std::string quotedField() {
        // An unclosed quote swallows the rest of the text, so the error names the line where the
        // field was opened and not the last one.
        size_t openedOn = line_;
        in_.advance();
        std::string field;
        for (;;) {
            int c = in_.peek();
            if (c == kEnd) {
                throw CsvError(lineError(openedOn, "a quoted field is never closed"));
            }
            in_.advance();
            if (c == '"') {
                // Two quotes in a row stand for one: the input "a""b" gives the field a"b. A
                // single one closes the field.
                if (in_.peek() == '"') {
                    field += '"';
                    in_.advance();
                    continue;
                }
                break;
            }
            // CR LF is counted once, at its LF, while a lone CR counts by itself. The bytes go
            // into the field unchanged.
            if (c == '\n' || (c == '\r' && in_.peek() != '\n')) {
                ++line_;
            }
            field += static_cast<char>(c);
        }
        int next = in_.peek();
        if (next != kEnd && next != delimiter_ && next != '\r' && next != '\n') {
            throw CsvError(lineError(line_, "text after a closing quote"));
        }
        return field;
    }

    // Callers rule out the end of the text first, so the count goes up just once for each line end
    // taken.
    void skipLineEnd() {
        if (in_.peek() == '\r') {
            in_.advance();
            if (in_.peek() == '\n') {
                in_.advance();
            }
        } else if (in_.peek() == '\n') {
            in_.advance();
        }
        ++line_;
    }

    ParserInput in_;
    int delimiter_;
    size_t line_ = 1;
    size_t recordLine_ = 1;
};

namespace {

// The bytes of a string, read as a stream without a copy.
class TextStream : public std::streambuf {
  public:
    explicit TextStream(std::string_view text) {
        // setg takes char pointers, hence the cast; the parser only reads through them. The text
        // must outlive the stream.
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// A line holding just "" also counts as blank, so in a table of one column a row with an empty
// value is skipped.
bool isBlank(const CsvRow& record) {
    return record.size() == 1 && record[0].empty();
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    return firstInvalidUtf8(text) == std::string_view::npos;
}

// Returns the offset of a sequence's first byte even when a later byte is the bad one; Utf8Check
// relies on this to hold back a whole sequence. For E2 82 AC the value grows from 2 to 0x82 to
// 0x20AC.
size_t firstInvalidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<uint8_t>(text[i]);
        size_t extra;
        uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07;
        } else {
            // Covers stray continuation bytes, C0 and C1, which could only start overlong forms,
            // and F5 upwards, which would exceed 0x10FFFF.
            return i;
        }
        // i + extra is the index of the last byte needed: E2 82 alone has size 2 and needs index
        // 2.
        if (i + extra >= text.size()) {
            return i;
        }
        for (size_t k = 1; k <= extra; ++k) {
            auto c = static_cast<uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                return i;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Refuses what the lead byte alone cannot: E0 80 80 is overlong, ED A0 80 is the surrogate
        // 0xD800, and F4 90 80 80 is 0x110000.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return i;
        }
        i += extra + 1;
    }
    return std::string_view::npos;
}

char detectDelimiter(std::string_view headerLine) {
    size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : headerLine) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            break;
        } else if (!quoted) {
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
    }
    // Ties go to the comma first, then to the semicolon: "a;b,c" is read with commas, and two
    // semicolons against two tabs give a semicolon.
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    return tabs > commas ? '\t' : ',';
}

void Utf8Check::add(std::string_view piece) {
    std::string_view text = piece;
    if (!held_.empty()) {
        held_.append(piece);
        text = held_;
    }
    size_t invalid = firstInvalidUtf8(text);
    size_t checked = invalid == std::string_view::npos ? text.size() : invalid;
    // A sequence cut by the end of the piece may be whole with the next one.
    bool cut = invalid != std::string_view::npos && text.size() - invalid < 4;
    // Counted before refusing, so that line_ has reached the line of the bad byte.
    countLines(text.substr(0, checked));
    // A bad byte among the last three is held back too. It is refused once a later piece brings at
    // least four bytes from it on, or by finish().
    if (invalid != std::string_view::npos && !cut) {
        refuse();
    }
    // text may be a view of held_, so the rest is copied out before held_ is replaced.
    std::string rest(text.substr(checked));
    held_ = std::move(rest);
}

void Utf8Check::finish() {
    if (!held_.empty()) {
        refuse();
    }
}

// Lines as the parser counts them: CR LF, LF and a lone CR each end one.
void Utf8Check::countLines(std::string_view text) {
    for (char c : text) {
        // A CR is counted when the next byte shows that no LF follows, which also works when CR
        // and LF fall into different pieces.
        if (carriageReturn_ && c != '\n') {
            ++line_;
        }
        carriageReturn_ = c == '\r';
        line_ += c == '\n';
    }
}

void Utf8Check::refuse() const {
    // A CR still waiting did end a line, since the byte after it is not an LF.
    throw CsvError(lineError(line_ + (carriageReturn_ ? 1 : 0),
                             "not UTF-8 text (give the file's code page with --encoding)"));
}

CsvRecords::CsvRecords(std::streambuf& text, const CsvOptions& options)
    : parser_(std::make_unique<CsvParser>(text, options.delimiter)) {
    parser_->skipByteOrderMark();
    parser_->skipComments();
    if (options.delimiter == 0) {
        parser_->detectDelimiter();
    }
    // A first record that is blank is refused, not skipped, even if a header follows further down.
    if (!parser_->nextRecord(header_) || isBlank(header_)) {
        throw CsvError("the CSV file has no header line");
    }
}

// Defined here, where CsvParser is complete, because unique_ptr needs the full type to delete it.
CsvRecords::~CsvRecords() = default;

bool CsvRecords::next(CsvRow& row) {
    while (parser_->nextRecord(row)) {
        if (isBlank(row)) {
            continue;
        }
        if (row.size() > header_.size()) {
            throw CsvError(lineError(parser_->recordLine(), std::to_string(row.size()) +
                                                                " fields, the header has " +
                                                                std::to_string(header_.size())));
        }
        // Pads a short record with empty fields, so that callers can index any row by header
        // column.
        row.resize(header_.size());
        return true;
    }
    return false;
}

CsvTable parseCsv(std::string_view text, const CsvOptions& options) {
    // The whole text is checked before parsing, so an encoding error near the end is reported
    // ahead of a quoting error near the start.
    Utf8Check check;
    check.add(text);
    check.finish();
    TextStream stream(text);
    CsvRecords records(stream, options);
    CsvTable table;
    table.header = records.header();
    CsvRow row;
    while (records.next(row)) {
        table.rows.push_back(std::move(row));
        row = CsvRow();
    }
    return table;
}

}  // namespace report
