// tests/support/raw_db.h: small SQLite files for the data-access tests, made
// with the plain SQLite API (in a folder of uniqueDirectory(), as a rule).
//
// Files are created the way the catalogue builder creates them: UTF-16le
// encoding (so that texts keep their code units) and the catalogue dialect
// registered, so that columns may be declared COLLATE german.
#pragma once

#include "platform/database/database.h"
#include "platform/types.h"
#include "support/temp_folder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace testing_support {

// A statement parameter: null, an integer or a 16-bit text.
using Param = std::variant<std::nullptr_t, int64_t, platform::Text>;

// A database file made and filled with the plain SQLite API.
class RawDb {
public:
    explicit RawDb(const fs::path& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot create " << path;
            return;
        }
        exec("PRAGMA encoding = \"UTF-16le\"");
        EXPECT_EQ(platform::registerCatalogDialect(db_), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* handle() const { return db_; }

    void exec(const std::string& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        }
        sqlite3_free(message);
    }

    // Runs one statement with "?" parameters bound from params (texts with
    // their code units unchanged).
    void run(const std::string& sql, const std::vector<Param>& params)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return;
        }
        for (size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            if (const auto* number = std::get_if<int64_t>(&params[i])) {
                sqlite3_bind_int64(stmt, index, *number);
            } else if (const auto* text = std::get_if<platform::Text>(&params[i])) {
                platform::bindText(stmt, index, *text);
            } else {
                sqlite3_bind_null(stmt, index);
            }
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        if (sqlite3_finalize(stmt) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        }
    }

    int64_t queryInt(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        int64_t result = -1;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            result = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

// Overwrites the root page of a table with bytes that no page can hold, so
// that reading the table fails as a corrupt database while the schema on the
// first page stays readable. The file must not be open elsewhere.
inline void corruptTable(const fs::path& path, const std::string& table)
{
    int64_t root = 0;
    int64_t pageSize = 0;
    {
        RawDb db(path);
        root = db.queryInt("SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
        pageSize = db.queryInt("PRAGMA page_size");
    }
    ASSERT_GT(root, 1);
    ASSERT_GT(pageSize, 0);
    std::string bytes = readBytes(path);
    const size_t offset = static_cast<size_t>((root - 1) * pageSize);
    ASSERT_LE(offset + static_cast<size_t>(pageSize), bytes.size());
    for (size_t i = 0; i < static_cast<size_t>(pageSize); ++i) {
        bytes[offset + i] = static_cast<char>(0xFF);
    }
    writeBytes(path, bytes);
}

// Doubles the single quotes of a text, as statements carry user text.
inline platform::Text quoted(const platform::Text& text)
{
    platform::Text result = u"'";
    for (const char16_t c : text) {
        result += c;
        if (c == u'\'') {
            result += c;
        }
    }
    return result + u"'";
}

} // namespace testing_support
