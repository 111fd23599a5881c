// tests/support/catalog_source.h: catalogue sources written by the tests
// (one JSON array of rows per file, as the editors keep them), a folder
// for each test that holds one, and tools run as the editors run them,
// with their exit status and what they printed.
#pragma once

#include "support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A text quoted for the shell, whatever quotes it holds.
inline std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

struct RunResult {
    int exitCode = -1; // -1 when the program did not end by itself
    std::string output; // stdout and stderr together
};

// Runs program with the arguments through the shell (each quoted) and
// waits for its end.
inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args)
{
    std::string command = shellQuote(program);
    for (const auto& arg : args) {
        command += " " + shellQuote(arg);
    }
    command += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        result.output.append(chunk, n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A source folder as file name (relative, e.g. "weine/d.json") -> its array
// of rows; ordered_json keeps the keys in the order the test wrote them.
using SourceJson = nlohmann::ordered_json;
using Source = std::map<std::string, SourceJson>;

// Writes every file of source below folder, making its folders.
inline void writeSource(const std::filesystem::path& folder, const Source& source)
{
    for (const auto& [name, rows] : source) {
        std::filesystem::create_directories((folder / name).parent_path());
        writeBytes(folder / name, rows.dump(2));
    }
}

// The row of the entry with this ID in any file below weine/; a test that
// names an entry the source does not have is a mistake of the test, so it
// throws.
inline SourceJson& entryWithId(Source& source, int id)
{
    for (auto& [name, rows] : source) {
        if (name.rfind("weine/", 0) == 0) {
            for (auto& row : rows) {
                if (row.contains("ID") && row["ID"] == id) {
                    return row;
                }
            }
        }
    }
    throw std::runtime_error("no entry " + std::to_string(id));
}

// A test with a folder of its own (dir_) that holds a source as dir_/quelle
// (source_). The folder stays for a look when the test failed.
class SourceFolderTest : public ::testing::Test {
protected:
    // Makes the folder, named after prefix, and writes source into it.
    void makeSourceFolder(const std::string& prefix, const Source& source)
    {
        dir_ = uniqueDirectory(prefix);
        source_ = dir_ / "quelle";
        writeSource(source_, source);
    }

    void TearDown() override
    {
        if (!HasFailure()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    std::filesystem::path dir_;
    std::filesystem::path source_;
};

} // namespace testing_support
