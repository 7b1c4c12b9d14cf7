// One owner for each handle the Windows API gives out: the handle is released
// once, by the call that its kind needs, on every way out of the scope that
// holds it. A null handle is the API's "nothing made" and is not released.
#pragma once

#include <windows.h>

#include <utility>

namespace pdfbytes::platform::win32 {

template <typename Handle, typename Release>
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }

    // Where a call that makes a handle writes it. A call that fails may
    // leave anything there, so the caller drops it with forget().
    Handle* receive() {
        reset();
        return &handle_;
    }
    void forget() { handle_ = Handle{}; }

    void reset() {
        if (handle_ != Handle{}) {
            Release{}(handle_);
            handle_ = Handle{};
        }
    }

  private:
    Handle handle_{};
};

struct DeleteDeviceContext {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct CloseRegistryKey {
    void operator()(HKEY key) const { RegCloseKey(key); }
};

using OwnedDc = OwnedHandle<HDC, DeleteDeviceContext>;
using OwnedBitmap = OwnedHandle<HBITMAP, DeleteGdiObject>;
using OwnedFont = OwnedHandle<HFONT, DeleteGdiObject>;
using OwnedRegistryKey = OwnedHandle<HKEY, CloseRegistryKey>;

}  // namespace pdfbytes::platform::win32
