// tests/fuzz/fuzz_statement.cpp: libFuzzer target for the data-access
// layer's handling of statement text (platform::Recordset).
//
// The input is cut at its first NUL byte into a statement and a literal,
// both read as UTF-8 with invalid sequences kept as their code units (so
// lone surrogates and unpaired bytes reach the layer too). The statement is
// opened on a small catalogue-like database, its rows walked and counted:
// nothing may crash, hang or leak. The literal is then sent inside
// "SELECT '...'" with its quotes doubled, and must come back with every
// code unit unchanged. The engine is kept on a short leash (a small length
// limit, no attached databases, a step budget), so that a statement the
// fuzzer writes cannot fill the disk or run forever; the fuzzer runs in a
// folder of its own.
#include "platform/database/database.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using platform::Char;
using platform::Text;

// Units from bytes: ASCII and well-formed two- and three-byte UTF-8 as code
// points; any other byte as a unit of its own, offset into the surrogate
// range for every fourth such byte so that lone surrogates are tried.
Text unitsFrom(const uint8_t* data, size_t size)
{
    Text out;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b < 0x80) {
            out.push_back(b == 0 ? u' ' : static_cast<Char>(b));
        } else if ((b & 0xE0) == 0xC0 && i + 1 < size && (data[i + 1] & 0xC0) == 0x80) {
            out.push_back(static_cast<Char>(((b & 0x1F) << 6) | (data[i + 1] & 0x3F)));
            ++i;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < size && (data[i + 1] & 0xC0) == 0x80 && (data[i + 2] & 0xC0) == 0x80) {
            out.push_back(static_cast<Char>(((b & 0x0F) << 12) | ((data[i + 1] & 0x3F) << 6) | (data[i + 2] & 0x3F)));
            i += 2;
        } else {
            out.push_back(static_cast<Char>((b & 3) == 3 ? 0xD800 + b * 4 : b));
        }
    }
    return out;
}

int stepBudget = 0;
int leash(void*)
{
    return --stepBudget < 0 ? 1 : 0; // non-zero interrupts the statement
}

platform::Connection& connection()
{
    static platform::Connection* open = [] {
        // One file per process: libFuzzer's -fork workers share the folder.
        const std::filesystem::path file =
            std::filesystem::absolute("fuzz-statement-" + std::to_string(::getpid()) + ".cdb");
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA encoding = \"UTF-16le\"", nullptr, nullptr, nullptr);
        platform::registerCatalogDialect(db);
        const char* schema = "CREATE TABLE vinalis (ID INTEGER PRIMARY KEY, STICHWORT TEXT COLLATE NOCASE, "
                             "FARBE INTEGER, BESCHREIBUNG TEXT);"
                             "INSERT INTO vinalis VALUES (1, 'Riesling', 1, 'trocken'), (2, 'Öko ''Müller''', 2, NULL),"
                             " (3, 'straße', 3, 'x*y%z_');"
                             "CREATE TABLE Lesezeichen (ID INTEGER PRIMARY KEY, TEXT TEXT, NOTIZ TEXT);";
        if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "fuzz_statement: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
        sqlite3_close(db);
        auto* c = new platform::Connection;
        if (c->open(platform::fromUtf8(file.string())) != platform::DbResult::Ok) {
            std::abort();
        }
        sqlite3* h = c->handle();
        sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(h, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_limit(h, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
        sqlite3_busy_timeout(h, 0);
        sqlite3_progress_handler(h, 1000, leash, nullptr);
        return c;
    }();
    return *open;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t cut = 0;
    while (cut < size && data[cut] != 0) {
        ++cut;
    }
    const Text statement = unitsFrom(data, cut);
    const Text literal = cut < size ? unitsFrom(data + cut + 1, size - cut - 1) : Text(u"Öl's");
    platform::Connection& db = connection();

    {
        stepBudget = 200;
        platform::Recordset rs;
        const platform::DbResult result =
            rs.open(&db, statement, platform::CursorType::Static, platform::LockType::Optimistic);
        if (result == platform::DbResult::Ok) {
            (void)rs.recordCount();
            for (int row = 0; row < 50 && !rs.isEof(); ++row) {
                for (int f = -1; f <= rs.fieldCount(); ++f) {
                    (void)rs.value(f);
                }
                rs.moveNext();
            }
            rs.moveFirst();
        } else if (rs.isOpen()) {
            std::fprintf(stderr, "fuzz_statement: a failed open left the recordset open\n");
            std::abort();
        }
    }
    // A transaction the statement left open would hold the file; end it.
    sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);

    Text quoted = u"SELECT '";
    for (const Char c : literal) {
        quoted += c;
        if (c == u'\'') {
            quoted += u'\'';
        }
    }
    quoted += u"'";
    stepBudget = 1000;
    platform::Recordset echo;
    if (echo.open(&db, quoted, platform::CursorType::Static, platform::LockType::ReadOnly) != platform::DbResult::Ok ||
        echo.isEof()) {
        std::fprintf(stderr, "fuzz_statement: a quoted literal was refused\n");
        std::abort();
    }
    const platform::Value value = echo.value(0);
    if (value.kind != platform::Value::Kind::Text || value.text != literal) {
        std::fprintf(stderr, "fuzz_statement: a literal came back changed (%zu units sent, %zu back)\n", literal.size(),
                     value.text.size());
        std::abort();
    }
    return 0;
}
