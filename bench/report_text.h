// The report text the wrap and trim benchmarks measure: words of an invoice
// report in windows-1252 and single spaces, a CR LF every few sentences, and
// cells of 5 to 64 characters cut from it. Deterministic, so both binaries
// and every run see the same characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pdfbytes::bench {

inline const char* const kReportWords[] = {
    "the",
    "quarterly",
    "figures",
    "for",
    "northern",
    "region",
    "show",
    "a",
    "steady",
    "rise",
    "in",
    "orders,",
    "while",
    "K\xf6ln",
    "Li\xe8ge",
    "were",
    "held",
    "back",
    "by",
    "strike.",
    "Totals:",
    "1,234.5",
    "EUR",
    "(up",
    "4.5%);",
    "invoices",
    "remain",
    "below",
    "agreed",
    "limit",
    "of",
    "250,000",
    "account",
    "balance",
    "carried",
    "forward",
    "\xe9tat",
    "Stra\xdf"
    "e",
    "no.",
    "#2026",
};

// `length` bytes of report text; with `oneLine` no CR LF breaks it.
inline std::string reportText(size_t length, bool oneLine = false) {
    std::string text;
    uint32_t state = 12345;
    size_t sinceBreak = 0;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        text += kReportWords[(state >> 16) % (sizeof kReportWords / sizeof *kReportWords)];
        if (!oneLine && ++sinceBreak > 80 && (state >> 8) % 7 == 0) {
            text += "\r\n";
            sinceBreak = 0;
        } else {
            text += ' ';
        }
    }
    text.resize(length);
    return text;
}

inline std::vector<std::string> reportCells(size_t count) {
    const std::string text = reportText(count * 40);
    std::vector<std::string> out;
    uint32_t state = 777;
    size_t at = 0;
    for (size_t k = 0; k < count; ++k) {
        state = state * 1103515245u + 12345u;
        const size_t length = 5 + (state >> 16) % 60;
        if (at + length > text.size()) {
            at = 0;
        }
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace pdfbytes::bench
