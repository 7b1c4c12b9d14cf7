/*
 * Turns a CSV table into a PDF. The text is spooled first so that its rows can be read again from
 * the start: they are surveyed before the output is opened, then laid out twice, once to count
 * pages and once to paint them, because the title page and the footers need the total beforehand.
 * ReportWriter reserves object numbers that pages refer to early, sets up encryption before the
 * first string or picture is written, and leaves fonts and the page tree until the last page is
 * in.
 */
#include "report.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "assets.h"
#include "code_pages.h"
#include "content_buffer.h"
#include "csv_reader.h"
#include "csv_spool.h"
#include "fonts.h"
#include "missing_characters.h"
#include "page_layout.h"
#include "page_painter.h"
#include "page_size.h"
#include "pdf_file.h"
#include "pdfbytes.h"
#include "picture_row.h"
#include "pictures.h"
#include "table.h"
#include "table_pages.h"
#include "table_survey.h"
#include "work_folder.h"

namespace report {

namespace {

// Reports longer than this show their progress on standard error.
constexpr int kQuietPages = 5;

bool standardErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

struct Timestamp {
    std::string pdfDate;   // D:YYYYMMDDHHmmSSZ
    std::string readable;  // YYYY-MM-DD HH:MM UTC
};

// One reading of the clock gives both forms, so the footer and /CreationDate agree. A
// deterministic run has a fixed instant instead: "D:20000101000000Z" and "2000-01-01 00:00 UTC".
Timestamp timestamp(bool deterministic) {
    std::time_t now = deterministic ? 946684800 : std::time(nullptr);  // 2000-01-01
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char pdf[32], readable[32];
    std::strftime(pdf, sizeof pdf, "D:%Y%m%d%H%M%SZ", &utc);
    std::strftime(readable, sizeof readable, "%Y-%m-%d %H:%M UTC", &utc);
    return {pdf, readable};
}

// The first string of the ID: a digest of what the report is made from, and
// of the time and a random value unless the run must be reproducible.
std::string fileIdentifier(const CsvSpool& csv, const ReportOptions& options,
                           const Timestamp& time) {
    std::string seed = '\n' + options.title + '\n' + options.face + '\n' + options.pdfVersion +
                       '\n' + time.pdfDate;
    // The date counts whole seconds, so the random numbers tell apart two runs on the same table
    // within one second.
    if (!options.deterministic) {
        std::random_device random;
        seed += '\n' + std::to_string(random()) + std::to_string(random());
    }
    return csv.digest(seed);
}

// The table's records as the spool holds them, read again from the first
// each time.
class SpooledRows : public TableRows {
  public:
    SpooledRows(const CsvSpool& spool, const CsvOptions& options)
        : spool_(spool), options_(options) {
        std::unique_ptr<std::streambuf> text = spool_.open();
        header_ = CsvRecords(*text, options_).header();
    }

    const CsvRow& header() const override { return header_; }

    // A reading that ends early (the work file no longer readable) would
    // drop rows from the pages without a word: every reading after the
    // first must give as many rows as the first.
    void each(const Visit& visit) const override {
        std::unique_ptr<std::streambuf> text = spool_.open();
        CsvRecords records(*text, options_);
        // One row object serves the whole reading, so a visitor has to copy what it wants to keep.
        CsvRow row;
        size_t count = 0;
        for (; records.next(row); ++count) {
            visit(count, row);
        }
        // Empty on the first reading, which sets the standard. After a first count of 500, a
        // reading of 480 throws here, once the visitor has already seen those 480 rows.
        if (count_ && *count_ != count) {
            throw std::runtime_error("the copy of the table gave " + std::to_string(count) +
                                     " rows on reading it again, not " + std::to_string(*count_));
        }
        count_ = count;
    }

  private:
    const CsvSpool& spool_;
    CsvOptions options_;
    CsvRow header_;
    mutable std::optional<size_t> count_;
};

// The two bytes in front are the byte order mark by which PDF recognises a UTF-16BE text string.
// An empty text gives the mark alone.
std::string utf16TextString(const std::string& utf8) {
    std::string out = "\xFE\xFF";
    if (!utf8.empty()) {
        // UTF-8 never turns into more UTF-16 units than it has bytes, so this is room enough: a
        // three-byte character needs 2 of its 6 bytes, a four-byte one 4 of its 8.
        std::string units(2 * utf8.size(), '\0');
        int32_t count = _mo_ToUnicode(utf8.data(), static_cast<int32_t>(utf8.size()),
                                      reinterpret_cast<uint8_t*>(units.data()), 65001);
        // The count is in units, hence the doubling; a negative one is taken as no text.
        out += units.substr(0, 2 * static_cast<size_t>(std::max(count, 0)));
    }
    return out;
}

PageGeometry pageGeometry(const ReportOptions& options) {
    PageSize size = pageSizeNamed(options.pageSize, options.landscape);
    PageGeometry geometry;
    geometry.width = size.width;
    geometry.height = size.height;
    return geometry;
}

class ReportWriter {
  public:
    // Members are initialised in the order of their declarations, so fonts_, geometry_ and style_
    // must stay declared above painter_, which is built from them. The page tree's number is
    // reserved here because each page names it as its parent.
    ReportWriter(const ReportOptions& options, PdfFile& pdf)
        : options_(options),
          pdf_(pdf),
          catalog_(pdf.reserve()),
          pages_(pdf.reserve()),
          info_(pdf.reserve()),
          fonts_(options.face, pdf),
          geometry_(pageGeometry(options)),
          style_{options.face, options.size, 3},
          painter_(fonts_, geometry_, style_) {}

    void write(const CsvSpool& csv, const TableRows& rows, TableSurvey& survey) {
        Timestamp time = timestamp(options_.deterministic);
        std::string id = fileIdentifier(csv, options_, time);
        std::unique_ptr<Security> security;
        int32_t encrypt = 0;
        // Security gets the same id as finish: PDF ciphers before AES-256 derive their key from
        // it, so the two may not differ. Without encryption the object number stays 0.
        if (options_.encryption) {
            security = std::make_unique<Security>(*options_.encryption, id, options_.cipher,
                                                  options_.permissions);
            encrypt = pdf_.reserve();
            pdf_.writeObject(encrypt, security->dictionary());
        }
        // Borrowed from the local pointer, so it is good only while write runs. Null means a plain
        // report; literal and writeStreamFile test for that.
        security_ = security.get();

        float tableWidth = geometry_.width - 2 * geometry_.margin;
        surveyValues(survey, rows, options_.totals, {style_.face, style_.size, false});
        Table table = planTable(survey, style_, tableWidth, fonts_);
        TablePass pass{rows, survey, style_, painter_.frame(), fonts_};
        // The extra page is the title page: 11 table pages make a pageCount of 12. Counting and
        // writing share one pass and one table so that both break pages alike.
        int pageCount = static_cast<int>(countTablePages(pass, table)) + 1;
        const std::string& title = options_.title;
        std::string footer = "pdfbytes-report, " + time.readable;

        std::vector<PlacedPicture> placed;
        // Comes before the title page, which needs the pictures' object names for its resources
        // and their boxes for its content.
        std::string xobjects = writePictures(placed);
        std::string groups = table.groups.size() > 1
                                 ? " (" + std::to_string(table.groups.size()) + " column groups)"
                                 : "";
        std::vector<std::string> summary = {
            std::to_string(table.rowCount) + " rows in " + std::to_string(table.columns.size()) +
                " columns" + groups + ", " + std::to_string(pageCount) + " pages",
            "Made " + time.readable,
        };
        {
            ContentBuffer content;
            painter_.titlePage(content, title, summary, placed);
            painter_.headerAndFooter(content, {title, footer, 1, pageCount});
            writePage(content, xobjects);
        }
        int pageNumber = 1;
        writeTablePages(pass, table, [&](const TablePage& page, const RowWindow& window) {
            ++pageNumber;
            // Checked before painting, as the total already stands on the title page: with a
            // pageCount of 12, a thirteenth page would contradict it.
            if (pageNumber > pageCount) {
                throw std::logic_error("the table gave more pages than were counted");
            }
            ContentBuffer content;
            painter_.tablePage(content, table, page, window);
            painter_.headerAndFooter(content, {title, footer, pageNumber, pageCount});
            writePage(content, "");
            progress(pageNumber, pageCount);
        });
        if (pageNumber != pageCount) {
            throw std::logic_error("the table gave fewer pages than were counted");
        }
        // Waits for the last page so that characters met on any page are included, and comes
        // before finish so that a strict run can still fail without a completed output.
        reportMissingCharacters(fonts_.missing(), options_.strict);
        fonts_.writeObjects(pdf_, work_, [this](int32_t object, const std::string& path) {
            writeStreamFile(object, path);
        });
        // Needs the complete kids_, so no page may be written after it.
        writeDocumentObjects(time);
        pdf_.finish({catalog_, info_, encrypt, id});
    }

  private:
    // On a terminal one line rewritten in place; in a file or a pipe a
    // plain line at each tenth of the way, so that a log stays readable.
    void progress(int page, int count) {
        if (!options_.progress || count <= kQuietPages) {
            return;
        }
        if (terminal_) {
            // The carriage return goes back to the start of the line. Page numbers only grow, so
            // the new text covers the old one.
            std::fprintf(stderr, "\rpdfbytes-report: page %d of %d", page, count);
            if (page == count) {
                std::fputc('\n', stderr);
            }
        } else if (page == count || page * 10 / count != (page - 1) * 10 / count) {
            // Whole-number division finds the tenths: with 47 pages, page 4 gives 40 / 47 = 0 and
            // page 5 gives 50 / 47 = 1, so page 5 gets a line and page 6 does not.
            std::fprintf(stderr, "pdfbytes-report: page %d of %d\n", page, count);
        }
        std::fflush(stderr);
    }

    // Hexadecimal, since encrypted bytes may take any value, parentheses and backslashes included.
    // object must be the number of the object the string stands in, as it can be part of the key.
    std::string literal(const std::string& bytes, int32_t object) {
        return hexString(security_ != nullptr ? security_->encryptString(bytes, object) : bytes);
    }

    // A stream file (dictionary, "stream\r\n", data) as an object, encrypted
    // with the object's key when the report is encrypted.
    void writeStreamFile(int32_t object, const std::string& path) {
        if (security_ == nullptr) {
            pdf_.writeStreamFileObject(object, path);
            return;
        }
        std::string encrypted = path + ".encrypted";
        int64_t length = security_->encryptStreamFile(path, encrypted, object);
        pdf_.writeStreamFileObject(object, encrypted, length);
    }

    // The length is an object of its own because the dictionary in the work file has to name it
    // before the compressed size is known.
    void writePage(const ContentBuffer& content, const std::string& xobjects) {
        int32_t page = pdf_.reserve();
        int32_t stream = pdf_.reserve();
        int32_t length = pdf_.reserve();
        // The same two names serve every page, so a page's stream must be in the PDF before the
        // next page is written.
        std::string plain = work_.file("page.txt");
        std::string zipped = work_.file("page.zip");
        {
            std::ofstream out(plain, std::ios::binary | std::ios::trunc);
            out << "<< /Filter /FlateDecode /Length " << length << " 0 R >>\nstream\r\n"
                << content.bytes();
            // Closed by hand, since the last buffered bytes may fail to reach the disk only now
            // and the destructor would not tell.
            out.close();
            if (!out) {
                throw std::runtime_error("cannot write the work file " + plain);
            }
        }
        int32_t dataLength = 0;
        int32_t zipped_ok = zipFile(plain.c_str(), zipped.c_str(), "FlateDecode", &dataLength);
        if (zipped_ok != 1) {
            throw std::runtime_error("cannot compress a page (zipFile gave " +
                                     std::to_string(zipped_ok) + ")");
        }
        writeStreamFile(stream, zipped);
        pdf_.writeObject(length, std::to_string(dataLength));
        std::string resources = "<< /Font " + fonts_.resourceDictionary();
        if (!xobjects.empty()) {
            resources += " /XObject " + xobjects;
        }
        resources += " >>";
        pdf_.writeObject(page, "<< /Type /Page /Parent " + std::to_string(pages_) +
                                   " 0 R /MediaBox [0 0 " + formatNumber("%.0f", geometry_.width) +
                                   " " + formatNumber("%.0f", geometry_.height) + "] /Resources " +
                                   resources + " /Contents " + std::to_string(stream) + " 0 R >>");
        kids_.push_back(page);
    }

    // Returns the /XObject dictionary and fills placed. Both number from 1, so the first picture
    // is /Im1 in either.
    std::string writePictures(std::vector<PlacedPicture>& placed) {
        PictureWriter writer(
            pdf_, work_, options_.pdfVersion == "1.4" ? 14 : 17,
            [this](int32_t object, const std::string& path) { writeStreamFile(object, path); });
        std::string dictionary = "<<";
        std::vector<Picture> pictures = samplePictures();
        std::vector<WrittenPicture> written;
        int n = 0;
        for (const Picture& picture : pictures) {
            written.push_back(writer.write(picture, "pic" + std::to_string(++n)));
            dictionary +=
                " /Im" + std::to_string(n) + " " + std::to_string(written.back().object) + " 0 R";
        }
        // Inset from the margins, below the title band and the summary.
        float inset = 20;
        std::vector<PictureBox> boxes =
            pictureRow(written, geometry_.margin + inset,
                       geometry_.width - geometry_.margin - inset, geometry_.height - 250);
        // Boxes are matched to pictures by index, so pictureRow must return them in the order of
        // written, and no more of them than there are pictures.
        for (size_t i = 0; i < boxes.size(); ++i) {
            const PictureBox& box = boxes[i];
            placed.push_back({"/Im" + std::to_string(i + 1), pictures[i].caption, box.x, box.y,
                              box.width, box.height});
        }
        return dictionary + " >>";
    }

    void writeDocumentObjects(const Timestamp& time) {
        std::string kids;
        for (int32_t kid : kids_) {
            if (!kids.empty()) {
                kids += ' ';
            }
            kids += std::to_string(kid);
            kids += " 0 R";
        }
        pdf_.writeObject(pages_, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                     std::to_string(kids_.size()) + " >>");
        // AES-256 is an extension of PDF 1.7 that readers look for here.
        std::string extensions =
            security_ != nullptr && security_->cipher() == Cipher::aes256
                ? " /Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>"
                : "";
        pdf_.writeObject(catalog_, "<< /Type /Catalog /Pages " + std::to_string(pages_) + " 0 R" +
                                       extensions + " >>");
        // The title may hold any character and goes out as UTF-16; the other two are plain ASCII,
        // which PDF's 8-bit text encoding shares.
        pdf_.writeObject(info_, "<< /Title " + literal(utf16TextString(options_.title), info_) +
                                    " /Producer " + literal("pdfbytes-report", info_) +
                                    " /CreationDate " + literal(time.pdfDate, info_) + " >>");
    }

    const ReportOptions& options_;
    PdfFile& pdf_;
    WorkFolder work_;
    int32_t catalog_;
    int32_t pages_;
    int32_t info_;
    Fonts fonts_;
    PageGeometry geometry_;
    TableStyle style_;
    PagePainter painter_;
    const Security* security_ = nullptr;
    bool terminal_ = standardErrorIsTerminal();
    std::vector<int32_t> kids_;
};

// The report replaces its output only once it is complete, so an output
// naming the table itself would lose the table for good: refused.
void refuseOutputOverInput(const ReportOptions& options) {
    // Files are compared, not spellings, so a link or a relative path to the table is caught too.
    // An output that does not exist yet sets error and gives false, which lets it pass.
    std::error_code error;
    if (!options.csvPath.empty() && options.csvPath != "-" &&
        std::filesystem::equivalent(options.csvPath, options.outputPath, error)) {
        throw std::runtime_error("cannot write " + options.outputPath + ": it is the table " +
                                 options.csvPath);
    }
}

}  // namespace

void writeReport(const ReportOptions& options) {
    refuseOutputOverInput(options);
    CsvSpool csv(options.csvPath, options.codePage, sampleData());
    SpooledRows rows(csv, options.csv);
    // The whole table is read and checked before the output is touched.
    TableSurvey survey = surveyRows(rows);
    PdfFile pdf(options.outputPath, options.pdfVersion);
    ReportWriter(options, pdf).write(csv, rows, survey);
}

}  // namespace report
