// platform/database/lexer.h: the one lexer of statement text, and the one
// quoting of a text as an SQL literal.
//
// Every part of the program that reads a statement's text (the translation
// of its literals into parameters, the German order of its ORDER BY, the
// catalogue's statement rewriter above the data-access layer) cuts it into
// the same tokens with the same character classes, so that they can never
// disagree about where a literal, a name or a comment begins and ends.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <vector>

namespace platform::statement {

// The kinds of token, each with its own class of characters:
// - Blank: a run of space, tab, line feed, carriage return, form feed and
//   vertical tab.
// - Comment: "--" up to and with the end of its line (or of the text), or
//   "/*" up to and with "*/".
// - Literal: a text between single quotes; two quotes inside stand for one.
// - Blob: x'...' or X'...', the x standing where a word could begin.
// - QuotedName: a name between double quotes, back quotes or square
//   brackets; doubled double or back quotes inside stand for one.
// - Word: a letter, "_", "$" or any unit from U+0080 on, followed by those
//   and digits (keywords, names, functions).
// - Number: a digit followed by digits, word characters and dots (only a
//   Number of digits alone is a plain decimal integer).
// - Mark: any other single unit (operators, parentheses, commas, "?", ...).
enum class TokenKind { Blank, Comment, Literal, Blob, QuotedName, Word, Number, Mark };

struct Token {
    TokenKind kind = TokenKind::Mark;
    size_t begin = 0; // where the token stands in the text
    size_t end = 0; // one past its last unit
    // A Literal's text (with '' as one quote), a QuotedName's name without
    // its quotes, the units of a Word, Number or Mark; empty for the rest.
    Text value;
    // False for a Literal, Blob, QuotedName or block Comment that the text
    // ends inside; such a token runs to the end of the text.
    bool closed = true;
};

// The tokens of text, in order, covering every unit of it once.
std::vector<Token> tokensOf(const Text& text);

// Whether the text ends inside no Literal, Blob, QuotedName or Comment.
bool allClosed(const std::vector<Token>& tokens);

// Whether name is the ASCII word, ASCII letters compared without regard to
// case (as the engine compares keywords and names).
bool sameName(const Text& name, const char* ascii);

bool sameName(const Text& name, const Char* ascii);

// Whether the token is the word (keyword or name, case ignored).
bool isWord(const Token& token, const char* ascii);

// Whether the token is the mark c.
bool isMark(const Token& token, Char c);

// Whether the token is neither Blank nor Comment.
bool isSolid(const Token& token);

// The index of the first solid token at or after i (tokens.size() when
// there is none).
size_t nextSolid(const std::vector<Token>& tokens, size_t i);

// The text as a single-quoted SQL literal: each single quote in it doubled.
Text quotedLiteral(const Text& text);

// The text between double quotes, each double quote in it doubled: a quoted
// name of SQL, or a phrase of an FTS5 query.
Text quotedName(const Text& text);

} // namespace platform::statement
