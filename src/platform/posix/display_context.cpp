// A virtual display: the screen that a Windows desktop of 1024 x 768 pixels
// at 96 pixels per inch reports, in the MM_TEXT mapping mode.
#include "platform/platform.h"
#include "platform/posix/font_resolver.h"

namespace pdfbytes::platform {

namespace {

constexpr int32_t kPixelsPerInch = 96;
constexpr int32_t kScreenWidthPixels = 1024;
constexpr int32_t kScreenHeightPixels = 768;

// Millimetres, rounded as the screen's pixel count at 96 per inch gives them.
constexpr int32_t millimetres(int32_t pixels) {
    return (pixels * 254 + kPixelsPerInch * 5) / (kPixelsPerInch * 10);
}

}  // namespace

struct DisplayContext::Impl {
    bool textMapping = false;
};

DisplayContext::DisplayContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DisplayContext::~DisplayContext() = default;

std::unique_ptr<DisplayContext> DisplayContext::open() {
    return std::unique_ptr<DisplayContext>(new DisplayContext(std::make_unique<Impl>()));
}

void DisplayContext::setMapModeText() {
    impl_->textMapping = true;
}

int32_t DisplayContext::deviceCaps(DeviceCap cap) const {
    switch (cap) {
        case DeviceCap::LogPixelsX:
        case DeviceCap::LogPixelsY:
            return kPixelsPerInch;
        case DeviceCap::HorzSize:
            return millimetres(kScreenWidthPixels);
        case DeviceCap::VertSize:
            return millimetres(kScreenHeightPixels);
        // A display has no printable area: these are printer values.
        case DeviceCap::PhysicalOffsetX:
        case DeviceCap::PhysicalOffsetY:
        case DeviceCap::PhysicalWidth:
        case DeviceCap::PhysicalHeight:
            return 0;
    }
    return 0;
}

// Every context starts in MM_TEXT and nothing else is ever set, so the
// conversion is the identity either way.
Point DisplayContext::deviceToLogical(Point p) const {
    return p;
}

std::vector<std::string> DisplayContext::installedFamilies() const {
    return posix::installedFamilies();
}

}  // namespace pdfbytes::platform
