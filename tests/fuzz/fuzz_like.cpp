// tests/fuzz/fuzz_like.cpp: libFuzzer target for the catalogue's LIKE.
//
// The input is cut into a pattern and a text (16-bit code units, two bytes
// each, the first byte choosing whether an ESCAPE character is given). Both
// are handed to the engine through "SELECT ?1 LIKE ?2 [ESCAPE ?3]" on a
// connection that speaks the catalogue dialect, and the answer is compared
// with a plain reference matcher written for clarity, not speed: code points
// read the same way (a lone surrogate is itself), case folded by ICU's
// u_tolower, "*" as the one wildcard, every other character literal. Any
// difference aborts, and so does any crash or sanitizer report.
#include "platform/database/database.h"

#include <sqlite3.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::Char;
using platform::Text;

std::vector<char32_t> codePoints(const Text& text)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

char32_t foldReference(char32_t c)
{
    // Surrogate code points have no case; ICU answers them unchanged.
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// One element of a pattern: a literal code point or the wildcard.
struct Element {
    bool star;
    char32_t c;
};

// The reference: a table of "pattern suffix j matches text suffix i".
// Returns false for a pattern whose escape has nothing after it.
bool referenceMatch(const Text& patternText, const Text& text, bool useEscape, char32_t escape)
{
    const std::vector<char32_t> p = codePoints(patternText);
    std::vector<Element> pattern;
    for (size_t j = 0; j < p.size(); ++j) {
        if (useEscape && p[j] == escape) {
            if (j + 1 >= p.size()) {
                return false;
            }
            pattern.push_back({false, foldReference(p[++j])});
        } else if (p[j] == U'*') {
            pattern.push_back({true, 0});
        } else {
            pattern.push_back({false, foldReference(p[j])});
        }
    }
    const std::vector<char32_t> t = codePoints(text);
    const size_t n = t.size();
    const size_t m = pattern.size();
    // match[i][j] for i in 0..n, j in 0..m, filled from the ends.
    std::vector<std::vector<char>> match(n + 1, std::vector<char>(m + 1, 0));
    match[n][m] = 1;
    for (size_t j = m; j-- > 0;) {
        match[n][j] = pattern[j].star && match[n][j + 1];
    }
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            if (pattern[j].star) {
                match[i][j] = match[i][j + 1] || match[i + 1][j];
            } else {
                match[i][j] = foldReference(t[i]) == pattern[j].c && match[i + 1][j + 1];
            }
        }
    }
    return match[0][0] != 0;
}

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            sqlite3_exec(handle, "PRAGMA encoding = \"UTF-16le\"", nullptr, nullptr, nullptr) != SQLITE_OK ||
            platform::registerCatalogDialect(handle) != SQLITE_OK) {
            std::fprintf(stderr, "fuzz_like: cannot set up the database\n");
            std::abort();
        }
        return handle;
    }();
    return db;
}

// The engine's answer: 1, 0, or -1 when it raised an error.
int engineMatch(const Text& pattern, const Text& text, bool useEscape, const Text& escape)
{
    static sqlite3_stmt* plain = nullptr;
    static sqlite3_stmt* escaped = nullptr;
    sqlite3_stmt*& stmt = useEscape ? escaped : plain;
    if (stmt == nullptr) {
        const char* sql = useEscape ? "SELECT ?2 LIKE ?1 ESCAPE ?3" : "SELECT ?2 LIKE ?1";
        if (sqlite3_prepare_v2(database(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
            std::abort();
        }
    }
    sqlite3_reset(stmt);
    // Bound as the data-access layer binds its literals: every code unit
    // kept, a first U+FEFF or U+FFFE included.
    platform::bindText(stmt, 1, pattern, true);
    platform::bindText(stmt, 2, text, true);
    if (useEscape) {
        platform::bindText(stmt, 3, escape, true);
    }
    if (sqlite3_step(stmt) != SQLITE_ROW) {
        return -1;
    }
    return sqlite3_column_int(stmt, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const bool useEscape = (data[0] & 1) != 0;
    // Code units from the rest; a unit 0xFFFF separates pattern from text.
    // NUL never occurs in the program's texts (they are NUL-terminated), so
    // it is read as U+0001.
    Text pattern;
    Text text;
    Text* into = &pattern;
    for (size_t i = 1; i + 1 < size; i += 2) {
        Char unit = static_cast<Char>(data[i] | (data[i + 1] << 8));
        if (unit == 0xFFFF && into == &pattern) {
            into = &text;
            continue;
        }
        // Bytes below 0x80 with a zero high byte are the usual case; a
        // high byte of 0x01 stands for ASCII too, so seeds stay readable.
        if (unit == 0) {
            unit = 1;
        }
        into->push_back(unit);
    }
    // The escape character, when one is given, is chosen by the first byte
    // from a few that matter: the usual backslash, the wildcard itself, a
    // letter that has a capital, and a non-ASCII one.
    static const Char kEscapes[] = {u'\\', u'*', u'a', u'\u00DF', u'!', u'\u00C4', u'%', u'_'};
    const Text escape = useEscape ? Text(1, kEscapes[(data[0] >> 1) % 8]) : Text();
    const int engine = engineMatch(pattern, text, useEscape, escape);
    const bool reference = referenceMatch(pattern, text, useEscape, useEscape ? escape[0] : 0);
    if (engine != (reference ? 1 : 0)) {
        std::fprintf(stderr, "fuzz_like: LIKE answered %d, the reference %d\n", engine, reference ? 1 : 0);
        std::abort();
    }
    return 0;
}
