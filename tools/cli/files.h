// The files a subcommand works on, as its exports want them: a path to read
// (standard input is first copied into a temporary file) and a path to write
// (a temporary file that replaces the output, or goes to standard output,
// only once the work has succeeded, so a failed run leaves an existing
// output as it was).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "temp_file.h"

namespace pdfbytes::cli {

// Puts the standard streams into binary mode (no line-end translation).
void useBinaryStandardStreams();

// The text of the last failed system call, for messages.
std::string systemErrorText();

class InputFile {
  public:
    // "-" is standard input. Throws Failure when the file cannot be read.
    explicit InputFile(const std::string& argument);
    const std::string& path() const { return path_; }
    // How messages name the input: its argument, "-" for standard input.
    const std::string& name() const { return name_; }
    int64_t size() const;

  private:
    void copyIn(std::FILE* from, const std::string& what);
    std::unique_ptr<TempFile> copy_;
    std::string path_;
    std::string name_;
};

class OutputFile {
  public:
    // "-" is standard output.
    explicit OutputFile(const std::string& argument);
    // Where the export writes.
    const std::string& path() const { return staging_->path(); }
    const std::string& name() const { return name_; }
    // Hands the finished file on: to its place, or copied to standard output
    // or into a device or pipe named as OUTPUT.
    void commit();

  private:
    std::string target_;  // empty for standard output
    std::string name_;
    bool special_ = false;  // a device or pipe: written into, never replaced
    std::unique_ptr<TempFile> staging_;
};

// -1 when the file cannot be looked at.
int64_t fileSize(const std::string& path);

// Cuts a file down to its last count bytes, streaming them (a file of
// any size).
void keepLastBytes(const std::string& path, int64_t count);

// Writes text as the whole of output and hands it on.
void writeOutput(OutputFile& output, const std::string& text);

std::vector<uint8_t> readWhole(const std::string& path);
void writeWhole(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pdfbytes::cli
