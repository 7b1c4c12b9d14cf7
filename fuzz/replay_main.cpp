// Replays a fuzz target's corpus as an ordinary program, on both binaries:
// every file of the folders given (fuzz/corpus/<target>/) goes once through
// the target's entry point. A crash or a failed check of the target fails
// the run; the program prints how many inputs it replayed, and fails when a
// folder holds none, so a corpus that went missing cannot pass unseen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool readWhole(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        std::vector<std::filesystem::path> inputs;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
        if (error || inputs.empty()) {
            std::fprintf(stderr, "%s: no corpus inputs\n", argv[i]);
            return 1;
        }
        for (const auto& path : inputs) {
            std::vector<uint8_t> bytes;
            if (!readWhole(path, bytes)) {
                std::fprintf(stderr, "%s: cannot be read\n", path.string().c_str());
                return 1;
            }
            // libFuzzer hands a non-null pointer even for an empty input.
            static const uint8_t kEmpty = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &kEmpty : bytes.data(), bytes.size());
        }
        std::printf("%s: %zu inputs replayed\n", argv[i], inputs.size());
    }
    return 0;
}
