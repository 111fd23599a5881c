// tests/test_statement_lexer.cpp: the one lexer of statement text, the
// quoting of literals, and the translation of a statement's literals into
// parameters that reads its tokens.
#include "platform/database/internal.h"
#include "platform/database/lexer.h"
#include "platform/types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace platform::statement;

namespace {

// A token list written short: one entry per token, its kind's letter (B
// blank, C comment, L literal, X blob, Q quoted name, W word, N number, M
// mark), its value in brackets where it has one, "!" when it is not
// closed.
std::string describe(const Text& text)
{
    std::string out;
    for (const Token& t : tokensOf(text)) {
        static const char kLetters[] = "BCLXQWNM";
        out += out.empty() ? "" : " ";
        out += kLetters[static_cast<int>(t.kind)];
        if (t.kind == TokenKind::Literal || t.kind == TokenKind::QuotedName || t.kind == TokenKind::Word ||
            t.kind == TokenKind::Number || t.kind == TokenKind::Mark) {
            out += "<" + toUtf8(t.value) + ">";
        }
        if (!t.closed) {
            out += "!";
        }
    }
    return out;
}

TEST(StatementLexer, CutsEveryKindOfToken)
{
    struct Case {
        const char16_t* text;
        const char* tokens;
    };
    const Case cases[] = {
        {u"", ""},
        {u"SELECT * FROM vinalis", "W<SELECT> B M<*> B W<FROM> B W<vinalis>"},
        // Every blank of the engine is one run.
        {u"a \t\r\n\f\vb", "W<a> B W<b>"},
        // Literals: '' inside is one quote, the value keeps every unit.
        {u"'O''Neil''s'", "L<O'Neil's>"},
        {u"''''", "L<'>"},
        {u"''", "L<>"},
        {u"'a\"b--c/*d'", "L<a\"b--c/*d>"},
        {u"'unclosed", "L<unclosed>!"},
        // Blobs: x'..' where a word could begin; after a word character the
        // quote starts a literal.
        {u"X'0aFF'", "X"},
        {u"x'00", "X!"},
        {u"ax'00'", "W<ax> L<00>"},
        {u"1x'00'", "N<1x> L<00>"},
        {u"(x'00')", "M<(> X M<)>"},
        // Quoted names in all three forms, doubled quotes inside.
        {u"\"Text \"\"Klein\"\"\"", "Q<Text \"Klein\">"},
        {u"[Regio_Lang]", "Q<Regio_Lang>"},
        {u"[a]]", "Q<a> M<]>"},
        {u"`x``y`", "Q<x`y>"},
        {u"\"open", "Q<open>!"},
        {u"[open", "Q<open>!"},
        // Comments hide quotes; a line comment ends with its line.
        {u"a -- it's\nb", "W<a> B C W<b>"},
        {u"a /* 'x' */ b", "W<a> B C B W<b>"},
        {u"/* open", "C!"},
        {u"a - -b", "W<a> B M<-> B M<-> W<b>"},
        // Words take digits, "_", "$" and units from U+0080 on; numbers take
        // the word characters and dots after their first digit.
        {u"Qualitaet1>=3", "W<Qualitaet1> M<>> M<=> N<3>"},
        {u"$a_1 _b \u00E4x", "W<$a_1> B W<_b> B W<\u00E4x>"},
        {u"1.5 12abc .5", "N<1.5> B N<12abc> B M<.> N<5>"},
        {u"?1", "M<?> N<1>"},
        {u"t.c", "W<t> M<.> W<c>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.text), c.tokens) << toUtf8(c.text);
    }
}

TEST(StatementLexer, TokensCoverTheTextOnceAndNamesCompareWithoutCase)
{
    const Text text = u"SELECT [a] , 'b''' -- c\n FROM x'00' /* d */ WHERE e <> 12";
    size_t at = 0;
    for (const Token& t : tokensOf(text)) {
        EXPECT_EQ(t.begin, at);
        EXPECT_GT(t.end, t.begin);
        at = t.end;
    }
    EXPECT_EQ(at, text.size());
    EXPECT_TRUE(allClosed(tokensOf(text)));
    EXPECT_FALSE(allClosed(tokensOf(u"SELECT 'a")));
    EXPECT_TRUE(sameName(u"stichwort", "STICHWORT"));
    EXPECT_TRUE(sameName(u"Text_KLEIN", u"Text_Klein"));
    EXPECT_FALSE(sameName(u"\u00C4", "a"));
    EXPECT_FALSE(sameName(u"Text", "Text_Klein"));
}

TEST(StatementLexer, QuotesDoubleTheirQuote)
{
    EXPECT_EQ(quotedLiteral(u"O'Neil's"), u"'O''Neil''s'");
    EXPECT_EQ(quotedLiteral(u""), u"''");
    EXPECT_EQ(quotedLiteral(u"a\"b"), u"'a\"b'");
    EXPECT_EQ(quotedName(u"a\"b'c"), u"\"a\"\"b'c\"");
    // What the lexer reads back is the text that was quoted.
    for (const Text& text : {Text(u"''"), Text(u"x'y"), Text(u"\xFEFF'")}) {
        const std::vector<Token> tokens = tokensOf(quotedLiteral(text));
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].value, text);
    }
}

// The translation reads the lexer's tokens: text literals become numbered
// parameters, integers after a comparison too; names, comments and blobs
// stay as they are.
TEST(StatementLexer, TranslationTurnsLiteralsIntoParameters)
{
    struct Case {
        const char16_t* statement;
        const char16_t* sql;
        std::vector<Text> literals;
    };
    const Case cases[] = {
        {u"SELECT * FROM t WHERE a = 'x''y' AND ID = 12", u"SELECT * FROM t WHERE a = ?1 AND ID = ?2", {u"x'y", u"12"}},
        {u"a<>5 OR b>=7 OR c != 8", u"a<>?1 OR b>=?2 OR c != ?3", {u"5", u"7", u"8"}},
        // Numbers that are not plain integers after a comparison stay.
        {u"LIMIT 5", u"LIMIT 5", {}},
        {u"a = 1.5 OR a = 12abc OR a = .5", u"a = 1.5 OR a = 12abc OR a = .5", {}},
        {u"a = 1234567890123456789", u"a = 1234567890123456789", {}},
        {u"a = /* c */ 5", u"a = /* c */ 5", {}},
        // Quotes inside names, comments and blobs start no literal.
        {u"SELECT \"it's\", [a'b] -- it's\n", u"SELECT \"it's\", [a'b] -- it's\n", {}},
        {u"x'00' = 'a'", u"x'00' = ?1", {u"a"}},
        // A parameter is kept apart from a word right after it.
        {u"'a'AS b", u"?1 AS b", {u"a"}},
    };
    for (const Case& c : cases) {
        Text sql;
        std::vector<detail::Literal> literals;
        ASSERT_TRUE(detail::translateStatement(c.statement, sql, literals)) << toUtf8(c.statement);
        EXPECT_EQ(sql, c.sql) << toUtf8(c.statement);
        std::vector<Text> values;
        for (const detail::Literal& literal : literals) {
            values.push_back(literal.text);
        }
        EXPECT_EQ(values, c.literals) << toUtf8(c.statement);
    }
    Text sql;
    std::vector<detail::Literal> literals;
    EXPECT_FALSE(detail::translateStatement(u"SELECT 'a", sql, literals));
    EXPECT_FALSE(detail::translateStatement(u"SELECT x'00", sql, literals));
    // An unclosed name or comment is the engine's to refuse.
    EXPECT_TRUE(detail::translateStatement(u"SELECT \"a", sql, literals));
    EXPECT_TRUE(detail::translateStatement(u"SELECT 1 /* a", sql, literals));
}

} // namespace
