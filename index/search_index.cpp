// index/search_index.cpp: the catalogue's statement rewriter: the exact
// comparison of the scrambled description, and searches run through the
// catalogue's search index. Every table and column name comes from
// data/schema.h and the index's own names from index/search_index.h; the
// statement is read with the data-access layer's one lexer.
#include "index/search_index.h"

#include "data/schema.h"
#include "index/exact_statement.h"
#include "platform/database/lexer.h"
#include "platform/database/statement_hook.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

namespace search_index {

using platform::Char;
using platform::RewrittenStatement;
using platform::Text;
using platform::statement::isMark;
using platform::statement::isWord;
using platform::statement::nextSolid;
using platform::statement::sameName;
using platform::statement::Token;
using platform::statement::TokenKind;

namespace {

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The part of an exact pattern that is compared as it stands.
Text exactCore(const Text& pattern)
{
    Text core = pattern;
    if (!core.empty() && core.front() == u'*') {
        core.erase(0, 1);
    }
    if (!core.empty() && core.back() == u'*') {
        core.pop_back();
    }
    return core;
}

// --- reading the statement ------------------------------------------------------

// The next token at or after i that is not a blank (tokens.size() when there
// is none). Comments are not skipped: a statement with one is never taken
// for the search form's.
size_t nextBlank(const std::vector<Token>& tokens, size_t i)
{
    while (i < tokens.size() && tokens[i].kind == TokenKind::Blank) {
        ++i;
    }
    return i;
}

// The last token before i that is not a blank, or tokens.size() when there
// is none.
size_t previousBlank(const std::vector<Token>& tokens, size_t i)
{
    while (i > 0) {
        --i;
        if (tokens[i].kind != TokenKind::Blank) {
            return i;
        }
    }
    return tokens.size();
}

// Whether the token names something (a word, not a "$" parameter, or a
// quoted name).
bool isNameToken(const Token& t)
{
    return (t.kind == TokenKind::Word && t.value[0] != u'$') || t.kind == TokenKind::QuotedName;
}

bool isName(const std::vector<Token>& tokens, size_t i, const char* name)
{
    return i < tokens.size() && isNameToken(tokens[i]) && sameName(tokens[i].value, name);
}

bool isName(const std::vector<Token>& tokens, size_t i, const Char* name)
{
    return i < tokens.size() && isNameToken(tokens[i]) && sameName(tokens[i].value, name);
}

bool isOneOf(const Token& t, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (isWord(t, word)) {
            return true;
        }
    }
    return false;
}

// Whether an operand that starts at token i is a whole operand of a
// comparison on its left side: what stands before it binds no tighter than
// the comparison (the statement's start, "(", ",", AND, OR, WHERE, ...; a
// NOT that itself stands so). After "x ||" or "x +" it is only a part.
bool startsOperand(const std::vector<Token>& tokens, size_t i)
{
    const size_t before = previousBlank(tokens, i);
    if (before == tokens.size()) {
        return true;
    }
    const Token& t = tokens[before];
    if (isMark(t, u'(') || isMark(t, u',')) {
        return true;
    }
    if (isWord(t, "NOT")) {
        return startsOperand(tokens, before);
    }
    return isOneOf(t, {"WHERE", "AND", "OR", "ON", "HAVING", "WHEN", "THEN", "ELSE", "SELECT"});
}

// Whether an operand that ends before token i is a whole operand of a
// comparison on its right side: what follows binds no tighter than the
// comparison (the statement's end, ")", ",", ";", AND, OR, ORDER, ...).
// Before "|| x", "+ x" or COLLATE it is only a part.
bool endsOperand(const std::vector<Token>& tokens, size_t i)
{
    const size_t after = nextBlank(tokens, i);
    if (after == tokens.size()) {
        return true;
    }
    const Token& t = tokens[after];
    return isMark(t, u')') || isMark(t, u',') || isMark(t, u';') ||
           isOneOf(t, {"AND", "OR", "ORDER", "GROUP", "LIMIT", "HAVING", "THEN", "ELSE", "END", "WHEN", "UNION",
                       "EXCEPT", "INTERSECT", "WINDOW"});
}

// A comparison "column [NOT] LIKE 'pattern'" without ESCAPE that starts at
// the column's token i (from, when a qualifier "table." stands before it),
// column and pattern each a whole operand of it: where its pieces stand.
struct LikeAt {
    bool found = false;
    bool negated = false;
    size_t literal = 0; // the pattern's token
    size_t after = 0; // the first token after it
};

LikeAt likeAfter(const std::vector<Token>& tokens, size_t column, size_t from)
{
    LikeAt at;
    size_t i = nextBlank(tokens, column + 1);
    if (isName(tokens, i, "NOT")) {
        at.negated = true;
        i = nextBlank(tokens, i + 1);
    }
    if (!isName(tokens, i, "LIKE")) {
        return at;
    }
    i = nextBlank(tokens, i + 1);
    if (i >= tokens.size() || tokens[i].kind != TokenKind::Literal) {
        return at;
    }
    if (isName(tokens, nextBlank(tokens, i + 1), "ESCAPE") || !startsOperand(tokens, from) ||
        !endsOperand(tokens, i + 1)) {
        return at;
    }
    at.found = true;
    at.literal = i;
    at.after = i + 1;
    return at;
}

LikeAt likeAfter(const std::vector<Token>& tokens, size_t column)
{
    return likeAfter(tokens, column, column);
}

Text piece(const Text& s, const Token& t)
{
    return s.substr(t.begin, t.end - t.begin);
}

Text ascii(const char* text)
{
    const std::string_view v(text);
    return Text(v.begin(), v.end());
}

// --- the exact description -----------------------------------------------------------

// "Text_Klein [NOT] LIKE 'p'" as the exact comparison, the column written
// by `column`.
Text exactComparison(const Text& literal, bool negated, const Text& column)
{
    return (negated ? u"(NOT like_exact(" : u"(like_exact(") + literal + u", " + column + u"))";
}

// Every "Text_Klein [NOT] LIKE 'p'" of the statement, column and pattern
// whole operands, as the exact comparison; everything else as it stands.
Text exactDescription(const Text& s, const std::vector<Token>& tokens)
{
    Text out;
    size_t i = 0;
    while (i < tokens.size()) {
        const Token& t = tokens[i];
        if (isName(tokens, i, schema::kEntryTextLower)) {
            // A qualifier "table." before the column stays with it.
            const bool qualified = i >= 2 && isMark(tokens[i - 1], u'.') && isNameToken(tokens[i - 2]);
            const size_t from = qualified ? i - 2 : i;
            const LikeAt like = likeAfter(tokens, i, from);
            if (like.found) {
                const Text column = s.substr(tokens[from].begin, t.end - tokens[from].begin);
                out.resize(out.size() - (t.begin - tokens[from].begin));
                out += exactComparison(piece(s, tokens[like.literal]), like.negated, column);
                i = like.after;
                continue;
            }
        }
        out += piece(s, t);
        ++i;
    }
    return out;
}

// --- the search over the index ----------------------------------------------------------

bool isOrderColumn(const Text& name)
{
    for (const Char* column : kOrderColumns) {
        if (sameName(name, column)) {
            return true;
        }
    }
    return false;
}

// The runs of a LIKE pattern between its stars.
std::vector<Text> runsOf(const Text& pattern)
{
    std::vector<Text> runs;
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t star = pattern.find(u'*', start);
        if (star == Text::npos) {
            star = pattern.size();
        }
        if (star > start) {
            runs.push_back(pattern.substr(start, star - start));
        }
        start = star + 1;
    }
    return runs;
}

// The index's query for a whole pattern: every run's trigrams; for the
// exact comparison of the description, the trigrams of its core.
Text patternQuery(const Text& pattern, bool folded)
{
    if (!folded) {
        return trigramQuery(exactCore(pattern));
    }
    Text query;
    for (const Text& run : runsOf(pattern)) {
        const Text q = trigramQuery(foldForSearch(run));
        if (!q.empty()) {
            query += query.empty() ? q : u" AND " + q;
        }
    }
    return query;
}

// The search over the index for one "column LIKE 'pattern'" of the form.
struct IndexedLike {
    Text candidates; // a SELECT of the index's candidates (column r), empty: no trigram to look for
    Text comparison; // what stands in the statement instead of the LIKE
};

IndexedLike indexedLike(const Text& s, const std::vector<Token>& tokens, size_t column, const LikeAt& like)
{
    const Token& t = tokens[column];
    const bool keyword = sameName(t.value, schema::kEntryKeywordLower);
    const bool description = sameName(t.value, schema::kEntryTextLower);
    const char* index = keyword ? kKeywordIndex : description ? kTextIndex : kRegionIndex;
    const Text table = ascii(kOrderTable);
    const Text entryTable = schema::kEntryTable;
    const Text id = schema::kEntryId;
    const Text literal = piece(s, tokens[like.literal]);
    const Text query = patternQuery(tokens[like.literal].value, !description);
    IndexedLike out;
    if (!query.empty()) {
        out.candidates = u"SELECT rowid AS r FROM " + ascii(index) + u" WHERE " + ascii(index) + u" MATCH " +
                         platform::statement::quotedLiteral(query);
    }
    if (description) {
        // The description stands only in the entry table. The entries to
        // compare are gathered first, read in the order of their ID (the
        // entry table's own order, so no page is read twice), rather than
        // one by one in headword order.
        Text entries = u"SELECT " + id + u" FROM " + entryTable + u" WHERE ";
        if (!out.candidates.empty()) {
            entries += id + u" IN (SELECT ort." + id + u" FROM " + table + u" AS ort WHERE ort.rowid IN (" +
                       out.candidates + u")) AND ";
        }
        entries += u"like_exact(" + literal + u", " + Text(schema::kEntryTextLower) + u")";
        out.comparison = u"(+" + table + u"." + id + u" IN (" + entries + u"))";
        return out;
    }
    out.comparison = u"(" + piece(s, t) + u" LIKE " + literal + u")";
    if (!out.candidates.empty()) {
        // The unary plus keeps the engine from reading the table by these
        // candidates alone: each row is tested against them first.
        out.comparison = u"(+" + table + u".rowid IN (" + out.candidates + u") AND " + out.comparison + u")";
    }
    return out;
}

// Whether the token is a column the index searches with LIKE.
bool isSearchedColumn(const Token& t)
{
    return isNameToken(t) && (sameName(t.value, schema::kEntryKeywordLower) ||
                              sameName(t.value, schema::kEntryRegion) || sameName(t.value, schema::kEntryTextLower));
}

// The candidates of a whole condition, from those of its LIKEs: an OR's are
// the union of its parts' (when every part has some), an AND's the
// intersection of those of its parts that have some. The condition holds
// no NOT (the search shape refuses it), so a row for which it is true is
// always among them. Empty: every row.
class Candidates {
public:
    Candidates(const Text& s, const std::vector<Token>& tokens, size_t end) : s_(s), tokens_(tokens), end_(end) {}

    Text of(size_t begin)
    {
        size_t i = begin;
        const Part whole = anyOf(i);
        return i == end_ && ok_ ? whole.select : Text();
    }

private:
    struct Part {
        Text select; // empty: every row
        bool compound = false;
    };

    static Text operand(const Part& p) { return p.compound ? u"SELECT r FROM (" + p.select + u")" : p.select; }

    static Part join(const Part& a, const Part& b, const char16_t* op) { return {operand(a) + op + operand(b), true}; }

    Part anyOf(size_t& i)
    {
        Part part = allOf(i);
        while (ok_ && isName(tokens_, i, "OR")) {
            i = nextBlank(tokens_, i + 1);
            const Part next = allOf(i);
            part = part.select.empty() || next.select.empty() ? Part{} : join(part, next, u" UNION ");
        }
        return part;
    }

    Part allOf(size_t& i)
    {
        Part part = one(i);
        while (ok_ && isName(tokens_, i, "AND")) {
            i = nextBlank(tokens_, i + 1);
            const Part next = one(i);
            part = part.select.empty() ? next : next.select.empty() ? part : join(part, next, u" INTERSECT ");
        }
        return part;
    }

    bool isPunct(size_t i, Char c) const { return i < end_ && isMark(tokens_[i], c); }

    Part one(size_t& i)
    {
        i = nextBlank(tokens_, i);
        if (isPunct(i, u'(')) {
            i = nextBlank(tokens_, i + 1);
            const Part inner = anyOf(i);
            if (!isPunct(i, u')')) {
                ok_ = false;
                return {};
            }
            i = nextBlank(tokens_, i + 1);
            return inner;
        }
        if (i < end_ && isSearchedColumn(tokens_[i])) {
            const LikeAt like = likeAfter(tokens_, i);
            if (like.found && !like.negated && like.after <= end_) {
                Part part{indexedLike(s_, tokens_, i, like).candidates, false};
                i = nextBlank(tokens_, like.after);
                return part;
            }
        }
        // Any other comparison: up to the next AND, OR or closing parenthesis.
        const size_t from = i;
        while (i < end_ && !isPunct(i, u')') && !isName(tokens_, i, "AND") && !isName(tokens_, i, "OR")) {
            if (isPunct(i, u'(')) {
                ok_ = false; // not of the form's making
                return {};
            }
            i = nextBlank(tokens_, i + 1);
        }
        ok_ = ok_ && i > from;
        return {};
    }

    const Text& s_;
    const std::vector<Token>& tokens_;
    size_t end_;
    bool ok_ = true;
};

// Whether a token may stand in the condition of the search form's
// statement as it is: blanks, literals, plain integers and the marks of
// comparisons and parentheses. Names are looked at on their own.
bool isPlainPiece(const Token& t)
{
    switch (t.kind) {
    case TokenKind::Blank:
    case TokenKind::Literal:
        return true;
    case TokenKind::Number:
        for (const Char c : t.value) {
            if (c < u'0' || c > u'9') {
                return false;
            }
        }
        return true;
    case TokenKind::Mark:
        return isMark(t, u'(') || isMark(t, u')') || isMark(t, u'=') || isMark(t, u'<') || isMark(t, u'>') ||
               isMark(t, u'!');
    default:
        return false;
    }
}

// The search over the index for a statement of the search form's shape,
// or false when the statement has another shape.
bool indexedSearch(const Text& s, const std::vector<Token>& tokens, RewrittenStatement& out)
{
    // Head: SELECT * FROM vinalis WHERE; tail: ORDER by STICHWORT.
    size_t i = nextBlank(tokens, 0);
    if (!isName(tokens, i, "SELECT")) {
        return false;
    }
    i = nextBlank(tokens, i + 1);
    if (i >= tokens.size() || !isMark(tokens[i], u'*')) {
        return false;
    }
    i = nextBlank(tokens, i + 1);
    if (!isName(tokens, i, "FROM")) {
        return false;
    }
    i = nextBlank(tokens, i + 1);
    if (!isName(tokens, i, schema::kEntryTable)) {
        return false;
    }
    i = nextBlank(tokens, i + 1);
    if (!isName(tokens, i, "WHERE")) {
        return false;
    }
    i = nextBlank(tokens, i + 1);
    const size_t condBegin = i;
    size_t last = tokens.size();
    while (last > condBegin && tokens[last - 1].kind == TokenKind::Blank) {
        --last;
    }
    if (last < condBegin + 4 || !isName(tokens, last - 1, schema::kEntryKeyword)) {
        return false;
    }
    const size_t by = previousBlank(tokens, last - 1);
    if (by <= condBegin || by == tokens.size() || !isName(tokens, by, "by")) {
        return false;
    }
    const size_t order = previousBlank(tokens, by);
    if (order <= condBegin || order == tokens.size() || !isName(tokens, order, "ORDER")) {
        return false;
    }
    const size_t condEnd = order;

    Text cond;
    int depth = 0;
    for (size_t k = condBegin; k < condEnd; ++k) {
        const Token& t = tokens[k];
        if (!isNameToken(t)) {
            if (!isPlainPiece(t)) {
                return false; // comments, blobs, other marks
            }
            depth += isMark(t, u'(') ? 1 : isMark(t, u')') ? -1 : 0;
            if (depth < 0) {
                return false;
            }
            cond += piece(s, t);
            continue;
        }
        if (sameName(t.value, "AND") || sameName(t.value, "OR")) {
            cond += piece(s, t);
            continue;
        }
        if (isSearchedColumn(t)) {
            const LikeAt like = likeAfter(tokens, k);
            if (!like.found || like.negated || like.after > condEnd) {
                if (sameName(t.value, schema::kEntryTextLower)) {
                    return false; // only the comparison of the form
                }
                cond += piece(s, t);
                continue;
            }
            cond += indexedLike(s, tokens, k, like).comparison;
            k = like.after - 1;
            continue;
        }
        if (!isOrderColumn(t.value)) {
            return false; // LIKE elsewhere, NOT, functions, other columns
        }
        cond += piece(s, t);
    }
    if (depth != 0) {
        return false;
    }
    const Text table = ascii(kOrderTable);
    const Text entryTable = schema::kEntryTable;
    const Text id = schema::kEntryId;
    // When the whole condition has candidates, the narrow table is read by
    // them, in rowid order (the headword order, so still no sort); else it
    // is read whole.
    const Text candidates = Candidates(s, tokens, condEnd).of(condBegin);
    const Text where = candidates.empty() ? cond : u"rowid IN (" + candidates + u") AND (" + cond + u")";
    out.statement = u"SELECT " + entryTable + u".* FROM (SELECT rowid AS reihe, " + id + u" AS nr FROM " + table +
                    u" WHERE " + where + u") AS treffer CROSS JOIN " + entryTable + u" ON " + entryTable + u"." + id +
                    u" = treffer.nr ORDER BY treffer.reihe";
    out.countStatement = u"SELECT count(*) FROM " + table + u" WHERE " + where;
    return true;
}

} // namespace

Text foldForSearch(const Text& text)
{
    Text out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = text[i++];
        if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i++]) - 0xDC00);
        }
        const char32_t f = platform::lowerCodePoint(c);
        if (f > 0xFFFF) {
            out.push_back(static_cast<Char>(0xD800 + ((f - 0x10000) >> 10)));
            out.push_back(static_cast<Char>(0xDC00 + ((f - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<Char>(f));
        }
    }
    return out;
}

Text trigramQuery(const Text& run)
{
    // Trigrams are taken only inside stretches without surrogates and
    // without U+0000: such a stretch of the pattern becomes the same
    // characters as the text it matches when both are converted for the
    // index, whatever stands around it.
    constexpr size_t kMostTrigrams = 12;
    std::vector<Text> grams;
    size_t start = 0;
    while (start < run.size()) {
        size_t end = start;
        while (end < run.size() && run[end] != 0 && !isSurrogate(run[end])) {
            ++end;
        }
        if (end - start >= 3) {
            // Trigrams side by side, and the last one; any subset of a
            // run's trigrams finds every row that holds the run.
            for (size_t p = start; p + 3 <= end; p += 3) {
                grams.push_back(run.substr(p, 3));
            }
            if ((end - start) % 3 != 0) {
                grams.push_back(run.substr(end - 3, 3));
            }
        }
        start = end + 1;
    }
    std::set<Text> seen;
    Text query;
    size_t taken = 0;
    for (const Text& gram : grams) {
        if (taken == kMostTrigrams || !seen.insert(gram).second) {
            continue;
        }
        const Text phrase = platform::statement::quotedName(gram);
        query += query.empty() ? phrase : u" AND " + phrase;
        ++taken;
    }
    return query;
}

bool hasIndex(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM sqlite_master WHERE name IN ('") + kOrderTable + "', '" +
                            kKeywordIndex + "', '" + kTextIndex + "', '" + kRegionIndex + "', '" + kStateTable +
                            "', '" + kChangeTriggers[0] + "', '" + kChangeTriggers[1] + "', '" + kChangeTriggers[2] +
                            "') AND (SELECT count(*) FROM " + kStateTable +
                            " WHERE Tabelle = (SELECT sql FROM sqlite_master WHERE name = '" +
                            platform::toUtf8(schema::kEntryTable) + "')) = 1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt); // no state table: no index
        return false;
    }
    const bool found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 8;
    sqlite3_finalize(stmt);
    return found;
}

RewrittenStatement rewriteStatement(sqlite3* db, const Text& statement)
{
    RewrittenStatement out;
    const std::vector<Token> tokens = platform::statement::tokensOf(statement);
    if (!platform::statement::allClosed(tokens)) {
        out.statement = statement; // the translation refuses it, or the engine does
        return out;
    }
    // A catalogue with the exact index answers a search of the form's shape
    // from its sets; one that is missing, stale or damaged answers nothing.
    if (std::optional<exact_index::Statements> exact = exact_index::searchStatements(db, statement)) {
        out.statement = std::move(exact->statement);
        out.countStatement = std::move(exact->countStatement);
        return out;
    }
    if (indexedSearch(statement, tokens, out) && hasIndex(db)) {
        return out;
    }
    out.countStatement.clear();
    out.statement = exactDescription(statement, tokens);
    return out;
}

void installCatalogRewriter()
{
    platform::installStatementRewriter(rewriteStatement);
}

} // namespace search_index
