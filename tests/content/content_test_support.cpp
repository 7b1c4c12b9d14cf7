/*
 * Switches the C locale for the lifetime of an object and restores the former one afterwards; the
 * search for a decimal-comma locale tries such objects in turn.
 */
#include "content_test_support.h"

#include <clocale>
#include <cstdio>
#include <initializer_list>
#include <memory>

namespace pdfbytes::testing {

HostLocale::HostLocale(const char* name) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the string behind the pointer.
    previous_ = current ? current : "C";
    active_ = std::setlocale(LC_ALL, name) != nullptr;
}

HostLocale::~HostLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
}

std::unique_ptr<HostLocale> decimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "de-DE", "deu"}) {
        // A rejected candidate is destroyed before the next is tried, restoring the locale.
        auto locale = std::make_unique<HostLocale>(name);
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 0.5);
        if (locale->isActive() && std::string(text) == "0,50") {
            return locale;
        }
    }
    return nullptr;
}

}  // namespace pdfbytes::testing
