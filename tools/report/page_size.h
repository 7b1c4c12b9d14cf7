// The paper sizes a report can be printed on.
#pragma once

#include <string>

namespace report {

struct PageSize {
    float width = 595;  // points, portrait
    float height = 842;
};

// "A4", "Letter", "A3" or "Legal" (any case), turned when landscape.
// Throws std::invalid_argument for another name.
PageSize pageSizeNamed(const std::string& name, bool landscape);

}  // namespace report
