// tests/support/catalog_fixture.h: small catalogues and program directories
// made by the tests themselves.
#pragma once

#include "support/temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Runs SQL statements (UTF-8) on a database file, creating it if needed.
bool runSql(const std::filesystem::path& path, const std::string& sql);

// A text quoted for the shell, whatever quotes it holds.
std::string shellQuote(const std::string& text);

struct RunResult {
    int exitCode = -1; // -1 when the program did not end by itself
    std::string output; // stdout and stderr together
};

// Runs program with the arguments through the shell (each quoted) and
// waits for its end.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args);

// Runs the catalogue builder vinalis-catalog with the arguments.
RunResult runCatalogTool(const std::vector<std::string>& args);

// Builds a catalogue from a source folder of tests/catalogs/ (the catalogue
// source format) with the catalogue builder; false when the build failed.
bool buildCatalog(const std::string& sourceName, const std::filesystem::path& out);

// A program directory: the guide's start page and, unless catalogName is
// empty, the catalogue built from tests/catalogs/catalogName.
std::filesystem::path makeProgramDirectory(const std::string& name, const std::string& catalogName);

// What a test that opened the program's catalogue with a host of its own
// leaves behind, undone: closes the catalogue, takes back its query buffer
// and the host, and hides the input panel and its button.
void closeProgramCatalog();

} // namespace testing_support
