// platform/database/connection.cpp: the data-access layer's connection over
// the SQLite C API: opening an existing catalogue file, the wait for a lock
// that another connection holds, the busy ticks of a long statement, the
// look-up of tables, the identity of the opened file, and the cache of
// prepared statements that each open connection keeps for its recordsets.
//
// A Connection teaches the engine the catalogue's dialect
// (dialect.cpp); its recordsets
// (recordset.cpp) run the statements.
#include "platform/database/database.h"
#include "platform/database/internal.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// --- prepared statements kept for use again ------------------------------------
//
// Preparing costs more than running a statement that finds one row by its
// key, so each open connection keeps the statements that recordsets have
// closed, by their translated text (literals and compared integers as
// parameters), reset and without bindings. A recordset that opens the same
// text takes one from here instead of preparing it. The engine prepares a
// kept statement again by itself when the schema changes. Statements that
// had to be prepared with their literals written in are never kept.
constexpr size_t kKeptStatements = 16;

struct KeptStatement {
    Text sql;
    sqlite3_stmt* stmt = nullptr;
};

// The kept statements of every open connection, newest first; a connection
// that is not in the map is closed and keeps nothing. Connections and
// recordsets may live until the process ends (the catalogue's own are
// statics) and close in their destructors, so the cache and its mutex are
// made on first use and never destroyed: no order of teardown at exit,
// whatever was used first, finds them gone.
struct KeptStatements {
    std::mutex mutex;
    std::map<sqlite3*, std::list<KeptStatement>> byConnection;
};

KeptStatements& keptStatementsStore()
{
    static KeptStatements* const store = new KeptStatements; // never deleted
    return *store;
}

std::map<sqlite3*, std::list<KeptStatement>>& keptStatements()
{
    return keptStatementsStore().byConnection;
}

} // namespace

namespace detail {

// A kept statement of the connection with exactly that text, taken out of
// the cache, or null.
sqlite3_stmt* takeKeptStatement(sqlite3* db, const Text& sql)
{
    std::lock_guard<std::mutex> lock(keptStatementsStore().mutex);
    const auto found = keptStatements().find(db);
    if (found == keptStatements().end()) {
        return nullptr;
    }
    for (auto it = found->second.begin(); it != found->second.end(); ++it) {
        if (it->sql == sql) {
            sqlite3_stmt* stmt = it->stmt;
            found->second.erase(it);
            return stmt;
        }
    }
    return nullptr;
}

// Gives a statement that a recordset is done with back to its connection's
// cache (the oldest kept one goes when the cache is full), or finalizes it
// when its connection is closed.
void keepStatement(sqlite3* db, Text sql, sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt); // the bound texts go with the recordset
    std::lock_guard<std::mutex> lock(keptStatementsStore().mutex);
    const auto found = keptStatements().find(db);
    if (found == keptStatements().end() || sqlite3_db_handle(stmt) != db) {
        sqlite3_finalize(stmt);
        return;
    }
    found->second.push_front({std::move(sql), stmt});
    if (found->second.size() > kKeptStatements) {
        sqlite3_finalize(found->second.back().stmt);
        found->second.pop_back();
    }
}

} // namespace detail

namespace {

// How long the data-access layer sleeps between two tries of a lock that
// another connection holds; the host paints the window in between.
constexpr int kLockSliceMs = 10;

// The lock wait of the current user action (beginUserAction), per thread:
// how long its statements have waited so far, and whether one of them has
// given up.
struct LockWait {
    std::chrono::steady_clock::duration waited{};
    bool spent = false;
};
thread_local LockWait lockWait;

// The engine's busy handler: waits in short slices while the action's wait
// lasts, then gives up (SQLITE_BUSY) for this statement and every later one
// of the action. The time is the real clock's, whatever the host's clock
// says (the scripted host's virtual time stands still meanwhile).
int lockWaitHandler(void*, int)
{
    LockWait& wait = lockWait;
    const auto budget = std::chrono::milliseconds(kLockWaitMs);
    if (wait.spent || wait.waited >= budget) {
        wait.spent = true;
        return 0;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(budget - wait.waited).count();
    const auto start = std::chrono::steady_clock::now();
    waitForLock(static_cast<uint32_t>(std::clamp<long long>(left, 1, kLockSliceMs)));
    wait.waited += std::chrono::steady_clock::now() - start;
    return 1;
}

// Whether a file starts with the header of an SQLite database, read without
// the engine (which cannot read a file that another program holds locked).
bool hasDatabaseHeader(const std::filesystem::path& file)
{
    static constexpr char kHeader[] = "SQLite format 3"; // and its terminator: 16 bytes
    char bytes[sizeof kHeader] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(bytes, sizeof bytes) && std::memcmp(bytes, kHeader, sizeof kHeader) == 0;
}

// How many steps of the engine's virtual machine a statement runs between two
// busy ticks (platform::busyTick): often enough that a host can show the
// search animation's frames while a long search holds the user-interface
// thread, rarely enough to cost nothing measurable. The host decides by its
// clock whether a tick does anything.
constexpr int kBusyTickSteps = 1000;

int busyTickHandler(void*)
{
    busyTick();
    return 0; // never interrupts the statement
}

// Starts or ends the cache of a connection; ending finalizes what it kept.
void startKeepingStatements(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(keptStatementsStore().mutex);
    keptStatements()[db];
}

void stopKeepingStatements(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(keptStatementsStore().mutex);
    const auto found = keptStatements().find(db);
    if (found == keptStatements().end()) {
        return;
    }
    for (const KeptStatement& kept : found->second) {
        sqlite3_finalize(kept.stmt);
    }
    keptStatements().erase(found);
}

// The engine's temporary tables (the candidates of a search over an index,
// a sort) stay in memory rather than in a temporary file. Returns an SQLite
// result code.
int keepTemporaryTablesInMemory(sqlite3* db)
{
    return sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
}

} // namespace

void beginUserAction()
{
    lockWait = LockWait{};
}

// --- Connection -----------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

DbResult Connection::open(const Text& path)
{
    close();
    if (path.empty()) {
        return DbResult::Fault;
    }
    // The engine would create a missing file, take a folder until the first
    // read and treat an empty file as a new empty database; none of these is
    // a catalogue, so they are turned away before the engine sees them.
    std::error_code error;
    // The path keeps the file system's bytes, also a folder name that is not
    // UTF-8 (textToPath undoes pathToText).
    std::filesystem::path file = textToPath(path);
    file = std::filesystem::absolute(file, error); // never taken as ":memory:" or a URI
    if (error || !std::filesystem::is_regular_file(file, error) || error) {
        return DbResult::Fault;
    }
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) {
        return DbResult::Fault;
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE; a write-protected file opens read-only.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return DbResult::Fault;
    }
    sqlite3_busy_handler(db, lockWaitHandler, nullptr);
    sqlite3_progress_handler(db, kBusyTickSteps, busyTickHandler, nullptr);
    if (registerCatalogDialect(db) != SQLITE_OK || keepTemporaryTablesInMemory(db) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return DbResult::Fault;
    }
    // Opening reads nothing; the first read of the schema tells a database
    // from another file ("file is not a database").
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(probe);
    }
    sqlite3_finalize(probe);
    // A lock that outlasted the wait hides the schema, not the file's
    // header: a database that is busy opens.
    const bool busy = (rc & 0xFF) == SQLITE_BUSY && hasDatabaseHeader(file);
    if (rc != SQLITE_ROW && !busy) {
        sqlite3_close_v2(db);
        return DbResult::Fault;
    }
    db_ = db;
    path_ = file;
    identity_ = fileIdentity(file);
    startKeepingStatements(db);
    return DbResult::Ok;
}

void Connection::close()
{
    if (db_ != nullptr) {
        // close_v2: a recordset that still holds a statement keeps the
        // handle alive until it finalizes it, instead of the close failing.
        stopKeepingStatements(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
    identity_.reset();
}

bool Connection::isOpen() const
{
    return db_ != nullptr;
}

bool Connection::hasTable(const Text& name)
{
    return findTable(name) == 1;
}

bool Connection::lacksTable(const Text& name)
{
    return findTable(name) == 0;
}

CatalogFile Connection::fileState() const
{
    if (db_ == nullptr || !identity_) {
        return CatalogFile::Missing;
    }
    return catalogFileState(path_, *identity_);
}

int Connection::findTable(const Text& name)
{
    if (db_ == nullptr) {
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    // NOCASE folds ASCII letters, as the engine's own name lookup does.
    if (sqlite3_prepare_v2(db_,
                           "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') "
                           "AND name = ?1 COLLATE NOCASE",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return -1;
    }
    bindText(stmt, 1, name);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}

sqlite3* Connection::handle() const
{
    return db_;
}

} // namespace platform
