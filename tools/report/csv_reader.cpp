#include "csv_reader.h"

#include <cstdint>

namespace report {

namespace {

std::string lineError(size_t line, const std::string& what) {
    return "CSV line " + std::to_string(line) + ": " + what;
}

class CsvParser {
  public:
    CsvParser(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

    // Comment lines before the header: skipped whole, counted as lines.
    void skipComments() {
        while (pos_ < text_.size() && text_[pos_] == '#') {
            while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') {
                ++pos_;
            }
            if (pos_ < text_.size()) {
                skipLineEnd();
            }
        }
    }

    std::string_view rest() const { return text_.substr(pos_); }

    void setDelimiter(char delimiter) { delimiter_ = delimiter; }

    // Returns false at the end of the text; fills record otherwise.
    bool nextRecord(CsvRow& record) {
        record.clear();
        if (pos_ >= text_.size()) {
            return false;
        }
        recordLine_ = line_;
        for (;;) {
            record.push_back(nextField());
            if (pos_ >= text_.size()) {
                return true;
            }
            char c = text_[pos_];
            if (c == delimiter_) {
                ++pos_;
                continue;
            }
            skipLineEnd();
            return true;
        }
    }

    size_t recordLine() const { return recordLine_; }

  private:
    std::string nextField() {
        if (pos_ < text_.size() && text_[pos_] == '"') {
            return quotedField();
        }
        std::string field;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == delimiter_ || c == '\r' || c == '\n') {
                break;
            }
            if (c == '"') {
                throw CsvError(lineError(line_, "a quote inside an unquoted field"));
            }
            field += c;
            ++pos_;
        }
        return field;
    }

    std::string quotedField() {
        size_t openedOn = line_;
        ++pos_;
        std::string field;
        for (;;) {
            if (pos_ >= text_.size()) {
                throw CsvError(lineError(openedOn, "a quoted field is never closed"));
            }
            char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c == '\n' || (c == '\r' && (pos_ >= text_.size() || text_[pos_] != '\n'))) {
                ++line_;
            }
            field += c;
        }
        if (pos_ < text_.size() && text_[pos_] != delimiter_ && text_[pos_] != '\r' &&
            text_[pos_] != '\n') {
            throw CsvError(lineError(line_, "text after a closing quote"));
        }
        return field;
    }

    void skipLineEnd() {
        if (text_[pos_] == '\r') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n') {
                ++pos_;
            }
        } else if (text_[pos_] == '\n') {
            ++pos_;
        }
        ++line_;
    }

    std::string_view text_;
    char delimiter_;
    size_t pos_ = 0;
    size_t line_ = 1;
    size_t recordLine_ = 1;
};

bool isBlank(const CsvRow& record) {
    return record.size() == 1 && record[0].empty();
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    return firstInvalidUtf8(text) == std::string_view::npos;
}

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
            return i;
        }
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
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    return tabs > commas ? '\t' : ',';
}

CsvTable parseCsv(std::string_view text, const CsvOptions& options) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    size_t invalid = firstInvalidUtf8(text);
    if (invalid != std::string_view::npos) {
        // Lines as the parser counts them: CR LF, LF and a lone CR each end one.
        size_t line = 1;
        for (size_t i = 0; i < invalid; ++i) {
            line += text[i] == '\n' ||
                    (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
        }
        throw CsvError(
            lineError(line, "not UTF-8 text (give the file's code page with --encoding)"));
    }
    CsvParser parser(text, options.delimiter);
    parser.skipComments();
    if (options.delimiter == 0) {
        parser.setDelimiter(detectDelimiter(parser.rest()));
    }
    CsvTable table;
    CsvRow record;
    if (!parser.nextRecord(table.header) || isBlank(table.header)) {
        throw CsvError("the CSV file has no header line");
    }
    while (parser.nextRecord(record)) {
        if (isBlank(record)) {
            continue;
        }
        if (record.size() > table.header.size()) {
            throw CsvError(lineError(parser.recordLine(), std::to_string(record.size()) +
                                                              " fields, the header has " +
                                                              std::to_string(table.header.size())));
        }
        record.resize(table.header.size());
        table.rows.push_back(std::move(record));
        record = CsvRow();
    }
    return table;
}

}  // namespace report
