// platform/database/translation.cpp: the statement translation of the
// data-access layer: a statement's quoted literals (and the integers it
// compares with) become numbered parameters, and their values are bound to
// them, so that every text passes into the engine with its 16-bit code units
// unchanged (bindText) and statements that differ only in their
// values share one prepared statement.
#include "platform/database/internal.h"
#include "platform/database/database.h"
#include "platform/database/lexer.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::detail {

using statement::isMark;
using statement::isWord;
using statement::Token;
using statement::TokenKind;

namespace {

// Appends the parameter "?N" for the literal just collected.
void appendParameter(Text& sql, size_t number)
{
    sql += u'?';
    for (const char digit : std::to_string(number)) {
        sql += static_cast<Char>(digit);
    }
}

// Whether the token at k is a plain decimal integer (at most 18 digits)
// that stands right after a comparison (=, ==, <, >, <=, >=, <>, !=). Such a
// number means the same as a bound integer, so statements that differ only
// in it (the ID of an entry) become one prepared statement that is used
// again.
bool isComparedNumber(const std::vector<Token>& tokens, size_t k)
{
    const Token& t = tokens[k];
    if (t.kind != TokenKind::Number || t.value.size() > 18) {
        return false;
    }
    for (const Char c : t.value) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    size_t before = k;
    while (before > 0 && tokens[before - 1].kind == TokenKind::Blank) {
        --before;
    }
    return before > 0 &&
           (isMark(tokens[before - 1], u'=') || isMark(tokens[before - 1], u'<') || isMark(tokens[before - 1], u'>'));
}

} // namespace

// Copies statement into sql token by token, replacing every text literal by
// a numbered parameter "?N" and its value into literals, so that the
// literal's code units never pass through the engine's parser; a decimal
// integer right after a comparison becomes a parameter too
// (isComparedNumber). Everything else (quoted names, comments, blobs) is
// copied as it stands. False when a literal or blob is not closed.
bool translateStatement(const Text& statement, Text& sql, std::vector<Literal>& literals)
{
    const std::vector<Token> tokens = statement::tokensOf(statement);
    sql.clear();
    sql.reserve(statement.size() + 8);
    literals.clear();
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if ((t.kind == TokenKind::Literal || t.kind == TokenKind::Blob) && !t.closed) {
            return false;
        }
        if (t.kind == TokenKind::Literal) {
            literals.push_back({t.value, false});
            appendParameter(sql, literals.size());
            // Keep the parameter apart from a following name or number.
            if (k + 1 < tokens.size() &&
                (tokens[k + 1].kind == TokenKind::Word || tokens[k + 1].kind == TokenKind::Number ||
                 tokens[k + 1].kind == TokenKind::Blob)) {
                sql += u' ';
            }
            continue;
        }
        if (isComparedNumber(tokens, k)) {
            literals.push_back({t.value, true});
            appendParameter(sql, literals.size());
            continue;
        }
        sql.append(statement, t.begin, t.end - t.begin);
    }
    return true;
}

namespace {

// What the German order looks at: the solid tokens of a translated
// statement (blanks and comments left out).
std::vector<Token> solidTokensOf(const Text& sql)
{
    std::vector<Token> tokens = statement::tokensOf(sql);
    std::erase_if(tokens, [](const Token& t) { return !statement::isSolid(t); });
    return tokens;
}

// The name a word, number or quoted name stands for, in UTF-8 for the
// engine's API.
std::string nameOf(const Token& token)
{
    return toUtf8(token.value);
}

// Whether the token may name a table or column (a number may stand where a
// column does: ORDER BY 2).
bool isName(const Token& token)
{
    return token.kind == TokenKind::Word || token.kind == TokenKind::QuotedName || token.kind == TokenKind::Number;
}

// Whether column is declared COLLATE NOCASE in one of the tables.
bool declaredNocase(sqlite3* db, const std::vector<std::string>& tables, const std::string& column)
{
    for (const std::string& table : tables) {
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(db, nullptr, table.c_str(), column.c_str(), nullptr, &collation, nullptr,
                                          nullptr, nullptr) == SQLITE_OK &&
            collation != nullptr && sqlite3_stricmp(collation, "NOCASE") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void orderInGerman(sqlite3* db, Text& sql)
{
    // Most statements have no ORDER BY: look for the word cheaply first.
    bool mayOrder = false;
    for (size_t i = 0; i + 5 <= sql.size() && !mayOrder; ++i) {
        mayOrder = (sql[i] | 0x20) == u'o' && (sql[i + 1] | 0x20) == u'r' && (sql[i + 2] | 0x20) == u'd' &&
                   (sql[i + 3] | 0x20) == u'e' && (sql[i + 4] | 0x20) == u'r';
    }
    if (!mayOrder || db == nullptr) {
        return;
    }
    const std::vector<Token> pieces = solidTokensOf(sql);
    // The tables a column may belong to: every name of the statement that
    // names a table (each looked up once).
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Token& piece : pieces) {
        if (isName(piece)) {
            std::string name = nameOf(piece);
            std::string key = name;
            for (char& c : key) {
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
            }
            if (seen.insert(std::move(key)).second &&
                sqlite3_table_column_metadata(db, nullptr, name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr) == SQLITE_OK) {
                names.push_back(std::move(name));
            }
        }
    }
    // Changes as (where, how many units to replace, by what), made from the
    // end so that the earlier positions stay.
    struct Change {
        size_t at;
        size_t replaced;
        const char16_t* by;
    };
    std::vector<Change> changes;
    const size_t count = pieces.size();
    for (size_t p = 0; p + 1 < count; ++p) {
        if (!isWord(pieces[p], "ORDER") || !isWord(pieces[p + 1], "BY")) {
            continue;
        }
        size_t t = p + 2;
        while (t < count) {
            // One term: its expression runs to a COLLATE, ASC, DESC, NULLS,
            // LIMIT, comma, closing parenthesis or semicolon at its own depth.
            const size_t first = t;
            int depth = 0;
            while (t < count) {
                const Token& piece = pieces[t];
                if (depth == 0 && (isMark(piece, u',') || isMark(piece, u')') || isMark(piece, u';') ||
                                   isWord(piece, "COLLATE") || isWord(piece, "ASC") || isWord(piece, "DESC") ||
                                   isWord(piece, "NULLS") || isWord(piece, "LIMIT"))) {
                    break;
                }
                depth += isMark(piece, u'(') ? 1 : isMark(piece, u')') ? -1 : 0;
                ++t;
            }
            const size_t last = t; // one past the expression
            if (t < count && isWord(pieces[t], "COLLATE")) {
                if (t + 1 < count && isName(pieces[t + 1]) &&
                    sqlite3_stricmp(nameOf(pieces[t + 1]).c_str(), "NOCASE") == 0) {
                    changes.push_back({pieces[t + 1].begin, pieces[t + 1].end - pieces[t + 1].begin, u"german"});
                }
            } else if (last > first && isName(pieces[last - 1]) && !isMark(pieces[first], u'?')) {
                // A column named alone or qualified (table.column).
                const size_t parts = last - first;
                bool reference = parts == 1;
                std::vector<std::string> tables = names;
                if (parts == 3 || parts == 5) {
                    reference = true;
                    for (size_t k = first; k < last; ++k) {
                        reference = reference && ((k - first) % 2 == 0 ? isName(pieces[k]) : isMark(pieces[k], u'.'));
                    }
                    if (reference) {
                        tables.insert(tables.begin(), nameOf(pieces[last - 3]));
                    }
                }
                const bool number = pieces[first].kind == TokenKind::Number;
                std::string name = nameOf(pieces[last - 1]);
                if (reference && !number && parts == 1) {
                    // A result column's alias ("n AS x ... ORDER BY x") sorts by
                    // the column it names.
                    for (size_t a = 1; a + 1 < count; ++a) {
                        if (isWord(pieces[a], "AS") && isName(pieces[a + 1]) && isName(pieces[a - 1]) &&
                            sqlite3_stricmp(nameOf(pieces[a + 1]).c_str(), name.c_str()) == 0) {
                            name = nameOf(pieces[a - 1]);
                            break;
                        }
                    }
                }
                if (reference && !number && declaredNocase(db, tables, name)) {
                    changes.push_back({pieces[last - 1].end, 0, u" COLLATE german"});
                }
            }
            // On to the next term, past the rest of this one.
            while (t < count && depth == 0 && !isMark(pieces[t], u',') && !isMark(pieces[t], u')') &&
                   !isMark(pieces[t], u';') && !isWord(pieces[t], "LIMIT")) {
                ++t;
            }
            if (t < count && isMark(pieces[t], u',')) {
                ++t;
                continue;
            }
            break;
        }
    }
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        sql.replace(it->at, it->replaced, it->by);
    }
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
