// A temporary file that is removed on every way out: by its destructor, and
// by the handler that runs when the tool is interrupted or terminated.
#pragma once

#include <string>

namespace pdfbytes::cli {

class TempFile {
  public:
    // Created empty, with a fresh name, in folder ("" is the system's
    // temporary folder). Throws Failure when it cannot be created.
    explicit TempFile(const std::string& folder = "");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    // The file now lives on under newPath (replacing what was there) and is
    // no longer removed. Throws Failure when it cannot be moved.
    void moveTo(const std::string& newPath);

  private:
    std::string path_;
    bool owned_ = true;
};

// Installs the interrupt handler that removes every live temporary file.
void removeTempFilesOnInterrupt();

}  // namespace pdfbytes::cli
