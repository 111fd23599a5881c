// platform/database/database.h: the data-access layer over SQLite that stands in for
// the handheld's database component: a connection and a recordset, opened
// with SQL text in the catalogue's dialect.
//
// The dialect: LIKE takes "*" for any run of characters and no other
// wildcard ("%" and "_" are plain characters), and compares without regard to
// case (Unicode simple case mapping); names are matched without regard to
// case and may stand in square brackets or as table.column; ORDER BY on a
// column declared COLLATE NOCASE (or COLLATE german) sorts in German
// dictionary order: the statement's translation gives such a term COLLATE
// german, while NOCASE itself stays the engine's own, so a plain SQLite
// shell reads, sorts and checks the file (and any index on such a column)
// as the program keeps it. Every
// text passes with its 16-bit code units unchanged, also in a statement's own
// quoted literals, which are bound as parameters and never reach the SQL
// parser, whatever their first unit (bindText).
#pragma once

#include "platform/files.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// How an operation ended: done, refused by the engine (a statement it cannot
// run: bad syntax, no such table, a constraint), or a fault of the database
// itself (a corrupt file, an I/O error, not a database). Callers that recover
// from faults (by opening the catalogue again) look at the difference.
enum class DbResult { Ok, Refused, Fault };

// Why an operation did not end Ok, as far as the engine tells: another
// program holds a lock on the file (after the bounded wait), the file may
// not be written, the file was renamed or deleted under the open connection
// (another instance replaced it), the file is damaged or cannot be read, the
// disk is full, the catalogue gave more than the program takes (a statement
// that ran past kStatementTimeLimitMs, a list past its number of rows), or
// anything else (a statement the engine refuses).
enum class DbCause { None, Locked, ReadOnly, Moved, Damaged, Full, TooLarge, Other };

// How long one call of the data-access layer (an open, a move to the next
// row, a count) may run a statement before it is stopped (TooLarge): more
// than three times the slowest search of a catalogue of a million entries
// with its index (1.5 s), and short enough that a hostile catalogue (an
// endless view) never holds the screens for good. Checked by the engine's
// progress handler; the lock wait (kLockWaitMs) counts towards it.
inline constexpr int kStatementTimeLimitMs = 5000;

// How long one user action waits in all for a lock that another connection
// (another program, another instance of this one) holds on the file: long
// enough to ride out another program's short write, short enough that a
// locked file never holds the screens for long. While it waits, the host
// keeps the window painted (platform::waitForLock) and handles no input.
inline constexpr int kLockWaitMs = 2000;

// A user action begins (an input, a timer, the first dialog of a run): the
// statements it runs may wait for a lock once more. Every statement of one
// action draws on the same kLockWaitMs: once one has given up waiting, the
// others of the action meet a lock without waiting, so that an action of
// many statements (showing an entry) waits at most once. Per thread.
void beginUserAction();

// What the layer calls while it waits, on the thread that runs the
// statement: busyTick every few thousand steps of a long statement (so that
// a host can repaint its animation), waitForLock for each short slice of the
// wait for another program's lock (so that it can repaint its window).
// Until they are installed a busy tick does nothing and a lock wait sleeps;
// a null member stands for that default. The platform installs its host's
// (platform::installHost).
struct WaitHandlers {
    void (*busyTick)() = nullptr;
    void (*waitForLock)(uint32_t milliseconds) = nullptr;
};
void installWaitHandlers(WaitHandlers handlers);

// Registers the catalogue dialect on a connection of the plain SQLite API:
// the "german" collation (German dictionary order, case ignored), the
// LIKE with "*" as its only wildcard, and like_exact(pattern, text), the
// same with every code unit compared as it is; the engine's NOCASE stays
// its own.
// Connection::open does this itself; the
// catalogue builder and the tests call it on the connections with which they
// create catalogue files, since a column declared COLLATE german can only be
// created where the collation is known. Returns an SQLite result code
// (SQLITE_OK when all was registered).
int registerCatalogDialect(sqlite3* db);

// Binds a 16-bit text to the parameter at index (1-based) with every one of
// its code units. The engine reads a UTF-16 text that starts with U+FEFF or
// U+FFFE as one that carries a byte-order mark (it would drop a first U+FEFF
// and byte-swap the rest after a first U+FFFE); such a text is bound behind
// a mark of the machine's own order, which the engine takes off again, so
// the first unit stays. With stays set the text is not copied and must stay
// in place while the statement uses it. Returns an SQLite result code.
int bindText(sqlite3_stmt* stmt, int index, const Text& text, bool stays = false);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file for reading and writing (read-only when
    // the file is). Never creates a file: a missing path, a folder, an empty
    // file and a file that is not an SQLite database all fail (Fault). A
    // file that another program holds locked opens after the bounded wait
    // when its header is that of an SQLite database: a lock is not a missing
    // catalogue, and the queries work once the lock ends. A connection that
    // is open is closed first.
    DbResult open(const Text& path);
    void close();
    bool isOpen() const;
    // Whether the database has a table of that name (case ignored).
    bool hasTable(const Text& name);
    // True only when the schema could be read and has no table of that name;
    // false also when another program's lock keeps the schema from being read.
    bool lacksTable(const Text& name);
    sqlite3* handle() const;
    // Whether the file's name still stands for the file that was opened:
    // another instance of the program may have replaced it by a rename
    // (then writes on this connection fail) or removed it. Missing when not
    // open.
    CatalogFile fileState() const;

private:
    // 1 when the table is there, 0 when it is not, -1 when the schema could
    // not be read.
    int findTable(const Text& name);

    sqlite3* db_ = nullptr;
    std::filesystem::path path_; // the file opened, absolute
    std::optional<FileIdentity> identity_; // which file that was
};

enum class CursorType { Dynamic = 2, Static = 3 };
enum class LockType { ReadOnly = 1, Optimistic = 3 };
constexpr int kCommandUnknown = 8;

// One value of a field: text, a 32-bit integer, or null.
struct Value {
    enum class Kind { Null, Text, Integer } kind = Kind::Null;
    Text text;
    int32_t integer = 0;
    bool isNull() const { return kind == Kind::Null; }
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs a statement on an open connection. A statement without result
    // columns (INSERT, DELETE, BEGIN, ...) runs to its end here. A statement
    // with rows stands on its first row afterwards. Without a connection, or
    // with a closed one, the result is Refused. Open while open closes first.
    // One statement per open: a text holding a second statement after the
    // first, an empty text and a literal that is never closed are Refused
    // and nothing of them runs. An error found while stepping to the first
    // row counts as the open's result (the recordset is then closed).
    DbResult open(Connection* connection, const Text& statement, CursorType cursor, LockType lock,
                  int options = kCommandUnknown);
    void close();
    bool isOpen() const;

    void moveFirst();
    void moveNext();
    // True when there is no current row (also when not open).
    bool isEof() const;
    // The number of rows of a static cursor, -1 for a dynamic one, for a
    // statement that writes (it is never run twice) and when counting fails.
    // Counting does not move this recordset, and a walk over the next 99
    // rows after it does not run the statement again.
    int32_t recordCount();
    // The number of columns of the rows.
    int fieldCount() const;
    // The value at 0-based position of the current row; null when there is
    // no current row or no such column. Integers outside 32 bits, reals and
    // blobs come back as their text.
    Value value(int position) const;
    // The fault that ended stepping through the rows, if any, and why.
    DbResult stepResult() const;
    DbCause stepCause() const;
    // The fault that made recordCount() fail, if any, and why (Ok and None
    // also when the count is unknown by design: a dynamic cursor, a
    // statement that writes).
    DbResult countResult() const;
    DbCause countCause() const;
    // How the last open() ended (Refused before the first open).
    DbResult openResult() const;
    // Why the last open() failed (None when it did not).
    DbCause openCause() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
