// Catches what the library writes to standard error during one call, so that
// the tool can report it as its own one-line message and fail when there was
// any (the base64 exports report problems only there).
#pragma once

#include <string>

#include "temp_file.h"

namespace pdfbytes::cli {

class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives standard error back and returns what was written meanwhile.
    std::string finish();

  private:
    void restore();
    TempFile sink_;
    int saved_ = -1;
};

}  // namespace pdfbytes::cli
