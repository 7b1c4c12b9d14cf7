/*
 * Looks a paper name up in a small table of portrait sizes in points, ignoring case, and swaps the
 * sides for landscape, so A4 becomes 842 by 595.
 */
#include "page_size.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace report {

PageSize pageSizeNamed(const std::string& name, bool landscape) {
    struct Named {
        const char* name;
        PageSize size;
    };
    static const Named kSizes[] = {
        {"a4", {595, 842}}, {"letter", {612, 792}}, {"a3", {842, 1191}}, {"legal", {612, 1008}}};
    std::string lower = name;
    // std::tolower is undefined for negative values other than EOF, so the characters are passed
    // as unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Named& named : kSizes) {
        if (lower == named.name) {
            PageSize size = named.size;
            if (landscape) {
                std::swap(size.width, size.height);
            }
            return size;
        }
    }
    throw std::invalid_argument("--page-size takes A4, Letter, A3 or Legal");
}

}  // namespace report
