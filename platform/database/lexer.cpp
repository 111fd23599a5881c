// platform/database/lexer.cpp: the one lexer of statement text and the one
// quoting of a literal (platform/database/lexer.h). This is the only place
// that scans for the end of a quoted literal or name.
#include "platform/database/lexer.h"

#include <string_view>
#include <type_traits>

namespace platform::statement {

namespace {

bool isBlank(Char c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isDigit(Char c)
{
    return c >= u'0' && c <= u'9';
}

// Units from 0x80 on count whole, so both halves of a surrogate pair stay in one word, and so does
// a no-break space, which isBlank does not take as blank.
bool startsWord(Char c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80;
}

bool continuesWord(Char c)
{
    return startsWord(c) || isDigit(c);
}

// Reads a quoted piece whose opening quote stands at open: up to its closing
// quote close, a doubled close standing for one when doubles is set. Fills
// token's end, value (the units inside) and closed.
void readQuoted(const Text& s, size_t open, Char close, bool doubles, Token& token)
{
    // The value is appended to and closed is only ever set to false, so the token must come in
    // fresh.
    size_t j = open + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            // The pair is looked for before the quote is taken as the end: 'it''s' gives it's, and
            // '''' gives a single quote.
            if (doubles && j + 1 < s.size() && s[j + 1] == close) {
                token.value.push_back(close);
                j += 2;
                continue;
            }
            token.end = j + 1;
            return;
        }
        token.value.push_back(s[j++]);
    }
    token.end = s.size();
    token.closed = false;
}

} // namespace

// Each token starts with one unit and can only grow, and the next begins at its end, so the loop
// always moves on and leaves no gap or overlap.
std::vector<Token> tokensOf(const Text& s)
{
    std::vector<Token> tokens;
    const size_t length = s.size();
    size_t i = 0;
    while (i < length) {
        const Char c = s[i];
        Token t;
        t.begin = i;
        t.end = i + 1;
        if (isBlank(c)) {
            t.kind = TokenKind::Blank;
            while (t.end < length && isBlank(s[t.end])) {
                ++t.end;
            }
        } else if (c == u'-' && i + 1 < length && s[i + 1] == u'-') {
            t.kind = TokenKind::Comment;
            // The line feed belongs to the comment. A line comment that the text ends stays
            // closed, since it needs no end mark.
            const size_t end = s.find(u'\n', i + 2);
            t.end = end == Text::npos ? length : end + 1;
        } else if (c == u'/' && i + 1 < length && s[i + 1] == u'*') {
            t.kind = TokenKind::Comment;
            const size_t end = s.find(u"*/", i + 2);
            t.closed = end != Text::npos;
            t.end = t.closed ? end + 2 : length;
        } else if (c == u'\'') {
            t.kind = TokenKind::Literal;
            readQuoted(s, i, u'\'', true, t);
        } else if ((c == u'x' || c == u'X') && i + 1 < length && s[i + 1] == u'\'') {
            // This has to be tested before startsWord, which would take the x as a word. In max'1'
            // the x is already inside a word, so a Literal follows there.
            t.kind = TokenKind::Blob;
            readQuoted(s, i + 1, u'\'', true, t);
            t.value.clear();
        } else if (c == u'"' || c == u'`') {
            t.kind = TokenKind::QuotedName;
            readQuoted(s, i, c, true, t);
        } else if (c == u'[') {
            t.kind = TokenKind::QuotedName;
            // A bracket has no doubled form: [a]]b] gives the name a, then the mark ], the word b
            // and the mark ].
            readQuoted(s, i, u']', false, t);
        } else if (startsWord(c)) {
            t.kind = TokenKind::Word;
            while (t.end < length && continuesWord(s[t.end])) {
                ++t.end;
            }
            t.value = s.substr(i, t.end - i);
        } else if (isDigit(c)) {
            t.kind = TokenKind::Number;
            // 1.5e3 is one token, but 1e+5 becomes 1e, + and 5, and a leading minus or dot is a
            // mark of its own.
            while (t.end < length && (continuesWord(s[t.end]) || s[t.end] == u'.')) {
                ++t.end;
            }
            t.value = s.substr(i, t.end - i);
        } else {
            // Operators of two units come out as two marks, "<=" as "<" and "=".
            t.kind = TokenKind::Mark;
            t.value = Text(1, c);
        }
        i = t.end;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

bool allClosed(const std::vector<Token>& tokens)
{
    // Only the last token can run to the end of the text.
    return tokens.empty() || tokens.back().closed;
}

namespace {

// Only A to Z are folded, on both sides; any other unit must be equal as it stands, so "Ä" and "ä"
// differ.
template <typename Unit> bool sameAsciiName(const Text& name, std::basic_string_view<Unit> expected)
{
    if (name.size() != expected.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        Char c = name[i];
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<Char>(c + 0x20);
        }
        // Going through the unsigned type keeps a negative char from being sign-extended: 0xE4
        // becomes 0x00E4, not 0xFFE4.
        Char e = static_cast<Char>(static_cast<std::make_unsigned_t<Unit>>(expected[i]));
        if (e >= u'A' && e <= u'Z') {
            e = static_cast<Char>(e + 0x20);
        }
        if (c != e) {
            return false;
        }
    }
    return true;
}

// The text between two quotes, each quote in it doubled.
Text enclosed(const Text& text, Char quote)
{
    Text out;
    out.reserve(text.size() + 2);
    out += quote;
    for (const Char c : text) {
        out += c;
        // This undoes what readQuoted does with doubles set, so a text quoted here and cut again
        // by tokensOf comes back unchanged.
        if (c == quote) {
            out += quote;
        }
    }
    out += quote;
    return out;
}

} // namespace

bool sameName(const Text& name, const char* ascii)
{
    return sameAsciiName(name, std::string_view(ascii));
}

bool sameName(const Text& name, const Char* ascii)
{
    return sameAsciiName(name, std::u16string_view(ascii));
}

bool isWord(const Token& token, const char* ascii)
{
    // The kind is checked too, so a quoted "select" is a name and never the keyword.
    return token.kind == TokenKind::Word && sameName(token.value, ascii);
}

bool isMark(const Token& token, Char c)
{
    // The kind goes first because the value may be empty for other kinds; a Mark always holds one
    // unit.
    return token.kind == TokenKind::Mark && token.value[0] == c;
}

bool isSolid(const Token& token)
{
    return token.kind != TokenKind::Blank && token.kind != TokenKind::Comment;
}

size_t nextSolid(const std::vector<Token>& tokens, size_t i)
{
    // A solid token at i is returned itself, so a caller that wants the following one passes i +
    // 1, and checks the result against the size before using it as an index.
    while (i < tokens.size() && !isSolid(tokens[i])) {
        ++i;
    }
    return i;
}

Text quotedLiteral(const Text& text)
{
    return enclosed(text, u'\'');
}

Text quotedName(const Text& text)
{
    return enclosed(text, u'"');
}

} // namespace platform::statement
