// tools/catalog/index.cpp: the search index: the searched columns of every
// entry in German headword order (ties by ID, the order in which a sort of
// the entry table by its headword gives them), and three contentless FTS5
// trigram tables keyed by that order. The headword and the region are
// indexed folded as the catalogue's LIKE folds; the description only in its
// scrambled form, as the entry table holds it, so the file holds no clear
// copy of it. Contentless and without positions (detail=none): the index
// only names candidates, which the catalogue's own comparison then decides.
#include "index.h"

#include "data/schema.h"
#include "platform/database/database.h"
#include "index/search_index.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace catalog {

namespace si = search_index;

namespace {

bool run(sqlite3* db, const std::string& sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = "SQL-Fehler beim Suchindex (\"" + sql + "\"): " + (message ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// The declared type of an entry column, as the entry table has it.
const char* typeOf(const char* name)
{
    const schema::Table& entries = schema::kTables[0];
    for (int i = 0; i < entries.columnCount; ++i) {
        if (platform::toUtf8(entries.columns[i].name) == name) {
            return entries.columns[i].type == schema::ColumnType::Integer ? "INTEGER" : "TEXT";
        }
    }
    return "TEXT";
}

// Fills one FTS table from (rowid, text) rows of a query; folded: the text
// as the catalogue's LIKE folds it.
bool fill(sqlite3* db, const char* table, const std::string& query, bool folded, std::string& error)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* insert = nullptr;
    const std::string insertSql = std::string("INSERT INTO ") + table + " (rowid, t) VALUES (?, ?)";
    bool ok = sqlite3_prepare_v2(db, query.c_str(), -1, &select, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(select, 1));
        if (text == nullptr) {
            continue; // a null never matches, so it is never a candidate
        }
        platform::Text value(text, static_cast<size_t>(sqlite3_column_bytes16(select, 1)) / 2);
        if (folded) {
            value = si::foldForSearch(value);
        }
        sqlite3_bind_int64(insert, 1, sqlite3_column_int64(select, 0));
        sqlite3_bind_text16(insert, 2, value.data(), static_cast<int>(value.size() * 2), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    if (!ok || rc != SQLITE_DONE) {
        error = std::string("Suchindex ") + table + " lässt sich nicht schreiben: " + sqlite3_errmsg(db);
        ok = false;
    }
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    return ok && run(db, std::string("INSERT INTO ") + table + " (" + table + ") VALUES ('optimize')", error);
}

} // namespace

namespace {

bool writeIndex(sqlite3* db, std::string& error)
{
    // The German order, for the sort below.
    if (platform::registerCatalogDialect(db) != SQLITE_OK) {
        error = "Suchindex: die deutsche Sortierung lässt sich nicht anmelden";
        return false;
    }
    std::string columns;
    std::string declared;
    for (const platform::Char* name : si::kOrderColumns) {
        const std::string column = platform::toUtf8(name);
        columns += columns.empty() ? column : std::string(", ") + column;
        declared += std::string(declared.empty() ? "" : ", ") + column + " " + typeOf(column.c_str());
    }
    const std::string order = si::kOrderTable;
    if (!run(db, "CREATE TABLE " + order + " (" + declared + ")", error) ||
        !run(db,
             "INSERT INTO " + order + " (" + columns + ") SELECT " + columns +
                 " FROM vinalis ORDER BY STICHWORT COLLATE german, ID",
             error)) {
        return false;
    }
    const std::string state = si::kStateTable;
    if (!run(db, "CREATE TABLE " + state + " (Tabelle TEXT)", error) ||
        !run(db, "INSERT INTO " + state + " SELECT sql FROM sqlite_master WHERE name = 'vinalis'", error)) {
        return false;
    }
    const char* events[] = {"INSERT", "UPDATE", "DELETE"};
    for (int i = 0; i < 3; ++i) {
        if (!run(db,
                 std::string("CREATE TRIGGER ") + si::kChangeTriggers[i] + " AFTER " + events[i] +
                     " ON vinalis BEGIN DELETE FROM " + state + "; END",
                 error)) {
            return false;
        }
    }
    for (const char* table : {si::kKeywordIndex, si::kTextIndex, si::kRegionIndex}) {
        if (!run(db,
                 std::string("CREATE VIRTUAL TABLE ") + table +
                     " USING fts5(t, tokenize = 'trigram case_sensitive 1', content = '', detail = 'none')",
                 error)) {
            return false;
        }
    }
    return fill(db, si::kKeywordIndex, "SELECT rowid, Stichwort_Klein FROM " + order, true, error) &&
           fill(db, si::kRegionIndex, "SELECT rowid, Regio_Lang FROM " + order, true, error) &&
           fill(db, si::kTextIndex,
                "SELECT r.rowid, v.Text_Klein FROM " + order + " AS r JOIN vinalis AS v ON v.ID = r.ID", false, error);
}

} // namespace

bool writeSearchIndex(sqlite3* db, std::string& error)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = writeIndex(db, error);
    if (ok) {
        // The benchmark reads this line for the index's share of the build.
        std::fprintf(stderr, "vinalis-catalog: Suchindex geschrieben in %.2f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return ok;
}

} // namespace catalog
