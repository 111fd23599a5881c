// tests/fuzz/replay_main.cpp: plays a fuzz target's corpus without libFuzzer.
//
// Linked with one target's LLVMFuzzerTestOneInput in the plain build, it
// hands every file of the folders named on its command line to the target,
// in the order of their names, once each. A target reports a fault by
// aborting, so a crash input that ever went into the corpus fails this
// program (and its CTest case) at once, on every machine, with the file's
// name on standard error just before. It runs in the current folder, where
// the targets keep their scratch files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const auto& item : fs::directory_iterator(argv[i], error)) {
            if (item.is_regular_file()) {
                files.push_back(item.path());
            }
        }
        if (error) {
            std::fprintf(stderr, "replay: cannot read %s: %s\n", argv[i], error.message().c_str());
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "replay: no corpus files\n");
        return 2;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "replay: %s\n", file.filename().c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replay: %zu inputs played\n", files.size());
    return 0;
}
