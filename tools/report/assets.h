// Files built into the tool, so that it runs with no arguments on a fresh
// machine: the sample data set and the title page pictures.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct Picture {
    std::string caption;
    std::string extension;
    std::string_view bytes;
};

std::string_view sampleData();
std::vector<Picture> samplePictures();

}  // namespace report
