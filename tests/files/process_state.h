// What a file export may leave behind in the process: open descriptors, and
// the messages it writes to standard error.
#pragma once

#include <optional>
#include <string>

namespace pdfbytes::testing {

// The number of descriptors open in this process; nothing where the system
// does not list them (Windows: there a file still open cannot be deleted,
// which the tests check instead).
std::optional<int> openDescriptorCount();

// Sends standard error to a file for the life of the object; text() is what
// was written meanwhile. The library and the test share the runtime, so the
// library's messages land there too.
class StandardErrorCapture {
  public:
    explicit StandardErrorCapture(const std::string& path);
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture (once) and returns what was written, "\r\n" read as "\n".
    std::string text();

  private:
    void restore();
    std::string path_;
    int saved_ = -1;
};

}  // namespace pdfbytes::testing
