// platform/search_index.cpp: the exact comparison of the scrambled
// description, and searches run through the catalogue's search index.
#include "platform/search_index.h"

#include "platform/text.h"

#include <sqlite3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

namespace platform::search_index {

namespace {

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// --- like_exact ------------------------------------------------------------------

// Whether text matches pattern: a star at the pattern's start or end stands
// for any run, every other code unit only for itself. The pattern of the
// scrambled column is the scrambled term between two stars, and a star
// inside it is a scrambled character (what the user typed scrambles to
// it), never a wildcard: the user's own "*" scrambles to another unit.
// Whether text holds the run: the run's first unit is looked for eight
// units at a time, and each place where it stands is compared whole.
bool holds(std::u16string_view text, std::u16string_view run)
{
    if (run.empty()) {
        return true;
    }
    if (text.size() < run.size()) {
        return false;
    }
    const size_t last = text.size() - run.size(); // the last place the run can start
    const auto at = [&](size_t p) {
        return std::memcmp(text.data() + p, run.data(), run.size() * sizeof(char16_t)) == 0;
    };
    size_t p = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(run.front()));
    for (; p + 8 <= last + 1; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, first)));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (at(p + bit / 2)) {
                return true;
            }
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; p <= last; ++p) {
        if (text[p] == run.front() && at(p)) {
            return true;
        }
    }
    return false;
}

bool exactLike(std::u16string_view pattern, std::u16string_view text)
{
    const bool anyBefore = !pattern.empty() && pattern.front() == u'*';
    if (anyBefore) {
        pattern.remove_prefix(1);
    }
    const bool anyAfter = !pattern.empty() && pattern.back() == u'*';
    if (anyAfter) {
        pattern.remove_suffix(1);
    }
    if (anyBefore && anyAfter) {
        return holds(text, pattern);
    }
    if (anyBefore) {
        return text.size() >= pattern.size() && text.substr(text.size() - pattern.size()) == pattern;
    }
    if (anyAfter) {
        return text.substr(0, pattern.size()) == pattern;
    }
    return text == pattern;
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

void likeExactFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* pattern = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int patternBytes = sqlite3_value_bytes16(argv[0]);
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[1]));
    const int textBytes = sqlite3_value_bytes16(argv[1]);
    if (pattern == nullptr || text == nullptr) {
        return; // null, as LIKE gives
    }
    sqlite3_result_int(context, exactLike(std::u16string_view(pattern, static_cast<size_t>(patternBytes) / 2),
                                          std::u16string_view(text, static_cast<size_t>(textBytes) / 2))
                                    ? 1
                                    : 0);
}

// --- the statement's pieces --------------------------------------------------------

enum class Kind { Space, Literal, Name, Number, Punct, Other };

struct Token {
    Kind kind;
    size_t begin;
    size_t end;
    Text value; // a literal's text ('' as one quote); a name's text, brackets removed
};

bool isNameStart(Char c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}

bool isNameChar(Char c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

bool sameName(const Text& name, const char* ascii)
{
    const std::string_view expected(ascii);
    if (name.size() != expected.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        Char c = name[i];
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<Char>(c + 0x20);
        }
        char e = expected[i];
        if (e >= 'A' && e <= 'Z') {
            e = static_cast<char>(e + 0x20);
        }
        if (c != static_cast<unsigned char>(e)) {
            return false;
        }
    }
    return true;
}

// Cuts a statement into pieces. False when a literal, quoted name or
// comment is not closed (the statement is then left as it is). Comments
// and blob literals count as Other: a statement with them is never taken
// for a search.
bool lex(const Text& s, std::vector<Token>& tokens)
{
    size_t i = 0;
    while (i < s.size()) {
        const Char c = s[i];
        Token t{Kind::Other, i, i + 1, {}};
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            t.kind = Kind::Space;
            while (t.end < s.size() && (s[t.end] == u' ' || s[t.end] == u'\t' || s[t.end] == u'\n' ||
                                        s[t.end] == u'\r' || s[t.end] == u'\f')) {
                ++t.end;
            }
        } else if (c == u'\'') {
            size_t j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                if (s[j] == u'\'') {
                    if (j + 1 < s.size() && s[j + 1] == u'\'') {
                        t.value.push_back(u'\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                t.value.push_back(s[j++]);
            }
            if (!closed) {
                return false;
            }
            const bool blob = !tokens.empty() && tokens.back().kind == Kind::Name && tokens.back().end == i &&
                              tokens.back().end - tokens.back().begin == 1 && (s[i - 1] == u'x' || s[i - 1] == u'X');
            t.kind = blob ? Kind::Other : Kind::Literal;
            t.end = j + 1;
        } else if (c == u'[' || c == u'"' || c == u'`') {
            const Char close = c == u'[' ? u']' : c;
            const size_t end = s.find(close, i + 1);
            if (end == Text::npos) {
                return false;
            }
            t.kind = Kind::Name;
            t.value = s.substr(i + 1, end - i - 1);
            t.end = end + 1;
        } else if (isNameStart(c)) {
            while (t.end < s.size() && isNameChar(s[t.end])) {
                ++t.end;
            }
            t.kind = Kind::Name;
            t.value = s.substr(i, t.end - i);
        } else if (c >= u'0' && c <= u'9') {
            while (t.end < s.size() && s[t.end] >= u'0' && s[t.end] <= u'9') {
                ++t.end;
            }
            t.kind = Kind::Number;
        } else if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
            const size_t end = s.find(u'\n', i + 2);
            t.end = end == Text::npos ? s.size() : end + 1;
        } else if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            const size_t end = s.find(u"*/", i + 2);
            if (end == Text::npos) {
                return false;
            }
            t.end = end + 2;
        } else if (c == u'(' || c == u')' || c == u'=' || c == u'<' || c == u'>' || c == u'!' || c == u'*' ||
                   c == u'.' || c == u',') {
            t.kind = Kind::Punct;
        }
        i = t.end;
        tokens.push_back(std::move(t));
    }
    return true;
}

// The next token at or after i that is not white space (tokens.size() when
// there is none).
size_t nextSolid(const std::vector<Token>& tokens, size_t i)
{
    while (i < tokens.size() && tokens[i].kind == Kind::Space) {
        ++i;
    }
    return i;
}

bool isName(const std::vector<Token>& tokens, size_t i, const char* name)
{
    return i < tokens.size() && tokens[i].kind == Kind::Name && sameName(tokens[i].value, name);
}

// A comparison "column [NOT] LIKE 'pattern'" without ESCAPE that starts at
// the column's token i: where its pieces stand.
struct LikeAt {
    bool found = false;
    bool negated = false;
    size_t literal = 0; // the pattern's token
    size_t after = 0; // the first token after it
};

LikeAt likeAfter(const std::vector<Token>& tokens, size_t column)
{
    LikeAt at;
    size_t i = nextSolid(tokens, column + 1);
    if (isName(tokens, i, "NOT")) {
        at.negated = true;
        i = nextSolid(tokens, i + 1);
    }
    if (!isName(tokens, i, "LIKE")) {
        return at;
    }
    i = nextSolid(tokens, i + 1);
    if (i >= tokens.size() || tokens[i].kind != Kind::Literal) {
        return at;
    }
    if (isName(tokens, nextSolid(tokens, i + 1), "ESCAPE")) {
        return at;
    }
    at.found = true;
    at.literal = i;
    at.after = i + 1;
    return at;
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

Text quoted(const Text& text)
{
    Text out = u"'";
    for (const Char c : text) {
        out += c;
        if (c == u'\'') {
            out += u'\'';
        }
    }
    return out + u"'";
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

// "Text_Klein [NOT] LIKE 'p'" as the exact comparison, the column written
// by `column`.
Text exactComparison(const Text& literal, bool negated, const Text& column)
{
    return (negated ? u"(NOT like_exact(" : u"(like_exact(") + literal + u", " + column + u"))";
}

// Every "Text_Klein [NOT] LIKE 'p'" of the statement as the exact
// comparison; everything else as it stands.
Text exactDescription(const Text& s, const std::vector<Token>& tokens)
{
    Text out;
    size_t i = 0;
    while (i < tokens.size()) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Name && sameName(t.value, "Text_Klein")) {
            const LikeAt like = likeAfter(tokens, i);
            if (like.found) {
                // A qualifier "table." before the column stays with it.
                Text column = piece(s, t);
                size_t from = t.begin;
                if (i >= 2 && tokens[i - 1].kind == Kind::Punct && s[tokens[i - 1].begin] == u'.' &&
                    tokens[i - 2].kind == Kind::Name) {
                    from = tokens[i - 2].begin;
                    column = s.substr(from, t.end - from);
                    out.resize(out.size() - (t.begin - from));
                }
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

bool isOrderColumn(const Text& name)
{
    for (const char* column : kOrderColumns) {
        if (sameName(name, column)) {
            return true;
        }
    }
    return false;
}

// The search over the index for one "column LIKE 'pattern'" of the form.
struct IndexedLike {
    Text candidates; // a SELECT of the index's candidates (column r), empty: no trigram to look for
    Text comparison; // what stands in the statement instead of the LIKE
};

IndexedLike indexedLike(const Text& s, const std::vector<Token>& tokens, size_t column, const LikeAt& like)
{
    const Token& t = tokens[column];
    const bool keyword = sameName(t.value, "Stichwort_Klein");
    const bool description = sameName(t.value, "Text_Klein");
    const char* index = keyword ? kKeywordIndex : description ? kTextIndex : kRegionIndex;
    const Text table = ascii(kOrderTable);
    const Text literal = piece(s, tokens[like.literal]);
    const Text query = patternQuery(tokens[like.literal].value, !description);
    IndexedLike out;
    if (!query.empty()) {
        out.candidates =
            u"SELECT rowid AS r FROM " + ascii(index) + u" WHERE " + ascii(index) + u" MATCH " + quoted(query);
    }
    if (description) {
        // The description stands only in the entry table. The entries to
        // compare are gathered first, read in the order of their ID (the
        // entry table's own order, so no page is read twice), rather than
        // one by one in headword order.
        Text entries = u"SELECT ID FROM vinalis WHERE ";
        if (!out.candidates.empty()) {
            entries +=
                u"ID IN (SELECT ort.ID FROM " + table + u" AS ort WHERE ort.rowid IN (" + out.candidates + u")) AND ";
        }
        entries += u"like_exact(" + literal + u", Text_Klein)";
        out.comparison = u"(+" + table + u".ID IN (" + entries + u"))";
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
            i = nextSolid(tokens_, i + 1);
            const Part next = allOf(i);
            part = part.select.empty() || next.select.empty() ? Part{} : join(part, next, u" UNION ");
        }
        return part;
    }

    Part allOf(size_t& i)
    {
        Part part = one(i);
        while (ok_ && isName(tokens_, i, "AND")) {
            i = nextSolid(tokens_, i + 1);
            const Part next = one(i);
            part = part.select.empty() ? next : next.select.empty() ? part : join(part, next, u" INTERSECT ");
        }
        return part;
    }

    bool isPunct(size_t i, Char c) const
    {
        return i < end_ && tokens_[i].kind == Kind::Punct && s_[tokens_[i].begin] == c;
    }

    Part one(size_t& i)
    {
        i = nextSolid(tokens_, i);
        if (isPunct(i, u'(')) {
            i = nextSolid(tokens_, i + 1);
            const Part inner = anyOf(i);
            if (!isPunct(i, u')')) {
                ok_ = false;
                return {};
            }
            i = nextSolid(tokens_, i + 1);
            return inner;
        }
        if (i < end_ && tokens_[i].kind == Kind::Name &&
            (sameName(tokens_[i].value, "Stichwort_Klein") || sameName(tokens_[i].value, "Regio_Lang") ||
             sameName(tokens_[i].value, "Text_Klein"))) {
            const LikeAt like = likeAfter(tokens_, i);
            if (like.found && !like.negated && like.after <= end_) {
                Part part{indexedLike(s_, tokens_, i, like).candidates, false};
                i = nextSolid(tokens_, like.after);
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
            i = nextSolid(tokens_, i + 1);
        }
        ok_ = ok_ && i > from;
        return {};
    }

    const Text& s_;
    const std::vector<Token>& tokens_;
    size_t end_;
    bool ok_ = true;
};

// The search over the index for a statement of the search form's shape,
// or false when the statement has another shape.
bool indexedSearch(const Text& s, const std::vector<Token>& tokens, search_index::Rewritten& out)
{
    // Head: SELECT * FROM vinalis WHERE; tail: ORDER by STICHWORT.
    size_t i = nextSolid(tokens, 0);
    const char* head[] = {"SELECT", "*", "FROM", "vinalis", "WHERE"};
    for (const char* word : head) {
        if (i >= tokens.size()) {
            return false;
        }
        const Token& t = tokens[i];
        if (word[0] == '*' ? !(t.kind == Kind::Punct && s[t.begin] == u'*') : !isName(tokens, i, word)) {
            return false;
        }
        i = nextSolid(tokens, i + 1);
    }
    const size_t condBegin = i;
    size_t last = tokens.size();
    while (last > condBegin && tokens[last - 1].kind == Kind::Space) {
        --last;
    }
    if (last < condBegin + 4 || !isName(tokens, last - 1, "STICHWORT")) {
        return false;
    }
    size_t by = last - 1;
    do {
        --by;
    } while (by > condBegin && tokens[by].kind == Kind::Space);
    if (!isName(tokens, by, "by")) {
        return false;
    }
    size_t order = by;
    do {
        --order;
    } while (order > condBegin && tokens[order].kind == Kind::Space);
    if (!isName(tokens, order, "ORDER")) {
        return false;
    }
    const size_t condEnd = order;

    Text cond;
    int depth = 0;
    for (size_t k = condBegin; k < condEnd; ++k) {
        const Token& t = tokens[k];
        switch (t.kind) {
        case Kind::Space:
        case Kind::Number:
        case Kind::Literal:
            cond += piece(s, t);
            continue;
        case Kind::Other:
            return false;
        case Kind::Punct: {
            const Char c = s[t.begin];
            if (c == u'.' || c == u',' || c == u'*') {
                return false;
            }
            depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            if (depth < 0) {
                return false;
            }
            cond += piece(s, t);
            continue;
        }
        case Kind::Name:
            break;
        }
        if (sameName(t.value, "AND") || sameName(t.value, "OR")) {
            cond += piece(s, t);
            continue;
        }
        const bool keyword = sameName(t.value, "Stichwort_Klein");
        const bool region = sameName(t.value, "Regio_Lang");
        const bool description = sameName(t.value, "Text_Klein");
        if (keyword || region || description) {
            const LikeAt like = likeAfter(tokens, k);
            if (!like.found || like.negated || like.after > condEnd) {
                if (description) {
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
    // When the whole condition has candidates, the narrow table is read by
    // them, in rowid order (the headword order, so still no sort); else it
    // is read whole.
    const Text candidates = Candidates(s, tokens, condEnd).of(condBegin);
    const Text where = candidates.empty() ? cond : u"rowid IN (" + candidates + u") AND (" + cond + u")";
    out.statement = u"SELECT vinalis.* FROM (SELECT rowid AS reihe, ID AS nr FROM " + table + u" WHERE " + where +
                    u") AS treffer CROSS JOIN vinalis ON vinalis.ID = treffer.nr ORDER BY treffer.reihe";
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
        const char32_t f = lowerCodePoint(c);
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
        Text phrase = u"\"";
        for (const Char c : gram) {
            phrase += c;
            if (c == u'"') {
                phrase += u'"';
            }
        }
        phrase += u"\"";
        query += query.empty() ? phrase : u" AND " + phrase;
        ++taken;
    }
    return query;
}

int registerFunctions(sqlite3* db)
{
    int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    const int rc = sqlite3_create_function(db, "like_exact", 2, flags, nullptr, likeExactFunction, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // The candidates of a search (and any sort) stay in memory rather than
    // in a temporary file.
    return sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
}

bool hasIndex(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM sqlite_master WHERE name IN ('") + kOrderTable + "', '" +
                            kKeywordIndex + "', '" + kTextIndex + "', '" + kRegionIndex + "', '" + kStateTable +
                            "', '" + kChangeTriggers[0] + "', '" + kChangeTriggers[1] + "', '" + kChangeTriggers[2] +
                            "') AND (SELECT count(*) FROM " + kStateTable +
                            " WHERE Tabelle = (SELECT sql FROM sqlite_master WHERE name = 'vinalis')) = 1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt); // no state table: no index
        return false;
    }
    const bool found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 8;
    sqlite3_finalize(stmt);
    return found;
}

Rewritten rewriteStatement(sqlite3* db, const Text& statement)
{
    Rewritten out;
    std::vector<Token> tokens;
    if (!lex(statement, tokens)) {
        out.statement = statement;
        return out;
    }
    if (indexedSearch(statement, tokens, out) && hasIndex(db)) {
        return out;
    }
    out.countStatement.clear();
    out.statement = exactDescription(statement, tokens);
    return out;
}

} // namespace platform::search_index
