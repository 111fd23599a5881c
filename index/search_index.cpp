// index/search_index.cpp: the catalogue's statement rewriter: searches of
// the form's shape over the catalogue's exact index, every other statement
// with the exact comparison of the scrambled description. Every table and
// column name comes from data/schema.h; the statement is read with the
// data-access layer's one lexer.
#include "index/search_index.h"

#include "data/schema.h"
#include "index/exact_statement.h"
#include "index/position_sets.h"
#include "platform/database/lexer.h"
#include "platform/database/statement_hook.h"

#include <optional>
#include <initializer_list>
#include <vector>

namespace search_index {

using platform::Char;
using platform::RewrittenStatement;
using platform::Text;
using platform::statement::isMark;
using platform::statement::isWord;
using platform::statement::sameName;
using platform::statement::Token;
using platform::statement::TokenKind;

namespace {

// --- reading the statement ------------------------------------------------------

// The next token at or after i that is not a blank (tokens.size() when there
// is none). Comments are not skipped: a comparison with one beside it is
// left as it stands.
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

Text piece(const Text& s, const Token& t)
{
    return s.substr(t.begin, t.end - t.begin);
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

} // namespace

Text foldForSearch(const Text& text)
{
    // The exact index keys the clear columns by the same folding.
    return exact_index::foldText(text);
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
    // from its sets. Without it, or when it is stale or damaged, the
    // statement runs as it is (only the description made exact): the
    // catalogue's tables of any other index are never read.
    if (std::optional<exact_index::Statements> exact = exact_index::searchStatements(db, statement)) {
        out.statement = std::move(exact->statement);
        out.countStatement = std::move(exact->countStatement);
        return out;
    }
    out.statement = exactDescription(statement, tokens);
    return out;
}

void installCatalogRewriter()
{
    platform::installStatementRewriter(rewriteStatement);
}

} // namespace search_index
