// The timing loop of the self-timed benchmarks (the ones built for both
// binaries, where Google Benchmark has no Windows build).
#pragma once

#include <chrono>
#include <cstddef>

namespace pdfbytes::bench {

// Runs `body` until at least `minimumSeconds` have passed; the rounds per
// second.
template <class Body>
double roundsPerSecond(double minimumSeconds, Body&& body) {
    using Clock = std::chrono::steady_clock;
    size_t rounds = 0;
    const auto start = Clock::now();
    double seconds = 0;
    do {
        body();
        ++rounds;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < minimumSeconds);
    return static_cast<double>(rounds) / seconds;
}

}  // namespace pdfbytes::bench
