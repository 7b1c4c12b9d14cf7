/*
 * Opens a named ICU converter and asks it two things: which single UTF-16 unit a byte sequence
 * stands for, and which bytes lead a two-byte character. Decoding changes the converter's state,
 * even through the const method, so one object must not be shared between threads without a lock.
 */
#include "platform/posix/icu_converter.h"

namespace pdfbytes::platform::codepages {

std::optional<IcuConverter> IcuConverter::open(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status) || !converter) {
        return std::nullopt;
    }
    // Owned from here on, so the failure return below also closes the converter.
    IcuConverter owner(converter);
    // Stop at the first byte ICU cannot map, so that no substitute character
    // is mistaken for a mapping.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return owner;
}

std::optional<char16_t> IcuConverter::decodeOne(std::span<const char> bytes) const {
    UConverter* converter = converter_.get();
    ucnv_resetToUnicode(converter);
    UChar units[4];
    UChar* target = units;
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    // Flushing makes a lone lead byte an error instead of leaving it pending for a next call. The
    // four-unit buffer lets two characters or a surrogate pair show up as a target other than
    // units + 1, which is rejected.
    ucnv_toUnicode(converter, &target, units + 4, &source, bytes.data() + bytes.size(), nullptr,
                   true, &status);
    if (U_FAILURE(status) || source != bytes.data() + bytes.size() || target != units + 1 ||
        U16_IS_SURROGATE(units[0])) {
        return std::nullopt;
    }
    return static_cast<char16_t>(units[0]);
}

bool IcuConverter::leadBytes(std::array<bool, 256>& leads) const {
    UBool starters[256] = {};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getStarters(converter_.get(), starters, &status);
    if (U_FAILURE(status)) {
        return false;
    }
    for (size_t b = 0; b < leads.size(); ++b) {
        leads[b] = starters[b] != 0;
    }
    return true;
}

}  // namespace pdfbytes::platform::codepages
