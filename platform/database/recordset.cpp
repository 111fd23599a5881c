// platform/database/recordset.cpp: the data-access layer's recordset over
// the SQLite C API.
//
// A Recordset runs one statement, translated so that its literals are bound
// as parameters (translation.cpp), walks its rows, tells its fields
// and counts its records; each open connection (connection.cpp)
// keeps the statements that recordsets closed, for use again.
//
// Texts pass with their 16-bit code units unchanged: literals are bound
// as UTF-16 (bindText, which keeps a first U+FEFF or U+FFFE), values are read with sqlite3_column_text16, and
// LIKE and the collation take UTF-16. This holds only in a database whose
// encoding is UTF-16 (the catalogue files are created with PRAGMA encoding =
// "UTF-16le"): a UTF-8 database converts every text on its way in and out,
// and a lone surrogate then becomes U+FFFD. Nothing here changes a file's
// encoding, which the engine fixes when the file is created.
#include "platform/database/database.h"
#include "platform/database/internal.h"
#include "platform/database/statement_hook.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

namespace {

using detail::bindLiterals;
using detail::keepStatement;
using detail::Literal;
using detail::orderInGerman;
using detail::StatementClock;
using detail::takeKeptStatement;
using detail::translateStatement;

// How many rows a static cursor keeps as values when it is counted: the
// rows from the current one on, so that a caller that lists the first hits
// after asking for the count (the result browser lists 80) walks them
// without the statement running a second time.
constexpr size_t kKeptRows = 100;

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
    return sqlite3_prepare16_v2(db, sql.data(), static_cast<int>(sql.size() * sizeof(Char)), stmt, tail);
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
    case SQLITE_INTERRUPT: // stopped by the time limit (StatementClock)
        return DbCause::TooLarge;
    default:
        return DbCause::Other;
    }
}

} // namespace

// --- Recordset ------------------------------------------------------------------

struct Recordset::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    Text sql; // the prepared statement's text, literals as parameters
    std::vector<Literal> literals; // the parameters' values, texts bound without copying
    Text keptAs; // the cache's key for the statement; empty: finalized when closed
    CursorType cursor = CursorType::Dynamic;
    bool hasColumns = false;
    bool eof = true;
    bool counted = false;
    int32_t count = -1;
    DbResult stepResult = DbResult::Ok;
    DbCause stepCause = DbCause::None;
    DbResult countResult = DbResult::Ok; // how the last count ended
    DbCause countCause = DbCause::None;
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
    // A count that fails on the engine (a lock, damage, the time limit)
    // records why in countResult and countCause.
    int32_t countRows()
    {
        countResult = DbResult::Ok;
        countCause = DbCause::None;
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
            // there; the count is not known, and says why.
            failCount(rc);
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
        int rc = SQLITE_ERROR;
        if (translateStatement(countStatement, countSql, countLiterals) &&
            (rc = prepare(db, countSql, &counter, &tail)) == SQLITE_OK && counter != nullptr &&
            (rc = bindLiterals(counter, countLiterals)) == SQLITE_OK && (rc = sqlite3_step(counter)) == SQLITE_ROW) {
            rows = sqlite3_column_int64(counter, 0);
        } else {
            failCount(rc);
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
            counter != nullptr && bindLiterals(counter, literals) == SQLITE_OK && sqlite3_step(counter) == SQLITE_ROW) {
            const sqlite3_int64 rows = sqlite3_column_int64(counter, 0);
            sqlite3_finalize(counter);
            return rows > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rows);
        }
        sqlite3_finalize(counter);
        counter = nullptr;
        int rc = prepare(db, sql, &counter, &tail);
        if (rc == SQLITE_OK && counter != nullptr) {
            rc = bindLiterals(counter, literals);
        }
        if (rc != SQLITE_OK || counter == nullptr) {
            failCount(rc);
            sqlite3_finalize(counter);
            return -1;
        }
        int32_t rows = 0;
        while ((rc = sqlite3_step(counter)) == SQLITE_ROW) {
            if (rows < INT32_MAX) {
                ++rows;
            }
        }
        if (rc != SQLITE_DONE) {
            failCount(rc);
        }
        sqlite3_finalize(counter);
        return rc == SQLITE_DONE ? rows : -1;
    }

    // Records why a count failed; a count statement that gave no row or no
    // code (SQLITE_OK, SQLITE_DONE) counts as one the engine refused.
    void failCount(int rc)
    {
        if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) {
            rc = SQLITE_ERROR;
        }
        countResult = classify(rc);
        countCause = causeOf(db, rc);
        if (countResult == DbResult::Ok) {
            countResult = DbResult::Refused;
        }
    }

    // Runs the statement again from its start up to row target (or its end).
    void restartAt(int64_t target)
    {
        forgetKept();
        sqlite3_reset(stmt);
        stepResult = DbResult::Ok;
        stepCause = DbCause::None;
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
                stepCause = causeOf(db, rc);
            }
        }
    }
};

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}

Recordset::~Recordset()
{
    close();
}

namespace {

// The rewriter that every connection hands its statements to first
// (platform/database/statement_hook.h).
std::atomic<StatementRewriter> installedRewriter{nullptr};

// Step 1 of an open: what the installed rewriter makes of the statement
// (the statement itself when none is installed).
RewrittenStatement rewrite(sqlite3* db, const Text& given)
{
    const StatementRewriter rewriter = installedRewriter.load(std::memory_order_acquire);
    if (rewriter == nullptr) {
        return {given, {}};
    }
    return rewriter(db, given);
}

// A statement on its way to the engine: its translated text, the values of
// its parameters, and the text under which it is kept when closed (empty:
// never kept, finalized when closed).
struct Translation {
    Text sql;
    std::vector<Literal> literals;
    Text keptAs;
};

// Step 2 of an open: the statement with its literals as parameters
// (translation.cpp). False when a literal is not closed.
bool translate(const Text& statement, Translation& out)
{
    if (!translateStatement(statement, out.sql, out.literals)) {
        return false;
    }
    // The text under which the statement is kept when closed: the
    // translation before the German order is given to its ORDER BY, which
    // looks the statement's names up in the schema and so is done only for
    // a statement that is not kept already (a kept one was prepared with
    // it). The counts read sql whether or not it carries that order, which
    // no count depends on.
    out.keptAs = out.sql;
    return true;
}

// Step 3 of an open: the prepared statement for the translation, one that
// the connection keeps or a new one; written is the statement before its
// translation, for the one retry below. On SQLITE_OK, *stmt is the
// statement (null when the text holds only a comment) and translation.sql is
// cut to the part that it took; a text that holds a second statement after
// the first gives SQLITE_MISUSE, and nothing of it runs.
int prepareOrReuse(sqlite3* db, const Text& written, Translation& translation, sqlite3_stmt** stmt)
{
    *stmt = takeKeptStatement(db, translation.keptAs);
    if (*stmt != nullptr) {
        return SQLITE_OK;
    }
    Text& sql = translation.sql;
    orderInGerman(db, sql);
    const void* tail = nullptr;
    int rc = prepare(db, sql, stmt, &tail);
    if (rc == SQLITE_ERROR && !translation.literals.empty()) {
        // Some statements take no parameters where they take literals
        // (PRAGMA values, column defaults, views); those are tried once more
        // as they were written, literals and all.
        sqlite3_finalize(*stmt);
        Text asWritten = written;
        orderInGerman(db, asWritten);
        if (prepare(db, asWritten, stmt, &tail) != SQLITE_OK) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
            return rc;
        }
        rc = SQLITE_OK;
        sql = std::move(asWritten);
        translation.literals.clear();
        translation.keptAs.clear(); // never kept: its text holds the literals
    }
    if (rc != SQLITE_OK || *stmt == nullptr) {
        return rc;
    }
    // One statement per open: a second one after it is refused, not run,
    // so that nothing appended to a statement can run on its own.
    const size_t used = static_cast<size_t>(static_cast<const Char*>(tail) - sql.data());
    if (used < sql.size()) {
        sqlite3_stmt* next = nullptr;
        const void* nextTail = nullptr;
        const int restRc = prepare(db, sql.substr(used), &next, &nextTail);
        const bool more = restRc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
            return SQLITE_MISUSE;
        }
        sql.resize(used);
    }
    return SQLITE_OK;
}

} // namespace

void installStatementRewriter(StatementRewriter rewriter)
{
    installedRewriter.store(rewriter, std::memory_order_release);
}

StatementRewriter installedStatementRewriter()
{
    return installedRewriter.load(std::memory_order_acquire);
}

DbResult Recordset::open(Connection* connection, const Text& given, CursorType cursor, LockType lock, int options)
{
    const StatementClock timed;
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
    sqlite3* db = connection->handle();
    RewrittenStatement rewritten = rewrite(db, given);
    Translation translation;
    if (!translate(rewritten.statement, translation)) {
        return fail(DbResult::Refused); // an unclosed literal
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = prepareOrReuse(db, rewritten.statement, translation, &stmt);
    if (rc == SQLITE_MISUSE || (rc == SQLITE_OK && stmt == nullptr)) {
        return fail(DbResult::Refused); // a second statement, or only a comment
    }
    if (rc != SQLITE_OK) {
        return failWith(db, rc);
    }
    d.keptAs = std::move(translation.keptAs);
    d.db = db;
    d.stmt = stmt;
    d.sql = std::move(translation.sql);
    d.literals = std::move(translation.literals); // moved as a whole: the texts stay where they are
    d.cursor = cursor;
    d.countStatement = std::move(rewritten.countStatement);
    d.stepResult = DbResult::Ok;
    d.stepCause = DbCause::None;
    d.countResult = DbResult::Ok;
    d.countCause = DbCause::None;
    d.counted = false;
    d.count = -1;
    d.forgetKept();
    d.rowsSeen = 0;
    d.row = 0;
    // Last, the parameters are bound and the statement runs to its first row.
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
    const StatementClock timed;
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
    const StatementClock timed;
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
    const StatementClock timed;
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

DbCause Recordset::stepCause() const
{
    return impl_->stepCause;
}

DbResult Recordset::countResult() const
{
    return impl_->countResult;
}

DbCause Recordset::countCause() const
{
    return impl_->countCause;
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
