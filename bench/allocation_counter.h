// Live and peak bytes handed out by operator new in a benchmark program that
// links allocation_counter.cpp, which replaces the global operator new and
// delete to count them.
#pragma once

#include <atomic>
#include <cstdint>

namespace pdfbytes::bench {

extern std::atomic<int64_t> liveBytes;
extern std::atomic<int64_t> peakBytes;

}  // namespace pdfbytes::bench
