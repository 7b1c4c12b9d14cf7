// bmp2wmf's drawing through GDI and USER32: the bitmap loaded from its file
// is selected into a memory context and copied into a metafile context.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/owned_handle.h"

namespace pdfbytes::platform {

namespace {

using win32::OwnedBitmap;
using win32::OwnedDc;

// The recording context; completing it writes the file. Closed on every way
// out, and the metafile handle that closing gives is released at once (the
// file stays).
class MetafileRecorder {
  public:
    explicit MetafileRecorder(HDC dc) : dc_(dc) {}
    ~MetafileRecorder() { complete(); }
    MetafileRecorder(const MetafileRecorder&) = delete;
    MetafileRecorder& operator=(const MetafileRecorder&) = delete;
    HDC get() const { return dc_; }

    bool complete() {
        if (!dc_) {
            return false;
        }
        HMETAFILE metafile = CloseMetaFile(dc_);
        dc_ = nullptr;
        if (!metafile) {
            return false;
        }
        DeleteMetaFile(metafile);
        return true;
    }

  private:
    HDC dc_;
};

// A bitmap still selected into a context cannot be deleted, so the
// context's own bitmap goes back in before the bitmap is released.
class BitmapSelection {
  public:
    BitmapSelection(HDC dc, HBITMAP bitmap) : dc_(dc), previous_(SelectObject(dc, bitmap)) {}
    ~BitmapSelection() {
        if (previous_ && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }
    BitmapSelection(const BitmapSelection&) = delete;
    BitmapSelection& operator=(const BitmapSelection&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

int32_t copyBitmap(HDC target, HDC memory, HBITMAP bitmap) {
    BitmapSelection selection(memory, bitmap);
    BITMAP size{};
    if (GetObjectA(bitmap, sizeof size, &size) == 0) {
        return 0;
    }
    return StretchBlt(target, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, size.bmWidth,
                      size.bmHeight, SRCCOPY);
}

}  // namespace

int32_t recordBitmapMetafile(const char* bitmapPath, const char* metafilePath) {
    OwnedDc display(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
    OwnedDc memory(CreateCompatibleDC(display.get()));
    // No path would make a metafile in memory only, which nobody could read.
    MetafileRecorder recorder(metafilePath ? CreateMetaFileA(metafilePath) : nullptr);
    if (!recorder.get()) {
        return 0;
    }
    OwnedBitmap bitmap(bitmapPath ? static_cast<HBITMAP>(LoadImageA(
                                        nullptr, bitmapPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
                                  : nullptr);
    int32_t result = 0;
    if (bitmap.get() && memory.get()) {
        result = copyBitmap(recorder.get(), memory.get(), bitmap.get());
    }
    if (!recorder.complete()) {
        return 0;
    }
    return result;
}

}  // namespace pdfbytes::platform
