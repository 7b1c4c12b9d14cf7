// Many documents at once: independent getFParam subsets, ww runs, zipFile
// files and dobmp objects from 1, 2, 4 and 8 threads, each thread with its
// own files. Prints calls per second and the scaling against one thread:
// throughput(n) / (min(n, cores) * throughput(1)), which should stay at 0.7
// or above up to the cores the machine has. Beside it, the processors the
// process kept busy (CPU seconds / wall seconds) and the work per call
// against one thread's (CPU seconds per call at n / at 1): on a loaded
// machine the first says how many cores the threads were given, and the
// second stays near 1 when nothing makes the threads spin. On Linux the
// voluntary context switches per call count the times a thread went to
// sleep (a lock it waited for, a file it waited on): a lock that serialised
// the calls would make them grow with the threads.
//
//   threads_bench [seconds per row] [scratch folder]
//
// It times itself instead of using Google Benchmark, which has no build for
// the Windows binary; it sees the public header alone and runs the shared
// library (the DLL under Wine).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include "pdfbytes.h"
#include "stress_files.h"

namespace {

constexpr const char* kFace = "DejaVu Sans";

struct Files {
    std::string inputs;
    std::string own;  // this thread's folder
};

std::string paragraph() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "The quarterly figures for the northern region show a steady rise in ";
        text += "every district, with the largest gains in the final month. ";
    }
    return text;
}

bool subset(const Files& files) {
    static const std::string usage = [] {
        std::string marks(256, ' ');
        for (int c = 32; c < 127; ++c) {
            marks[static_cast<size_t>(c)] = '!';
        }
        return marks;
    }();
    int32_t out[300];
    uint16_t widths[258];
    const std::string font = files.own + "subset.ttf";
    const std::string stream = files.own + "subset.stream";
    return getFParam(stream.c_str(), kFace, 10, 0, 0, 8, out, usage.c_str(), 1252, font.c_str(), 0,
                     widths) > 0;
}

bool wrap(const Files&) {
    static const std::string text = paragraph();
    // Each thread keeps its out area, as a host wrapping many cells would:
    // a fresh 60 KB area per call timed the process heap (one lock for all
    // threads under Wine) and its clearing, not the wrap.
    thread_local std::vector<int32_t> out(3 + 3 * (text.size() + 1));
    return ww(text.c_str(), kFace, 10, 0, 0, 6500, out.data(), 0, 1252, 0) > 1;
}

bool zip(const Files& files) {
    int32_t length = 0;
    return zipFile((files.inputs + "report.txt").c_str(), (files.own + "report.z").c_str(),
                   "FlateDecode", &length) == 1;
}

bool picture(const Files& files) {
    int16_t width = 0;
    int16_t height = 0;
    int32_t mask = -1;
    return dobmp((files.inputs + "photo.bmp").c_str(), (files.own + "photo.obj").c_str(), 10,
                 &width, &height, 0, 0, "", "", nullptr, "", &mask, 17, nullptr, 1) > 0;
}

// A control: our code alone, no file, no font, no platform call.
bool digest(const Files&) {
    static const std::string data(1 << 16, 'x');
    uint8_t out[16];
    return MD5String(reinterpret_cast<const uint8_t*>(data.data()),
                     static_cast<int32_t>(data.size()), out) == 0;
}

bool mix(const Files& files) {
    return subset(files) && wrap(files) && zip(files) && picture(files);
}

struct Usage {
    double seconds = 0;  // user and system time of the whole process
    double sleeps = 0;   // voluntary context switches (Linux only)
};

Usage processUsage() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) * 1e-7;
    };
    return {seconds(kernel) + seconds(user), 0};
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), static_cast<double>(usage.ru_nvcsw)};
#endif
}

struct Row {
    double callsPerSecond = 0;
    double busy = 0;        // processors kept busy
    double cpuPerCall = 0;  // seconds
    double sleepsPerCall = 0;
};

struct Workload {
    const char* name;
    bool (*call)(const Files&);
};

// `threads` threads calling at once for `seconds`.
Row throughput(const Workload& work, int threads, double seconds, const std::string& root,
               bool& failed) {
    using Clock = std::chrono::steady_clock;
    const Usage before = processUsage();
    std::atomic<long> calls = 0;
    std::atomic<bool> failure = false;
    std::vector<std::thread> pool;
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            Files files{root + "inputs/", root + "t" + std::to_string(t) + "/"};
            long made = 0;
            while (Clock::now() < end) {
                if (!work.call(files)) {
                    failure = true;
                    break;
                }
                ++made;
            }
            calls += made;
        });
    }
    for (auto& thread : pool) {
        thread.join();
    }
    failed = failed || failure;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = processUsage();
    const double cpu = after.seconds - before.seconds;
    const double made = static_cast<double>(calls);
    return {made / wall, cpu / wall, made > 0 ? cpu / made : 0,
            made > 0 ? (after.sleeps - before.sleeps) / made : 0};
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const std::string root =
        (argc > 2 ? std::string(argv[2])
                  : (std::filesystem::temp_directory_path() / "threads_bench").string()) +
        "/";
    std::filesystem::create_directories(root + "inputs");
    for (int t = 0; t < 8; ++t) {
        std::filesystem::create_directories(root + "t" + std::to_string(t));
    }
    std::string report;
    while (report.size() < (1u << 20)) {
        report += paragraph();
    }
    stress::writeFile(root + "inputs/report.txt", report);
    stress::writeFile(root + "inputs/photo.bmp", stress::bitmap24(512, 512));

    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("cores: %d\n%-10s %8s %14s %8s %6s %9s %12s\n", cores, "workload", "threads",
                "calls/s", "scaling", "busy", "cpu/call", "sleeps/call");
    const Workload workloads[] = {{"getFParam", subset}, {"ww", wrap}, {"zipFile", zip},
                                  {"dobmp", picture},    {"mix", mix}, {"MD5String", digest}};
    bool failed = false;
    for (const Workload& work : workloads) {
        Row one;
        for (int threads : {1, 2, 4, 8}) {
            const Row row = throughput(work, threads, seconds, root, failed);
            if (threads == 1) {
                one = row;
            }
            const double scaling =
                one.callsPerSecond > 0
                    ? row.callsPerSecond / (std::min(threads, cores) * one.callsPerSecond)
                    : 0;
            const double perCall = one.cpuPerCall > 0 ? row.cpuPerCall / one.cpuPerCall : 0;
            std::printf("%-10s %8d %14.1f %8.2f %6.1f %9.2f %12.4f\n", work.name, threads,
                        row.callsPerSecond, scaling, row.busy, perCall, row.sleepsPerCall);
            std::fflush(stdout);
        }
    }
    if (failed) {
        std::fprintf(stderr, "a call failed: the figures are not to be trusted\n");
        return 1;
    }
    return 0;
}
