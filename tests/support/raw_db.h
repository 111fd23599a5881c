// tests/support/raw_db.h: small SQLite files for the data-access tests, made
// with the plain SQLite API (in a folder of uniqueDirectory(), as a rule).
//
// Files are created the way the catalogue builder creates them: UTF-16le
// encoding (so that texts keep their code units) and the catalogue dialect
// registered, so that columns may be declared COLLATE german.
#pragma once

#include "platform/database/database.h"
#include "platform/database/lexer.h"
#include "platform/types.h"
#include "support/temp_folder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace testing_support {

// A statement parameter: null, an integer or a 16-bit text.
using Param = std::variant<std::nullptr_t, int64_t, platform::Text>;

// How a RawDb opens its file: Create makes it when it is missing (UTF-16le,
// as the builder makes catalogues); Existing opens a file that is there for
// reading and writing; ReadOnly only reads, changes nothing on the
// connection and reports no failure of its own (isOpen() tells).
enum class RawOpen { Create, Existing, ReadOnly };

// A database file made, filled or read with the plain SQLite API.
class RawDb {
public:
    explicit RawDb(const fs::path& path, RawOpen how = RawOpen::Create)
    {
        const int flags = how == RawOpen::Create     ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                          : how == RawOpen::Existing ? SQLITE_OPEN_READWRITE
                                                     : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            if (how != RawOpen::ReadOnly) {
                ADD_FAILURE() << "cannot open " << path;
            }
            return;
        }
        if (how == RawOpen::Create) {
            exec("PRAGMA encoding = \"UTF-16le\"");
        }
        if (how != RawOpen::ReadOnly) {
            EXPECT_EQ(platform::registerCatalogDialect(db_), SQLITE_OK);
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* handle() const { return db_; }
    bool isOpen() const { return db_ != nullptr; }

    // Calls row with the statement standing on each row of sql in turn.
    // False when sql cannot be prepared (or the file is not open).
    bool eachRow(const std::string& sql, const std::function<void(sqlite3_stmt*)>& row)
    {
        sqlite3_stmt* stmt = nullptr;
        if (db_ == nullptr || sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
            row(stmt);
        }
        sqlite3_finalize(stmt);
        return true;
    }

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

// A database file's pages as bytes, to damage some of them by hand. The
// file must not be open elsewhere.
struct PageBytes {
    explicit PageBytes(const fs::path& file, const std::string& table) : path(file)
    {
        {
            RawDb db(path);
            root = db.queryInt("SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
            pageSize = db.queryInt("PRAGMA page_size");
        }
        bytes = readBytes(path);
    }
    size_t start(int64_t page) const { return static_cast<size_t>((page - 1) * pageSize); }
    // Whether page is a page of the file other than the schema's first.
    bool holds(int64_t page) const
    {
        return page > 1 && pageSize > 0 && start(page) + static_cast<size_t>(pageSize) <= bytes.size();
    }
    unsigned byte(size_t at) const { return static_cast<unsigned char>(bytes[at]); }
    // Fills the page with bytes that no page can hold and writes the file.
    void spoil(int64_t page)
    {
        for (size_t i = 0; i < static_cast<size_t>(pageSize); ++i) {
            bytes[start(page) + i] = static_cast<char>(0xFF);
        }
        writeBytes(path, bytes);
    }

    fs::path path;
    int64_t root = 0; // the table's root page
    int64_t pageSize = 0;
    std::string bytes;
};

// Overwrites the root page of a table with bytes that no page can hold, so
// that reading the table fails as a corrupt database while the schema on the
// first page stays readable. The file must not be open elsewhere.
inline void corruptTable(const fs::path& path, const std::string& table)
{
    PageBytes file(path, table);
    ASSERT_TRUE(file.holds(file.root)) << table;
    file.spoil(file.root);
}

// Overwrites the second leaf page of a table whose root page points to at
// least three pages (an interior page of leaves, as a table of some hundred
// kilobytes has), so that the rows of the first leaf read well and the next
// row fails as a corrupt database. Returns the first lost rowid; 0 (and a
// test failure) when the table has no such shape. The file must not be open
// elsewhere.
inline int64_t corruptSecondLeaf(const fs::path& path, const std::string& table)
{
    PageBytes file(path, table);
    const size_t page = file.start(file.root);
    // An interior table page: type 5, its cell count at 3, its cell
    // pointers from 12; a cell is the child's page number and a varint key,
    // the highest rowid of that child.
    if (!file.holds(file.root) || file.byte(page) != 5 || ((file.byte(page + 3) << 8) | file.byte(page + 4)) < 2) {
        ADD_FAILURE() << table << " has no root page over three leaves";
        return 0;
    }
    const auto cell = [&](int index) {
        return page + ((file.byte(page + 12 + 2 * index) << 8) | file.byte(page + 13 + 2 * index));
    };
    int64_t firstKey = 0;
    for (size_t at = cell(0) + 4;; ++at) {
        firstKey = (firstKey << 7) | (file.byte(at) & 0x7F);
        if ((file.byte(at) & 0x80) == 0) {
            break;
        }
    }
    const size_t second = cell(1);
    const int64_t child = (int64_t(file.byte(second)) << 24) | (file.byte(second + 1) << 16) |
                          (file.byte(second + 2) << 8) | file.byte(second + 3);
    if (!file.holds(child)) {
        ADD_FAILURE() << table << ": no second leaf";
        return 0;
    }
    file.spoil(child);
    return firstKey + 1;
}

// Doubles the single quotes of a text, as statements carry user text.
inline platform::Text quoted(const platform::Text& text)
{
    return platform::statement::quotedLiteral(text);
}

} // namespace testing_support
