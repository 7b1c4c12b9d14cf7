// Shared pieces of the content tests: a buffer owned through its handle,
// the host's locale switched for a test, and the operator examples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdfbytes.h"

namespace pdfbytes::testing {

// Runs the exports against a fresh buffer and gives back what they appended.
class ContentText {
  public:
    ContentText() : handle_(_zuFSO_setup(256)) {}
    ~ContentText() { _zuFSO_Deallocate(handle_); }
    ContentText(const ContentText&) = delete;
    ContentText& operator=(const ContentText&) = delete;

    intptr_t handle() const { return handle_; }
    std::string text() const {
        int32_t length = _zuFSO_GetLength(handle_);
        auto* bytes = reinterpret_cast<const char*>(_zuFSO_GetMemoryPointer(handle_));
        return length > 0 ? std::string(bytes, static_cast<size_t>(length)) : std::string();
    }

  private:
    intptr_t handle_;
};

// Sets the whole C locale of the process (as a host may) for the lifetime
// of the object; isActive() says whether the platform had such a locale.
class HostLocale {
  public:
    explicit HostLocale(const char* name);
    ~HostLocale();
    HostLocale(const HostLocale&) = delete;
    HostLocale& operator=(const HostLocale&) = delete;

    bool isActive() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};

// The first locale of the platform that writes numbers with a decimal
// comma: de_DE on Linux, the German locale of the Windows C runtime.
std::unique_ptr<HostLocale> decimalCommaLocale();

}  // namespace pdfbytes::testing
