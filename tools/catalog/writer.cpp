// tools/catalog/writer.cpp: the catalogue file, written with the SQLite C
// API in one transaction through prepared statements.
//
// The file is a UTF-16le database, so every text keeps its 16-bit code units
// (scrambled text may hold any of them). The tables are made from the column
// lists of data/schema.h. Columns that the program sorts are declared
// COLLATE NOCASE: the plain sqlite3 shell knows that collation, so the file
// stays readable and checkable there, and the program's data-access layer
// sorts such a column in German dictionary order by naming its own "german"
// collation in the ORDER BY; NOCASE itself always keeps the engine's order,
// so an index that someone makes on such a column stays sound. The builder
// makes no such index: the only keys are the integer primary keys.
//
// Writing is atomic: the rows go into a temporary file in the target's
// folder, which is synced and then renamed over the target. A failure, or
// an interrupt, removes the temporary file and leaves the target untouched.
#include "writer.h"

#include "exact_index.h"

#include "data/text_codec.h"
#include "platform/database/database.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

namespace catalog {

namespace fs = std::filesystem;

namespace {

// The temporary file being written, for the interrupt handler: a plain
// buffer, since only async-signal-safe calls may touch it there.
char gTemporaryPath[4096] = {};

extern "C" void removeTemporaryOnSignal(int signal)
{
    if (gTemporaryPath[0] != 0) {
        ::unlink(gTemporaryPath);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::string createStatement(const schema::Table& table)
{
    std::string sql = "CREATE TABLE " + platform::toUtf8(table.name) + " (";
    for (int i = 0; i < table.columnCount; ++i) {
        const schema::Column& column = table.columns[i];
        if (i > 0) {
            sql += ", ";
        }
        sql += platform::toUtf8(column.name);
        sql += column.type == schema::ColumnType::Integer ? " INTEGER" : " TEXT";
        if (column.primaryKey) {
            sql += " PRIMARY KEY";
        }
        if (column.sorted) {
            sql += " COLLATE NOCASE";
        }
    }
    return sql + ")";
}

std::string insertStatement(const schema::Table& table)
{
    std::string sql = "INSERT INTO " + platform::toUtf8(table.name) + " VALUES (";
    for (int i = 0; i < table.columnCount; ++i) {
        sql += i > 0 ? ", ?" : "?";
    }
    return sql + ")";
}

const schema::Table& tableNamed(const platform::Char* name)
{
    for (const auto& table : schema::kTables) {
        if (table.name == name) {
            return table;
        }
    }
    return schema::kTables[0]; // not reached: every caller names a table of the list
}

// Bind helpers; positions are 0-based column positions.
// Every code unit is kept, also a first U+FEFF or U+FFFE (platform::bindText).
void bindText(sqlite3_stmt* stmt, int position, const Text& text)
{
    platform::bindText(stmt, position + 1, text);
}

void bindText(sqlite3_stmt* stmt, int position, const std::optional<Text>& text)
{
    if (text) {
        bindText(stmt, position, *text);
    } else {
        sqlite3_bind_null(stmt, position + 1);
    }
}

void bindInt(sqlite3_stmt* stmt, int position, int64_t value)
{
    sqlite3_bind_int64(stmt, position + 1, value);
}

bool syncPath(const fs::path& path, bool directory)
{
    const int fd = ::open(path.c_str(), O_RDONLY | (directory ? O_DIRECTORY : 0));
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

Text vintageCodes(const std::vector<int>& years)
{
    Text codes;
    codes.reserve(years.size());
    for (const int year : years) {
        codes.push_back(schema::yearCode(year));
    }
    return codes;
}

Text scrambled(const Text& clear)
{
    Text text = clear;
    scrambleText(text);
    return text;
}

CatalogWriter::CatalogWriter(fs::path target) : target_(std::move(target)) {}

CatalogWriter::~CatalogWriter()
{
    closeDatabase();
    if (!committed_) {
        removeTemporary();
    }
}

// Keeps the first failure's message: later ones are consequences of it.
bool CatalogWriter::fail(const std::string& what)
{
    if (!failed_) {
        error_ = what;
    }
    failed_ = true;
    return false;
}

bool CatalogWriter::exec(const char* sql)
{
    if (failed_) {
        return false;
    }
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = std::string("SQL-Fehler bei \"") + sql + "\": " + (message ? message : "?");
        sqlite3_free(message);
        return fail(text);
    }
    return true;
}

bool CatalogWriter::step(sqlite3_stmt* stmt, const char* what)
{
    if (failed_) {
        return false;
    }
    const int rc = sqlite3_step(stmt);
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        return fail(std::string("Zeile für ") + what + " lässt sich nicht schreiben: " + message);
    }
    return true;
}

bool CatalogWriter::begin()
{
    std::error_code error;
    if (fs::is_directory(target_, error)) {
        return fail(target_.string() + ": ist ein Ordner, keine Katalogdatei");
    }
    fs::path folder = target_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, error)) {
        return fail(folder.string() + ": Zielordner existiert nicht");
    }
    std::string pattern = target_.string() + ".tmp-XXXXXX";
    if (pattern.size() >= sizeof gTemporaryPath) {
        return fail(target_.string() + ": Pfad ist zu lang");
    }
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return fail(target_.string() + ": temporäre Datei lässt sich nicht anlegen (" + std::strerror(errno) + ")");
    }
    temporary_ = pattern;
    std::strncpy(gTemporaryPath, pattern.c_str(), sizeof gTemporaryPath - 1);
    std::signal(SIGINT, removeTemporaryOnSignal);
    std::signal(SIGTERM, removeTemporaryOnSignal);
    std::signal(SIGHUP, removeTemporaryOnSignal);
    // mkstemp makes the file private; a catalogue gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);

    if (sqlite3_open_v2(temporary_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return fail(temporary_.string() + ": lässt sich nicht als Datenbank öffnen");
    }
    // No journal: the temporary file is thrown away on any failure, and it
    // is synced once at the end instead of at every step.
    if (!exec("PRAGMA journal_mode = OFF") || !exec("PRAGMA synchronous = OFF") || !exec("PRAGMA page_size = 65536") ||
        !exec("PRAGMA encoding = \"UTF-16le\"") || !exec("BEGIN")) {
        return false;
    }
    for (const auto& table : schema::kTables) {
        if (!exec(createStatement(table).c_str())) {
            return false;
        }
    }
    struct Insert {
        const platform::Char* table;
        sqlite3_stmt** stmt;
    } inserts[] = {
        {schema::kEntryTable, &insertEntry_},   {schema::kCountryTable, &insertCountry_},
        {schema::kRegionTable, &insertRegion_}, {schema::kBookmarkTable, &insertBookmark_},
        {schema::kGrapeTable, &insertGrape_},
    };
    for (const auto& insert : inserts) {
        const std::string sql = insertStatement(tableNamed(insert.table));
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, insert.stmt, nullptr) != SQLITE_OK) {
            return fail("SQL-Fehler bei \"" + sql + "\": " + sqlite3_errmsg(db_));
        }
    }
    return true;
}

bool CatalogWriter::addCountry(const CountryRow& row)
{
    if (failed_ || insertCountry_ == nullptr) {
        return false;
    }
    bindText(insertCountry_, 0, row.code);
    bindText(insertCountry_, 1, row.name);
    return step(insertCountry_, "Land");
}

bool CatalogWriter::addRegion(const RegionRow& row)
{
    if (failed_ || insertRegion_ == nullptr) {
        return false;
    }
    bindText(insertRegion_, 0, row.name);
    bindText(insertRegion_, 1, row.country);
    bindInt(insertRegion_, 2, row.order);
    return step(insertRegion_, "Region");
}

bool CatalogWriter::addEntry(const EntryRow& row)
{
    namespace e = schema::entry;
    if (failed_ || insertEntry_ == nullptr) {
        return false;
    }
    sqlite3_stmt* s = insertEntry_;
    bindInt(s, e::kId, row.id);
    bindText(s, e::kListName, row.listName);
    if (row.description) {
        const Text lower = platform::lowerCase(*row.description);
        bindText(s, e::kDescription, scrambled(*row.description));
        bindText(s, e::kTextLower, scrambled(lower));
    }
    bindText(s, e::kListSecondPart, row.secondPart);
    for (int f = 0; f < kFlagCount; ++f) {
        bindInt(s, kFlagFields[f].position, row.flags[static_cast<size_t>(f)]);
    }
    for (int k = 0; k < schema::kVintageCategoryCount; ++k) {
        const auto& years = row.vintages[static_cast<size_t>(k)];
        if (!years.empty()) {
            bindText(s, schema::kVintageCategories[k].position, vintageCodes(years));
        }
    }
    bindInt(s, e::kQuality1, row.quality1);
    bindInt(s, e::kQuality2, row.quality2);
    bindText(s, e::kKeyword, row.keyword);
    bindText(s, e::kKeywordLower, platform::lowerCase(row.keyword));
    bindText(s, e::kRegion, row.region);
    bindText(s, e::kCountry, row.country);
    // Positions 3, 29, 31 and 34 stay null (cleared bindings are null).
    return step(s, "Eintrag");
}

bool CatalogWriter::addGrape(const GrapeRow& row)
{
    if (failed_ || insertGrape_ == nullptr) {
        return false;
    }
    bindText(insertGrape_, 0, row.name);
    bindInt(insertGrape_, 1, row.colour);
    bindInt(insertGrape_, 2, row.order);
    bindText(insertGrape_, 3, scrambled(row.text));
    return step(insertGrape_, "Rebsorte");
}

bool CatalogWriter::addBookmark(const BookmarkRow& row)
{
    if (failed_ || insertBookmark_ == nullptr) {
        return false;
    }
    bindInt(insertBookmark_, 0, row.key);
    bindInt(insertBookmark_, 1, row.entryId);
    bindText(insertBookmark_, 2, row.description);
    bindText(insertBookmark_, 3, row.note);
    return step(insertBookmark_, "Lesezeichen");
}

bool CatalogWriter::commit()
{
    if (failed_ || db_ == nullptr) {
        return fail("Katalog wurde nicht vollständig geschrieben");
    }
    if (std::string indexError; !writeExactIndex(db_, indexError)) {
        return fail(indexError);
    }
    if (!exec("COMMIT")) {
        return false;
    }
    for (sqlite3_stmt** stmt : {&insertEntry_, &insertCountry_, &insertRegion_, &insertBookmark_, &insertGrape_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (sqlite3_close(db_) != SQLITE_OK) {
        return fail(temporary_.string() + ": lässt sich nicht schließen");
    }
    db_ = nullptr;
    if (!syncPath(temporary_, false)) {
        return fail(temporary_.string() + ": lässt sich nicht auf die Platte schreiben (" + std::strerror(errno) + ")");
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return fail(target_.string() + ": lässt sich nicht ersetzen (" + std::strerror(errno) + ")");
    }
    committed_ = true;
    gTemporaryPath[0] = 0;
    fs::path folder = target_.parent_path();
    syncPath(folder.empty() ? fs::path(".") : folder, true); // best effort: the rename is done
    return true;
}

void CatalogWriter::closeDatabase()
{
    for (sqlite3_stmt** stmt : {&insertEntry_, &insertCountry_, &insertRegion_, &insertBookmark_, &insertGrape_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void CatalogWriter::removeTemporary()
{
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
    gTemporaryPath[0] = 0;
}

} // namespace catalog
