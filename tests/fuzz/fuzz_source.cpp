// tests/fuzz/fuzz_source.cpp: libFuzzer target for the catalogue builder's
// source reader (catalog::readSource).
//
// The input is cut at NUL bytes into up to five files, laender/a.json,
// regionen/a.json, weine/a.json, rebsorten/a.json and lesezeichen/a.json
// of a fresh source folder (a missing part leaves its folder out). The
// reader must either accept the source or refuse it with at least one
// message, each naming the file it is about and each valid UTF-8; it must
// never crash.
#include "tools/catalog/source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path folder = fs::absolute("fuzz-source-" + std::to_string(::getpid()));
    static const char* const kFolders[] = {"laender", "regionen", "weine", "rebsorten", "lesezeichen"};
    fs::remove_all(folder);
    fs::create_directories(folder);
    size_t begin = 0;
    for (int part = 0; part < 5 && begin <= size; ++part) {
        size_t end = begin;
        while (end < size && data[end] != 0) {
            ++end;
        }
        if (end > begin || end < size) {
            fs::create_directories(folder / kFolders[part]);
            std::ofstream(folder / kFolders[part] / "a.json", std::ios::binary)
                .write(reinterpret_cast<const char*>(data + begin), static_cast<std::streamsize>(end - begin));
        }
        begin = end + 1;
    }
    catalog::CatalogData rows;
    std::vector<std::string> errors;
    const bool accepted = catalog::readSource(folder, rows, errors);
    if (!accepted && errors.empty()) {
        std::fprintf(stderr, "fuzz_source: refused without a message\n");
        std::abort();
    }
    // Every message names the file it is about (a folder of the source).
    for (const std::string& message : errors) {
        bool named = false;
        for (const char* part : kFolders) {
            named = named || message.find(part) != std::string::npos;
        }
        if (platform::toUtf8(platform::fromUtf8(message)) != message) {
            std::fprintf(stderr, "fuzz_source: a message is not valid UTF-8: %s\n", message.c_str());
            std::abort();
        }
        if (!named) {
            std::fprintf(stderr, "fuzz_source: a message names no file: %s\n", message.c_str());
            std::abort();
        }
    }
    return 0;
}
