// The byte classes of the Hebrew and Arabic code pages, written out as the
// tables give them (hexadecimal ranges), and a second, straightforward
// reordering built on them that the library's result is compared with.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace bidi_reference {

enum class Kind { Left, Right, Digit, NumberNeutral, Neutral };

struct CodePageTable {
    int codePage;
    const char* left;
    const char* right;
    const char* digit;
    const char* numberNeutral;
    const char* neutral;
    const char* separators;
};

inline const CodePageTable kTables[] = {
    {1255, "41-5A, 61-7A, 83, B5, FD", "CE, D0, D3-D8, E0-FA, FE", "30-39",
     "23-25, 2B-2F, 3A, 80, 89, A0, A2-A5, B0-B3, B9, C0-CD, CF, D1-D2, D9-DF, FB-FC, FF",
     "00-22, 26-2A, 3B-40, 5B-60, 7B-7F, 81-82, 84-88, 8A-9F, A1, A6-AF, B4, B6-B8, BA-BF",
     "23-25, 2C, 2E, 2F, 3A, A0, A2-A5, B0-B3, B9, C0-CD, CF, D1, D2"},
    {1256, "41-5A, 61-7A, 83, 8C, 9C, B5, E0, E2, E7-EB, EE-EF, F4, F9, FB-FD",
     "BF-D6, D8-DF, E1, E3-E6, EC-ED, FE-FF", "30-39",
     "23-25, 2B-2F, 3A, 80-81, 89-8A, 8D-90, 9F-A5, AA, B0-B3, B9-BA, F0-F3, F5-F6, F8, FA",
     "00-22, 26-2A, 3B-40, 5B-60, 7B-7F, 82, 84-88, 8B, 91-9B, 9D-9E, A6-A9, AB-AF, B4, B6-B8, "
     "BB-BE, D7, F7",
     "23-25, 2C, 2E, 2F, 3A, A0-A5, B0-B3, B9"},
};

// "41-5A, 83" -> the bytes 41..5A and 83.
inline std::vector<int> parseRanges(const std::string& text) {
    std::vector<int> bytes;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t dash = item.find('-');
        const int first = std::stoi(item.substr(0, dash), nullptr, 16);
        const int last =
            dash == std::string::npos ? first : std::stoi(item.substr(dash + 1), nullptr, 16);
        for (int b = first; b <= last; ++b) {
            bytes.push_back(b);
        }
    }
    return bytes;
}

struct Classes {
    std::array<Kind, 256> kind{};
    std::array<int, 256> listed{};  // how many of the five lists name the byte
    std::array<bool, 256> separator{};
};

inline Classes parse(const CodePageTable& table) {
    Classes classes;
    const std::pair<const char*, Kind> lists[] = {{table.left, Kind::Left},
                                                  {table.right, Kind::Right},
                                                  {table.digit, Kind::Digit},
                                                  {table.numberNeutral, Kind::NumberNeutral},
                                                  {table.neutral, Kind::Neutral}};
    for (auto [text, kind] : lists) {
        for (int b : parseRanges(text)) {
            classes.kind[b] = kind;
            ++classes.listed[b];
        }
    }
    for (int b : parseRanges(table.separators)) {
        classes.separator[b] = true;
    }
    return classes;
}

inline const Classes& classesFor(int codePage) {
    static const Classes hebrew = parse(kTables[0]);
    static const Classes arabic = parse(kTables[1]);
    return codePage == 1255 ? hebrew : arabic;
}

// The reordering stated directly: a digit goes with the last strong byte
// before it (the paragraph direction when there is none); a neutral run
// goes with the last strong byte before it when a digit or that same
// direction follows, and is Left otherwise; a lone separator between two
// digits belongs to their number; Right runs are reversed as a list of
// numbers and single (mirrored) bytes.
inline std::string reorder(const std::string& text, int codePage) {
    const Classes& classes = classesFor(codePage);
    const size_t n = text.size();
    auto kindAt = [&](size_t i) { return classes.kind[static_cast<uint8_t>(text[i])]; };
    auto isStrong = [](Kind k) { return k == Kind::Left || k == Kind::Right; };
    auto isNeutral = [](Kind k) { return k == Kind::Neutral || k == Kind::NumberNeutral; };

    bool anyRight = false;
    for (size_t i = 0; i < n; ++i) {
        anyRight |= kindAt(i) == Kind::Right;
    }
    const Kind paragraph = anyRight ? Kind::Right : Kind::Left;

    std::vector<Kind> lastStrong(n + 1, paragraph);  // the last strong byte before i
    for (size_t i = 0; i < n; ++i) {
        lastStrong[i + 1] = isStrong(kindAt(i)) ? kindAt(i) : lastStrong[i];
    }

    std::vector<bool> right(n);
    std::vector<bool> number(n);
    for (size_t i = 0; i < n;) {
        const Kind k = kindAt(i);
        if (!isNeutral(k)) {
            right[i] = (k == Kind::Digit ? lastStrong[i] : k) == Kind::Right;
            number[i] = k == Kind::Digit;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && isNeutral(kindAt(end))) {
            ++end;
        }
        const Kind before = lastStrong[i];
        const Kind after = end < n ? kindAt(end) : paragraph;
        const bool isRight = before == Kind::Right && (after == Kind::Digit || after == before);
        for (size_t k = i; k < end; ++k) {
            right[k] = isRight;
        }
        if (end == i + 1 && i > 0 && end < n && kindAt(i - 1) == Kind::Digit &&
            kindAt(end) == Kind::Digit && k == Kind::NumberNeutral &&
            classes.separator[static_cast<uint8_t>(text[i])]) {
            number[i] = true;
        }
        i = end;
    }

    auto mirror = [](char c) {
        const std::string from = "()<>[]";
        const std::string to = ")(><][";
        const size_t at = from.find(c);
        return at == std::string::npos ? c : to[at];
    };
    std::string out;
    for (size_t i = 0; i < n;) {
        if (!right[i]) {
            out += text[i++];
            continue;
        }
        std::vector<std::string> pieces;
        while (i < n && right[i]) {
            if (!number[i]) {
                pieces.push_back(std::string(1, mirror(text[i++])));
                continue;
            }
            std::string digits;
            while (i < n && right[i] && number[i]) {
                digits += text[i++];
            }
            pieces.push_back(digits);
        }
        std::reverse(pieces.begin(), pieces.end());
        for (const std::string& piece : pieces) {
            out += piece;
        }
    }
    return out;
}

}  // namespace bidi_reference
