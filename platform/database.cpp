// platform/database.cpp: the data-access layer's connection and recordset
// over the SQLite C API.
//
// A Connection opens an existing catalogue file and teaches the engine the
// catalogue's dialect (database_dialect.cpp). A Recordset runs one statement,
// translated so that its literals are bound as parameters
// (database_statement.cpp), and walks its rows; each connection keeps the
// statements that recordsets closed, for use again.
//
// Texts pass with their 16-bit code units unchanged: literals are bound
// as UTF-16 (bindText, which keeps a first U+FEFF or U+FFFE), values are read with sqlite3_column_text16, and
// LIKE and the collation take UTF-16. This holds only in a database whose
// encoding is UTF-16 (the catalogue files are created with PRAGMA encoding =
// "UTF-16le"): a UTF-8 database converts every text on its way in and out,
// and a lone surrogate then becomes U+FFFD. Nothing here changes a file's
// encoding, which the engine fixes when the file is created.
#include "platform/database.h"
#include "platform/database_internal.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/search_index.h"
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
#include <vector>

namespace platform {

namespace {

using detail::bindLiterals;
using detail::Literal;
using detail::translateStatement;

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

// How many rows a static cursor keeps as values when it is counted: the
// rows from the current one on, so that a caller that lists the first hits
// after asking for the count (the result browser lists 80) walks them
// without the statement running a second time.
constexpr size_t kKeptRows = 100;

int busyTickHandler(void*)
{
    busyTick();
    return 0; // never interrupts the statement
}

// Errors of the database itself (its file, its storage, the memory) are
// faults, after which the caller may open the catalogue afresh; everything
// else is the engine refusing this one statement.
DbResult classify(int code)
{
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
        return DbResult::Fault;
    default:
        return DbResult::Refused;
    }
}

int prepare(sqlite3* db, const Text& sql, sqlite3_stmt** stmt, const void** tail)
{
    *stmt = nullptr;
    return sqlite3_prepare16_v2(db, sql.data(), static_cast<int>(sql.size() * sizeof(Char)), stmt,
                                tail);
}

// The value at a column of the statement's current row: integers that fit
// in 32 bits as integers, null as null, everything else as the text the
// engine gives for it.
Value columnValue(sqlite3_stmt* stmt, int position)
{
    Value result;
    const int type = sqlite3_column_type(stmt, position);
    if (type == SQLITE_NULL) {
        return result;
    }
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(stmt, position);
        if (number >= INT32_MIN && number <= INT32_MAX) {
            result.kind = Value::Kind::Integer;
            result.integer = static_cast<int32_t>(number);
            return result;
        }
    }
    // Text as stored; wide integers, reals and blobs as the engine writes
    // them as text.
    const auto* text = static_cast<const Char*>(sqlite3_column_text16(stmt, position));
    const int bytes = sqlite3_column_bytes16(stmt, position);
    result.kind = Value::Kind::Text;
    if (text != nullptr) {
        result.text.assign(text, static_cast<size_t>(bytes) / sizeof(Char));
    }
    return result;
}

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

// Why a statement failed, from the connection's extended result code.
DbCause causeOf(sqlite3* db, int code)
{
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
    if (extended == SQLITE_READONLY_DBMOVED) {
        return DbCause::Moved;
    }
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return DbCause::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbCause::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return DbCause::ReadOnly;
    case SQLITE_FULL:
        return DbCause::Full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return DbCause::Damaged;
    default:
        return DbCause::Other;
    }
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
    if (registerCatalogDialect(db) != SQLITE_OK || search_index::registerFunctions(db) != SQLITE_OK) {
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

// --- Recordset ------------------------------------------------------------------

struct Recordset::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    Text sql;                   // the prepared statement's text, literals as parameters
    std::vector<Literal> literals; // the parameters' values, texts bound without copying
    Text keptAs;                   // the cache's key for the statement; empty: finalized when closed
    CursorType cursor = CursorType::Dynamic;
    bool hasColumns = false;
    bool eof = true;
    bool counted = false;
    int32_t count = -1;
    DbResult stepResult = DbResult::Ok;
    DbResult openResult = DbResult::Refused;
    DbCause openCause = DbCause::Other;
    // Where the walk stands: rowsSeen rows have come since the statement
    // last started, the current row (while not eof) is row rowsSeen - 1.
    // Once counted, the statement has run to its end and the current row
    // and those after it, up to kKeptRows, come from kept instead; kept[0]
    // is row keptStart.
    int64_t rowsSeen = 0;
    int64_t row = 0;
    bool keeping = false;
    int64_t keptStart = 0;
    std::vector<std::vector<Value>> kept;
    Text countStatement; // a search over the index: the statement that counts its rows

    void forgetKept()
    {
        keeping = false;
        kept.clear();
        kept.shrink_to_fit();
        keptStart = 0;
    }

    void keepCurrentRow(int columns)
    {
        std::vector<Value> values(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            values[static_cast<size_t>(c)] = columnValue(stmt, c);
        }
        kept.push_back(std::move(values));
    }

    // Counts the rows of a static cursor without moving this recordset, in
    // the one run of the statement that is under way: the statement steps
    // on to its end (after an ORDER BY the engine has found and sorted every
    // row before the first, so the rest costs little), keeping the current
    // row and the next ones as values, and the walk goes on over the kept
    // rows. Only a walk past them runs the statement again, up to the row
    // it stands on. A walk that has reached the end knows its count; after
    // a fault the rows are counted by a second statement. A statement that
    // writes is never run a second time, so its count stays unknown (-1).
    int32_t countRows()
    {
        if (!sqlite3_stmt_readonly(stmt)) {
            return -1;
        }
        if (eof && stepResult == DbResult::Ok) {
            return rowsSeen > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rowsSeen);
        }
        if (!countStatement.empty()) {
            return countByIndex(); // the walk goes on in the statement's own run
        }
        if (!eof) {
            const int columns = sqlite3_column_count(stmt);
            forgetKept();
            keptStart = row;
            keepCurrentRow(columns);
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                ++rowsSeen;
                if (kept.size() < kKeptRows) {
                    keepCurrentRow(columns);
                }
            }
            keeping = true;
            if (rc == SQLITE_DONE) {
                return rowsSeen > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rowsSeen);
            }
            // A fault after the kept rows shows again when the walk gets
            // there; the count is not known.
            return -1;
        }
        return countBySecondStatement();
    }

    // Counts an indexed search by its count statement, which reads only
    // the index.
    int32_t countByIndex()
    {
        Text countSql;
        std::vector<Literal> countLiterals;
        sqlite3_stmt* counter = nullptr;
        const void* tail = nullptr;
        sqlite3_int64 rows = -1;
        if (translateStatement(countStatement, countSql, countLiterals) &&
            prepare(db, countSql, &counter, &tail) == SQLITE_OK && counter != nullptr &&
            bindLiterals(counter, countLiterals) == SQLITE_OK && sqlite3_step(counter) == SQLITE_ROW) {
            rows = sqlite3_column_int64(counter, 0);
        }
        sqlite3_finalize(counter);
        return rows > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rows);
    }

    // Counts by a second statement: the engine's count(*) around the
    // statement where that works, else a second copy stepped to its end.
    int32_t countBySecondStatement()
    {
        Text body = sql;
        while (!body.empty() && (body.back() == u';' || body.back() == u' ' || body.back() == u'\t' ||
                                 body.back() == u'\r' || body.back() == u'\n')) {
            body.pop_back();
        }
        sqlite3_stmt* counter = nullptr;
        const void* tail = nullptr;
        // The line breaks keep a trailing comment of the statement from
        // swallowing the closing parenthesis.
        if (prepare(db, u"SELECT count(*) FROM (\n" + body + u"\n)", &counter, &tail) == SQLITE_OK &&
            counter != nullptr && bindLiterals(counter, literals) == SQLITE_OK &&
            sqlite3_step(counter) == SQLITE_ROW) {
            const sqlite3_int64 rows = sqlite3_column_int64(counter, 0);
            sqlite3_finalize(counter);
            return rows > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rows);
        }
        sqlite3_finalize(counter);
        counter = nullptr;
        if (prepare(db, sql, &counter, &tail) != SQLITE_OK || counter == nullptr ||
            bindLiterals(counter, literals) != SQLITE_OK) {
            sqlite3_finalize(counter);
            return -1;
        }
        int32_t rows = 0;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(counter)) == SQLITE_ROW) {
            if (rows < INT32_MAX) {
                ++rows;
            }
        }
        sqlite3_finalize(counter);
        return rc == SQLITE_DONE ? rows : -1;
    }

    // Runs the statement again from its start up to row target (or its end).
    void restartAt(int64_t target)
    {
        forgetKept();
        sqlite3_reset(stmt);
        stepResult = DbResult::Ok;
        rowsSeen = 0;
        do {
            step();
        } while (!eof && row < target);
    }

    void step()
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            eof = false;
            row = rowsSeen++;
        } else {
            eof = true;
            if (rc != SQLITE_DONE) {
                stepResult = classify(rc);
            }
        }
    }
};

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}

Recordset::~Recordset()
{
    close();
}

DbResult Recordset::open(Connection* connection, const Text& given, CursorType cursor,
                         LockType lock, int options)
{
    // The lock type and the options of the handheld's component have no
    // counterpart here: every statement may write, and the engine tells the
    // kind of statement itself.
    (void)lock;
    (void)options;
    close();
    Impl& d = *impl_;
    auto fail = [&](DbResult result, DbCause cause = DbCause::Other) {
        close();
        d.openResult = result;
        d.openCause = cause;
        return result;
    };
    // The engine's reason, taken before the close resets the statement.
    auto failWith = [&](sqlite3* db, int rc) { return fail(classify(rc), causeOf(db, rc)); };
    if (connection == nullptr || !connection->isOpen() || given.empty()) {
        return fail(DbResult::Refused);
    }
    // The exact description, and a search over the catalogue's index.
    search_index::Rewritten rewritten = search_index::rewriteStatement(connection->handle(), given);
    const Text& statement = rewritten.statement;
    Text sql;
    std::vector<Literal> literals;
    if (!translateStatement(statement, sql, literals)) {
        return fail(DbResult::Refused); // an unclosed literal
    }
    sqlite3* db = connection->handle();
    detail::orderInGerman(db, sql);
    const void* tail = nullptr;
    Text keptAs = sql; // the text under which the statement is kept when closed
    sqlite3_stmt* stmt = takeKeptStatement(db, sql);
    int rc = SQLITE_OK;
    // How much of the text the prepared statement took (a kept one: all).
    size_t used = sql.size();
    if (stmt == nullptr) {
        rc = prepare(db, sql, &stmt, &tail);
        used = stmt == nullptr ? 0 : static_cast<size_t>(static_cast<const Char*>(tail) - sql.data());
    }
    if (rc == SQLITE_ERROR && !literals.empty()) {
        // Some statements take no parameters where they take literals
        // (PRAGMA values, column defaults, views); those are tried once more
        // as they were written, literals and all.
        sqlite3_finalize(stmt);
        Text written = statement;
        detail::orderInGerman(db, written);
        if (prepare(db, written, &stmt, &tail) == SQLITE_OK) {
            rc = SQLITE_OK;
            used = stmt == nullptr ? 0 : static_cast<size_t>(static_cast<const Char*>(tail) - written.data());
            sql = written;
            literals.clear();
            keptAs.clear(); // never kept: its text holds the literals

        } else {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }
    if (rc != SQLITE_OK || stmt == nullptr) {
        sqlite3_finalize(stmt);
        if (rc == SQLITE_OK) {
            return fail(DbResult::Refused); // only a comment
        }
        return failWith(db, rc);
    }
    // One statement per open: a second one after it is refused, not run,
    // so that nothing appended to a statement can run on its own.
    if (used < sql.size()) {
        sqlite3_stmt* next = nullptr;
        const void* nextTail = nullptr;
        const Text rest = sql.substr(used);
        const int restRc = prepare(db, rest, &next, &nextTail);
        const bool more = restRc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more) {
            sqlite3_finalize(stmt);
            return fail(DbResult::Refused);
        }
    }
    sql.resize(used);
    d.keptAs = std::move(keptAs);
    d.db = db;
    d.stmt = stmt;
    d.sql = std::move(sql);
    d.literals = std::move(literals); // moved as a whole: the texts stay where they are
    d.cursor = cursor;
    d.countStatement = std::move(rewritten.countStatement);
    d.stepResult = DbResult::Ok;
    d.counted = false;
    d.count = -1;
    d.forgetKept();
    d.rowsSeen = 0;
    d.row = 0;
    rc = bindLiterals(stmt, d.literals);
    if (rc != SQLITE_OK) {
        return fail(DbResult::Refused);
    }
    d.hasColumns = sqlite3_column_count(stmt) > 0;
    if (!d.hasColumns) {
        // INSERT, DELETE, BEGIN, COMMIT ...: run to the end now.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            return failWith(db, rc);
        }
        sqlite3_reset(stmt);
        d.eof = true;
        d.openResult = DbResult::Ok;
        d.openCause = DbCause::None;
        return DbResult::Ok;
    }
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        d.eof = false;
        d.row = d.rowsSeen++;
    } else if (rc == SQLITE_DONE) {
        d.eof = true;
    } else {
        return failWith(db, rc);
    }
    d.openResult = DbResult::Ok;
    d.openCause = DbCause::None;
    return DbResult::Ok;
}

void Recordset::close()
{
    Impl& d = *impl_;
    if (d.stmt != nullptr) {
        if (d.keptAs.empty()) {
            sqlite3_finalize(d.stmt);
        } else {
            keepStatement(d.db, std::move(d.keptAs), d.stmt);
        }
    }
    d.keptAs.clear();
    d.stmt = nullptr;
    d.db = nullptr;
    d.sql.clear();
    d.literals.clear();
    d.hasColumns = false;
    d.eof = true;
    d.counted = false;
    d.count = -1;
    d.countStatement.clear();
    d.forgetKept();
    d.rowsSeen = 0;
    d.row = 0;
}

bool Recordset::isOpen() const
{
    return impl_->stmt != nullptr;
}

void Recordset::moveFirst()
{
    Impl& d = *impl_;
    // A statement without rows has run already and must not run again.
    if (d.stmt == nullptr || !d.hasColumns) {
        return;
    }
    if (d.keeping && d.keptStart == 0) {
        d.row = 0;
        d.eof = d.kept.empty();
        return;
    }
    d.restartAt(0);
}

void Recordset::moveNext()
{
    Impl& d = *impl_;
    if (d.stmt == nullptr || !d.hasColumns || d.eof) {
        return;
    }
    if (d.keeping) {
        ++d.row;
        if (d.row < d.keptStart + static_cast<int64_t>(d.kept.size())) {
            return;
        }
        if (d.counted && d.count >= 0 && d.row >= d.count) {
            d.eof = true;
            return;
        }
        d.restartAt(d.row); // past the kept rows: the statement runs again
        return;
    }
    d.step();
}

bool Recordset::isEof() const
{
    return impl_->stmt == nullptr || impl_->eof;
}

int32_t Recordset::recordCount()
{
    Impl& d = *impl_;
    if (d.stmt == nullptr || d.cursor != CursorType::Static) {
        return -1;
    }
    if (!d.hasColumns) {
        return 0;
    }
    if (!d.counted) {
        d.count = d.countRows();
        d.counted = true;
    }
    return d.count;
}

int Recordset::fieldCount() const
{
    return impl_->stmt == nullptr ? 0 : sqlite3_column_count(impl_->stmt);
}

Value Recordset::value(int position) const
{
    const Impl& d = *impl_;
    if (d.stmt == nullptr || d.eof || position < 0 || position >= sqlite3_column_count(d.stmt)) {
        return Value();
    }
    if (d.keeping) {
        const auto& values = d.kept[static_cast<size_t>(d.row - d.keptStart)];
        return static_cast<size_t>(position) < values.size() ? values[static_cast<size_t>(position)] : Value();
    }
    return columnValue(d.stmt, position);
}

DbResult Recordset::stepResult() const
{
    return impl_->stepResult;
}

DbResult Recordset::openResult() const
{
    return impl_->openResult;
}

DbCause Recordset::openCause() const
{
    return impl_->openCause;
}

} // namespace platform
