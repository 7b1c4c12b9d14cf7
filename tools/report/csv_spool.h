// The table's text kept in a private temporary file as UTF-8, so that the
// report can read it from the start as many times as it needs (standard
// input can be read once only, a file may change meanwhile) without holding
// it in memory. The file is created exclusively and removed with its
// folder on every path out.
#pragma once

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "work_folder.h"

namespace report {

class CsvSpool {
  public:
    // Copies the file at path ("-": standard input; empty: the text of
    // sample) converted from codePage. Throws CsvError for text that is not
    // UTF-8, naming its line, and std::runtime_error for what cannot be
    // read or written.
    CsvSpool(const std::string& path, int32_t codePage, std::string_view sample);

    // The text from its first byte.
    std::unique_ptr<std::streambuf> open() const;

    // The 16-byte MD5 digest of the text followed by suffix.
    std::string digest(const std::string& suffix) const;

  private:
    WorkFolder work_;
    std::string path_;
    uint64_t size_ = 0;
};

}  // namespace report
