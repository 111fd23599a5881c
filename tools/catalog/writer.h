// tools/catalog/writer.h: writing a catalogue file with the SQLite C API,
// atomically: into a temporary file beside the target, which replaces the
// target only when everything was written and synced.
#pragma once

#include "model.h"

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace catalog {

// The stored forms that the writer derives from the clear rows; shared with
// the export, which checks that it can give them back.
Text vintageCodes(const std::vector<int>& years);
Text scrambled(const Text& clear);

class CatalogWriter {
public:
    // The target path; nothing is touched before begin().
    explicit CatalogWriter(std::filesystem::path target);
    // Removes the temporary file unless commit() succeeded.
    ~CatalogWriter();
    CatalogWriter(const CatalogWriter&) = delete;
    CatalogWriter& operator=(const CatalogWriter&) = delete;

    // Creates the temporary file "TARGET.tmp-XXXXXX" in the target's folder,
    // makes it a UTF-16le database with the five tables and opens one
    // transaction. False (see error()) when the folder does not exist, the
    // target is a folder, or the file cannot be made.
    bool begin();

    // Add one row each. Rows of the keyed tables should come in the order of
    // their keys (entries by ID, regions by ID_REGION, grapes by ID_Rebsorte,
    // bookmarks by Nr), countries in their source order: the file's bytes
    // then depend on the rows alone. False (see error()) when the engine
    // refuses the row; after a failure the writer only cleans up.
    bool addCountry(const CountryRow& row);
    bool addRegion(const RegionRow& row);
    bool addEntry(const EntryRow& row);
    bool addGrape(const GrapeRow& row);
    bool addBookmark(const BookmarkRow& row);

    // Commits, closes, syncs the file to disk, renames it over the target
    // and syncs the folder. On failure the temporary file is removed and the
    // target is left as it was.
    bool commit();

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& what);
    bool exec(const char* sql);
    bool step(sqlite3_stmt* stmt, const char* what);
    void closeDatabase();
    void removeTemporary();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertEntry_ = nullptr;
    sqlite3_stmt* insertCountry_ = nullptr;
    sqlite3_stmt* insertRegion_ = nullptr;
    sqlite3_stmt* insertBookmark_ = nullptr;
    sqlite3_stmt* insertGrape_ = nullptr;
    bool failed_ = false;
    bool committed_ = false;
    std::string error_;
};

} // namespace catalog
