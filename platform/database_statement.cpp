// platform/database_statement.cpp: the statement translation of the
// data-access layer: a statement's quoted literals (and the integers it
// compares with) become numbered parameters, and their values are bound to
// them, so that every text passes into the engine with its 16-bit code units
// unchanged (bindText) and statements that differ only in their
// values share one prepared statement.
#include "platform/database_internal.h"
#include "platform/database.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::detail {

namespace {

bool isIdentifierChar(Char c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' ||
           c >= 0x80;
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
    while (back > 0 && (sqlSoFar[back - 1] == u' ' || sqlSoFar[back - 1] == u'\t' || sqlSoFar[back - 1] == u'\r' ||
                        sqlSoFar[back - 1] == u'\n')) {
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

namespace {

// A piece of a translated statement: a name or number (word), a quoted name,
// or one character of punctuation. Blanks and comments are no pieces.
struct Piece {
    size_t begin = 0;
    size_t end = 0;
    enum Kind { Word, QuotedName, Mark } kind = Mark;
};

std::vector<Piece> piecesOf(const Text& sql)
{
    std::vector<Piece> pieces;
    const size_t length = sql.size();
    size_t i = 0;
    while (i < length) {
        const Char c = sql[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v') {
            ++i;
        } else if (c == u'-' && i + 1 < length && sql[i + 1] == u'-') {
            const size_t end = sql.find(u'\n', i + 2);
            i = end == Text::npos ? length : end + 1;
        } else if (c == u'/' && i + 1 < length && sql[i + 1] == u'*') {
            const size_t end = sql.find(u"*/", i + 2);
            i = end == Text::npos ? length : end + 2;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const Char close = c == u'[' ? u']' : c;
            size_t end = sql.find(close, i + 1);
            end = end == Text::npos ? length : end + 1;
            pieces.push_back({i, end, Piece::QuotedName});
            i = end;
        } else if (c == u'\'') { // a blob literal's digits (text literals are parameters)
            size_t end = sql.find(u'\'', i + 1);
            end = end == Text::npos ? length : end + 1;
            pieces.push_back({i, end, Piece::Mark});
            i = end;
        } else if (isIdentifierChar(c)) {
            size_t end = i + 1;
            while (end < length && isIdentifierChar(sql[end])) {
                ++end;
            }
            pieces.push_back({i, end, Piece::Word});
            i = end;
        } else {
            pieces.push_back({i, i + 1, Piece::Mark});
            ++i;
        }
    }
    return pieces;
}

bool isWord(const Text& sql, const Piece& piece, const char* word)
{
    if (piece.kind != Piece::Word) {
        return false;
    }
    size_t k = 0;
    for (size_t i = piece.begin; i < piece.end; ++i, ++k) {
        const Char c = sql[i];
        const Char upper = c >= u'a' && c <= u'z' ? static_cast<Char>(c - 0x20) : c;
        if (word[k] == 0 || upper != static_cast<Char>(word[k])) {
            return false;
        }
    }
    return word[k] == 0;
}

bool isMark(const Text& sql, const Piece& piece, Char mark)
{
    return piece.kind == Piece::Mark && piece.end == piece.begin + 1 && sql[piece.begin] == mark;
}

// The name a word or quoted name stands for, in UTF-8 for the engine's API.
std::string nameOf(const Text& sql, const Piece& piece)
{
    size_t begin = piece.begin;
    size_t end = piece.end;
    if (piece.kind == Piece::QuotedName && end - begin >= 2) {
        ++begin;
        --end;
    }
    return toUtf8(sql.substr(begin, end - begin));
}

bool isName(const Piece& piece)
{
    return piece.kind == Piece::Word || piece.kind == Piece::QuotedName;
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
    const std::vector<Piece> pieces = piecesOf(sql);
    // The tables a column may belong to: every name of the statement that
    // names a table (each looked up once).
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Piece& piece : pieces) {
        if (isName(piece)) {
            std::string name = nameOf(sql, piece);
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
        if (!isWord(sql, pieces[p], "ORDER") || !isWord(sql, pieces[p + 1], "BY")) {
            continue;
        }
        size_t t = p + 2;
        while (t < count) {
            // One term: its expression runs to a COLLATE, ASC, DESC, NULLS,
            // LIMIT, comma, closing parenthesis or semicolon at its own depth.
            const size_t first = t;
            int depth = 0;
            while (t < count) {
                const Piece& piece = pieces[t];
                if (depth == 0 &&
                    (isMark(sql, piece, u',') || isMark(sql, piece, u')') || isMark(sql, piece, u';') ||
                     isWord(sql, piece, "COLLATE") || isWord(sql, piece, "ASC") || isWord(sql, piece, "DESC") ||
                     isWord(sql, piece, "NULLS") || isWord(sql, piece, "LIMIT"))) {
                    break;
                }
                depth += isMark(sql, piece, u'(') ? 1 : isMark(sql, piece, u')') ? -1 : 0;
                ++t;
            }
            const size_t last = t; // one past the expression
            if (t < count && isWord(sql, pieces[t], "COLLATE")) {
                if (t + 1 < count && isName(pieces[t + 1]) &&
                    sqlite3_stricmp(nameOf(sql, pieces[t + 1]).c_str(), "NOCASE") == 0) {
                    changes.push_back({pieces[t + 1].begin, pieces[t + 1].end - pieces[t + 1].begin, u"german"});
                }
            } else if (last > first && isName(pieces[last - 1]) && sql[pieces[first].begin] != u'?') {
                // A column named alone or qualified (table.column).
                const size_t parts = last - first;
                bool reference = parts == 1;
                std::vector<std::string> tables = names;
                if (parts == 3 || parts == 5) {
                    reference = true;
                    for (size_t k = first; k < last; ++k) {
                        reference =
                            reference && ((k - first) % 2 == 0 ? isName(pieces[k]) : isMark(sql, pieces[k], u'.'));
                    }
                    if (reference) {
                        tables.insert(tables.begin(), nameOf(sql, pieces[last - 3]));
                    }
                }
                const bool number = pieces[first].kind == Piece::Word && sql[pieces[first].begin] >= u'0' &&
                                    sql[pieces[first].begin] <= u'9';
                std::string name = nameOf(sql, pieces[last - 1]);
                if (reference && !number && parts == 1) {
                    // A result column's alias ("n AS x ... ORDER BY x") sorts by
                    // the column it names.
                    for (size_t a = 1; a + 1 < count; ++a) {
                        if (isWord(sql, pieces[a], "AS") && isName(pieces[a + 1]) && isName(pieces[a - 1]) &&
                            sqlite3_stricmp(nameOf(sql, pieces[a + 1]).c_str(), name.c_str()) == 0) {
                            name = nameOf(sql, pieces[a - 1]);
                            break;
                        }
                    }
                }
                if (reference && !number && declaredNocase(db, tables, name)) {
                    changes.push_back({pieces[last - 1].end, 0, u" COLLATE german"});
                }
            }
            // On to the next term, past the rest of this one.
            while (t < count && depth == 0 && !isMark(sql, pieces[t], u',') && !isMark(sql, pieces[t], u')') &&
                   !isMark(sql, pieces[t], u';') && !isWord(sql, pieces[t], "LIMIT")) {
                ++t;
            }
            if (t < count && isMark(sql, pieces[t], u',')) {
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
