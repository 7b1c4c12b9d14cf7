// One job per family of exports. A job makes the same record of what the
// exports returned and wrote every time it runs, on any thread, so a record
// that differs from the single-threaded one shows a fault.
#pragma once

#include <string>
#include <vector>

namespace stress {

// The files every thread reads, and the folder where one thread writes.
struct Place {
    std::string inputs;   // shared, read only, ends with a separator
    std::string scratch;  // this thread's own, ends with a separator
};

struct Job {
    const char* name;
    std::string (*run)(const Place& place);
};

// Writes the inputs the jobs read into `folder` (ending with a separator).
void makeInputs(const std::string& folder);

const std::vector<Job>& jobs();

}  // namespace stress
