// platform/database_statement.cpp: the statement translation of the
// data-access layer: a statement's quoted literals (and the integers it
// compares with) become numbered parameters, and their values are bound to
// them, so that every text passes into the engine with its 16-bit code units
// unchanged (bindText) and statements that differ only in their
// values share one prepared statement.
#include "platform/database_internal.h"
#include "platform/database.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace platform::detail {

namespace {

bool isIdentifierChar(Char c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'$' || c >= 0x80;
}

// Appends the parameter "?N" for the literal just collected.
void appendParameter(Text& sql, size_t number)
{
    sql += u'?';
    for (const char digit : std::to_string(number)) {
        sql += static_cast<Char>(digit);
    }
}

// The length of a plain decimal integer (at most 18 digits) that starts at
// i and stands right after a comparison (=, ==, <, >, <=, >=, <>, !=) in
// the translated text so far; 0 for any other number. Such a number means
// the same as a bound integer, so statements that differ only in it (the
// ID of an entry) become one prepared statement that is used again.
size_t comparedNumberLength(const Text& statement, size_t i, const Text& sqlSoFar)
{
    const size_t length = statement.size();
    if (statement[i] < u'0' || statement[i] > u'9' ||
        (i > 0 && (isIdentifierChar(statement[i - 1]) || statement[i - 1] == u'.'))) {
        return 0;
    }
    size_t back = sqlSoFar.size();
    while (back > 0 && (sqlSoFar[back - 1] == u' ' || sqlSoFar[back - 1] == u'\t' ||
                        sqlSoFar[back - 1] == u'\r' || sqlSoFar[back - 1] == u'\n')) {
        --back;
    }
    if (back == 0 || (sqlSoFar[back - 1] != u'=' && sqlSoFar[back - 1] != u'<' && sqlSoFar[back - 1] != u'>')) {
        return 0;
    }
    size_t j = i;
    while (j < length && statement[j] >= u'0' && statement[j] <= u'9') {
        ++j;
    }
    if (j - i > 18 || (j < length && (isIdentifierChar(statement[j]) || statement[j] == u'.'))) {
        return 0;
    }
    return j - i;
}

} // namespace

// Copies statement into sql, replacing every single-quoted literal by a
// numbered parameter "?N" and collecting its text ('' inside stands for one
// quote) into literals, so that the literal's code units never pass through
// the engine's parser; a decimal integer right after a comparison becomes a
// parameter too (comparedNumberLength). Quoted names ("...", `...`, [...]),
// comments and blob literals (X'..') are copied as they stand, so a quote
// inside them starts no literal. False when a literal is not closed.
bool translateStatement(const Text& statement, Text& sql, std::vector<Literal>& literals)
{
    const size_t length = statement.size();
    sql.clear();
    sql.reserve(length + 8);
    literals.clear();
    size_t i = 0;
    while (i < length) {
        const Char c = statement[i];
        if (c == u'\'') {
            const bool blob = i > 0 && (statement[i - 1] == u'x' || statement[i - 1] == u'X') &&
                              (i < 2 || !isIdentifierChar(statement[i - 2]));
            Text literal;
            size_t j = i + 1;
            bool closed = false;
            while (j < length) {
                if (statement[j] == u'\'') {
                    if (j + 1 < length && statement[j + 1] == u'\'') {
                        literal.push_back(u'\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                literal.push_back(statement[j]);
                ++j;
            }
            if (!closed) {
                return false;
            }
            if (blob) {
                sql.append(statement, i, j + 1 - i);
            } else {
                literals.push_back({std::move(literal), false});
                appendParameter(sql, literals.size());
                // Keep the parameter apart from a following name or number.
                if (j + 1 < length && isIdentifierChar(statement[j + 1])) {
                    sql += u' ';
                }
            }
            i = j + 1;
            continue;
        }
        if (const size_t digits = comparedNumberLength(statement, i, sql); digits > 0) {
            literals.push_back({statement.substr(i, digits), true});
            appendParameter(sql, literals.size());
            i += digits;
            continue;
        }
        size_t end = i + 1; // one past the piece copied as it stands
        if (c == u'"' || c == u'`' || c == u'[') {
            const Char close = c == u'[' ? u']' : c;
            end = statement.find(close, i + 1);
            end = end == Text::npos ? length : end + 1;
        } else if (c == u'-' && i + 1 < length && statement[i + 1] == u'-') {
            end = statement.find(u'\n', i + 2);
            end = end == Text::npos ? length : end + 1;
        } else if (c == u'/' && i + 1 < length && statement[i + 1] == u'*') {
            end = statement.find(u"*/", i + 2);
            end = end == Text::npos ? length : end + 2;
        }
        sql.append(statement, i, end - i);
        i = end;
    }
    return true;
}

int bindLiterals(sqlite3_stmt* stmt, const std::vector<Literal>& literals)
{
    for (size_t i = 0; i < literals.size(); ++i) {
        if (literals[i].number) {
            sqlite3_int64 number = 0;
            for (const Char digit : literals[i].text) {
                number = number * 10 + (digit - u'0');
            }
            const int rc = sqlite3_bind_int64(stmt, static_cast<int>(i + 1), number);
            if (rc != SQLITE_OK) {
                return rc;
            }
            continue;
        }
        // The texts live as long as the statement (they are kept beside it),
        // so the engine need not copy them.
        const int rc = bindText(stmt, static_cast<int>(i + 1), literals[i].text, true);
        if (rc != SQLITE_OK) {
            return rc;
        }
    }
    return SQLITE_OK;
}

} // namespace platform::detail

namespace platform {

int bindText(sqlite3_stmt* stmt, int index, const Text& text, bool stays)
{
    // data() of an empty text is a valid pointer, so an empty text binds as
    // an empty text, not null.
    if (!text.empty() && (text[0] == 0xFEFF || text[0] == 0xFFFE)) {
        // The engine takes the first U+FEFF, in the machine's order, for the
        // mark and keeps the rest as it stands; it copies the text anyway.
        Text marked;
        marked.reserve(text.size() + 1);
        marked += static_cast<Char>(0xFEFF);
        marked += text;
        return sqlite3_bind_text64(stmt, index, reinterpret_cast<const char*>(marked.data()),
                                   marked.size() * sizeof(Char), SQLITE_TRANSIENT, SQLITE_UTF16);
    }
    return sqlite3_bind_text64(stmt, index, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(Char),
                               stays ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF16);
}

} // namespace platform
