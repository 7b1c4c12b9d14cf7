/*
 * Answers one number about the display, chosen by type. A device capability is placed on one axis
 * of a point, converted to logical units and reduced to its magnitude; types 3 and 4 then subtract
 * the physical size. Type 5 returns the physical width without that conversion.
 */
#include "text/device_metrics.h"

#include <algorithm>
#include <cstdlib>

#include "text/measure_context.h"

namespace pdfbytes::text {

namespace {

using platform::DeviceCap;

// Millimetres to thousandths of an inch, truncated toward zero.
int32_t thousandthsOfInch(int32_t millimetres) {
    // Multiplying first keeps the fraction of an inch: 100 mm gives 1000000 / 254 = 3937.
    return millimetres * 10000 / 254;
}

}  // namespace

int32_t deviceMetric(int32_t type) {
    auto dc = openMeasureDC();
    if (!dc) {
        return -1;
    }
    if (type == 5) {
        return thousandthsOfInch(dc->deviceCaps(DeviceCap::HorzSize));
    }
    platform::Point point{0, 0};
    int32_t sizeTerm = 0;
    switch (type) {
        case 1:
            point.x = dc->deviceCaps(DeviceCap::PhysicalOffsetX);
            break;
        case 2:
            point.y = dc->deviceCaps(DeviceCap::PhysicalOffsetY);
            break;
        case 3:
            point.x = dc->deviceCaps(DeviceCap::PhysicalWidth) -
                      dc->deviceCaps(DeviceCap::PhysicalOffsetX);
            sizeTerm = thousandthsOfInch(-dc->deviceCaps(DeviceCap::HorzSize));
            break;
        case 4:
            point.y = dc->deviceCaps(DeviceCap::PhysicalHeight) -
                      dc->deviceCaps(DeviceCap::PhysicalOffsetY);
            sizeTerm = thousandthsOfInch(-dc->deviceCaps(DeviceCap::VertSize));
            break;
        default:
            break;
    }
    platform::Point logical = dc->deviceToLogical(point);
    // At most one axis was set above, so the larger magnitude picks it without testing type again.
    return std::max(std::abs(logical.x), std::abs(logical.y)) + sizeTerm;
}

}  // namespace pdfbytes::text
