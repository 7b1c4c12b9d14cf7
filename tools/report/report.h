// Makes one report PDF from a CSV table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "column_types.h"
#include "csv_reader.h"
#include "security.h"

namespace report {

struct ReportOptions {
    std::string csvPath;  // empty: the built-in sample; "-" standard input
    CsvOptions csv;
    int32_t codePage = 65001;  // of the CSV text
    std::string outputPath;
    std::string title = "Accounts receivable";
    std::string face = "Liberation Sans";
    float size = 9;
    std::string pageSize = "A4";
    bool landscape = false;
    TotalsChoice totals;
    std::optional<Passwords> encryption;
    Cipher cipher = Cipher::aes256;
    Permissions permissions;
    std::string pdfVersion = "1.7";
    bool deterministic = false;
    bool progress = true;
    bool strict = false;  // a character no installed font has is an error
};

void writeReport(const ReportOptions& options);

}  // namespace report
