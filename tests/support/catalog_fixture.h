// tests/support/catalog_fixture.h: small catalogues and program directories
// made by the tests themselves.
#pragma once

#include <filesystem>
#include <string>

namespace fixture {

// A fresh, empty directory for one test (removed and made anew).
std::filesystem::path freshDirectory(const std::string& name);

// Writes a tiny catalogue with the five tables of the catalogue and a few
// rows to path, in a UTF-16 database. Returns false when it could not.
bool writeTinyCatalog(const std::filesystem::path& path);

// Runs SQL statements (UTF-8) on a database file, creating it if needed.
bool runSql(const std::filesystem::path& path, const std::string& sql);

// A program directory: the guide's start page, and the tiny catalogue unless
// withCatalog is false.
enum class Catalog { None, Tiny };
std::filesystem::path makeProgramDirectory(const std::string& name, Catalog catalog);

} // namespace fixture
