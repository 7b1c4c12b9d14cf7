// Runs every job once on one thread, then the same jobs from many threads at
// once, each thread in its own order, and compares every record with the
// single-threaded one. Exit status 0 only when every record matched.
//
//   stress_threads <scratch folder> [rounds] [threads]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stress_jobs.h"

namespace {

// Keeps messages from different threads apart on stderr. runOne lets go of it on return, before a
// worker takes it for its own message; one thread must not lock it twice.
std::mutex printing;

// Turns an exception into false, since one that left a worker thread would end the whole program.
// record is only set when the job succeeds.
bool runOne(const stress::Job& job, const stress::Place& place, std::string& record) {
    try {
        record = job.run(place);
        return true;
    } catch (const std::exception& failure) {
        std::lock_guard lock(printing);
        std::fprintf(stderr, "%s failed: %s\n", job.name, failure.what());
        return false;
    }
}

// The paths end in "/" because the jobs append file names directly.
stress::Place placeIn(const std::string& root, const std::string& name) {
    const std::string scratch = root + name + "/";
    std::filesystem::create_directories(scratch);
    return {root + "inputs/", scratch};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stress_threads <scratch folder> [rounds] [threads]\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    const int threadCount = argc > 3 ? std::atoi(argv[3]) : 8;
    std::filesystem::create_directories(root + "inputs");
    stress::makeInputs(root + "inputs/");

    const auto& jobs = stress::jobs();
    std::vector<std::string> expected(jobs.size());
    const stress::Place single = placeIn(root, "single");
    for (size_t j = 0; j < jobs.size(); ++j) {
        // Without a complete set of expected records there is nothing to compare with, so the
        // first failure ends the run before any thread starts.
        if (!runOne(jobs[j], single, expected[j])) {
            return 1;
        }
    }

    size_t recordBytes = 0;
    for (const auto& record : expected) {
        recordBytes += record.size();
    }
    std::atomic<int> differences = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is copied because the loop goes on changing it. The rest is captured by reference and
        // stays alive until the joins below; expected is only read from here on, so it needs no
        // lock.
        threads.emplace_back([&, t] {
            const stress::Place place = placeIn(root, "thread" + std::to_string(t));
            for (int round = 0; round < rounds; ++round) {
                for (size_t k = 0; k < jobs.size(); ++k) {
                    // Shifts the starting job by thread and round. With ten jobs, thread 3 in
                    // round 2 runs 5 to 9 and then 0 to 4.
                    const size_t j = (k + static_cast<size_t>(t + round)) % jobs.size();
                    std::string record;
                    // A job that failed counts as a difference as well, and its record is not
                    // compared.
                    if (!runOne(jobs[j], place, record) || record != expected[j]) {
                        ++differences;
                        std::lock_guard lock(printing);
                        std::fprintf(stderr, "thread %d round %d: %s differs\n", t, round,
                                     jobs[j].name);
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::printf("%zu jobs (%zu bytes of records) x %d rounds x %d threads: %d differences\n",
                jobs.size(), recordBytes, rounds, threadCount, differences.load());
    return differences == 0 ? 0 : 1;
}
