// index/exact_statement.cpp: the search form's statement taken apart into
// its condition, and put together again as SQL over the entry table.
#include "index/exact_statement.h"

#include "data/schema.h"
#include "index/position_sets.h"
#include "platform/database/lexer.h"

#include <string>
#include <string_view>
#include <vector>

namespace exact_index {

namespace {

using platform::Char;

// Turns the search form's SELECT text into a Condition tree and writes such a tree back as SQL.
// The text passes through tokens(), which refuses what the form never writes, and then through a
// recursive-descent Parser whose state is a position in the token list. searchStatements() joins
// the steps: parse, ask answer() for the set, choose the list table or the entry table, and build
// the final statements. A refusal by the parser or by answer() comes back as an empty optional,
// which tells the caller to run the statement as written.
struct Token {
    enum class Kind { Name, Literal, Number, Mark } kind;
    Text text; // a name without its brackets, a literal's value, a number's digits, a mark
};

// The tokens of a statement as the parser takes them (from the one lexer of
// statement text), or false for anything the search form never writes
// (comments, blobs, parameters, an unclosed quote, numbers other than plain
// integers).
bool tokens(const Text& s, std::vector<Token>& out)
{
    namespace st = platform::statement;
    const std::vector<st::Token> all = st::tokensOf(s);
    if (!st::allClosed(all)) {
        return false;
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const st::Token& t = all[i];
        // Inside this switch, continue goes on to the next token of the loop; only a mark breaks
        // out and reaches the checks below it.
        switch (t.kind) {
        case st::TokenKind::Blank:
            continue;
        case st::TokenKind::Comment:
        case st::TokenKind::Blob:
            return false;
        case st::TokenKind::Literal:
            out.push_back({Token::Kind::Literal, t.value});
            continue;
        case st::TokenKind::QuotedName:
        case st::TokenKind::Word:
            out.push_back({Token::Kind::Name, t.value});
            continue;
        case st::TokenKind::Number:
            for (const Char c : t.value) {
                if (c < u'0' || c > u'9') {
                    return false; // 1e5, 0x1F, 1.5
                }
            }
            out.push_back({Token::Kind::Number, t.value});
            continue;
        case st::TokenKind::Mark:
            break;
        }
        const Char c = t.value.empty() ? Char(0) : t.value[0];
        if (c == u'(' || c == u')' || c == u'*') {
            out.push_back({Token::Kind::Mark, t.value});
            continue;
        }
        // What is left must begin a comparison. Any other mark, such as a comma or a semicolon,
        // means a statement that is not of the form's shape.
        if (c != u'<' && c != u'>' && c != u'!' && c != u'=') {
            return false;
        }
        // A comparison of two marks side by side: <=, >=, <>, !=, ==.
        Text mark = t.value;
        // The two marks must touch: "< =" stays two tokens, and the parser then refuses it because
        // a number has to follow the operator. For "<=" the ++i below uses up the "=", so the loop
        // does not see it a second time.
        if (i + 1 < all.size() && all[i + 1].kind == st::TokenKind::Mark && all[i + 1].begin == t.end &&
            (all[i + 1].value == u"=" || (c == u'<' && all[i + 1].value == u">"))) {
            mark += all[++i].value;
        }
        out.push_back({Token::Kind::Mark, mark});
    }
    return true;
}

// Folds only A to Z, by adding 0x20 ('L', 0x4C, becomes 'l', 0x6C); a letter outside ASCII has to
// match exactly. Keywords and column names both go through here, so "ORDER by" and "order BY" read
// the same.
bool sameName(const Text& name, std::u16string_view expected)
{
    if (name.size() != expected.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        Char a = name[i];
        Char b = expected[i];
        a = a >= u'A' && a <= u'Z' ? static_cast<Char>(a + 0x20) : a;
        b = b >= u'A' && b <= u'Z' ? static_cast<Char>(b + 0x20) : b;
        if (a != b) {
            return false;
        }
    }
    return true;
}

// Widens byte by byte, which is right only for ASCII names. The view points into room, so it holds
// until room is assigned again or destroyed.
std::u16string_view utf16(const char* ascii, Text& room)
{
    room.assign(ascii, ascii + std::char_traits<char>::length(ascii));
    return room;
}

// Never backtracks: word() and mark() move at_ only on a match, and one refused part ends the
// whole parse, so at_ is not set back. The token vector is held by reference and must outlive the
// parser.
class Parser {
public:
    explicit Parser(const std::vector<Token>& t) : t_(t) {}

    std::optional<Condition> statement()
    {
        if (!word(u"SELECT") || !mark(u"*") || !word(u"FROM") || !word(schema::kEntryTable) || !word(u"WHERE")) {
            return std::nullopt;
        }
        std::optional<Condition> c = anyOf();
        // Requiring at_ to stand at the end refuses whatever follows the sort column, such as DESC
        // or a LIMIT. The sort column must be the headword, because that is the order in which the
        // index gives its rows.
        if (!c || !word(u"ORDER") || !word(u"by") || !word(schema::kEntryKeyword) || at_ != t_.size()) {
            return std::nullopt;
        }
        return c;
    }

private:
    bool isWord(std::u16string_view w) const
    {
        return at_ < t_.size() && t_[at_].kind == Token::Kind::Name && sameName(t_[at_].text, w);
    }
    bool word(std::u16string_view w)
    {
        if (!isWord(w)) {
            return false;
        }
        ++at_;
        return true;
    }
    bool isMark(std::u16string_view m) const
    {
        return at_ < t_.size() && t_[at_].kind == Token::Kind::Mark && t_[at_].text == m;
    }
    bool mark(std::u16string_view m)
    {
        if (!isMark(m)) {
            return false;
        }
        ++at_;
        return true;
    }

    // One routine for both levels. The operands of OR are read by allOf() and those of AND by
    // one(), so AND binds tighter: a OR b AND c becomes Or{a, And{b, c}}. A chain stays flat: a
    // AND b AND c is one And with three parts.
    std::optional<Condition> joined(Condition::Kind kind, std::u16string_view joiner)
    {
        std::optional<Condition> first = kind == Condition::Kind::Or ? allOf() : one();
        // Without a joiner the operand is returned as it is, so an And or Or node has at least two
        // parts. isWord() only looks; the loop below consumes the joiner.
        if (!first || !isWord(joiner)) {
            return first;
        }
        Condition c;
        c.kind = kind;
        c.parts.push_back(std::move(*first));
        while (word(joiner)) {
            std::optional<Condition> next = kind == Condition::Kind::Or ? allOf() : one();
            if (!next) {
                return std::nullopt;
            }
            c.parts.push_back(std::move(*next));
        }
        return c;
    }
    std::optional<Condition> anyOf() { return joined(Condition::Kind::Or, u"OR"); }
    std::optional<Condition> allOf() { return joined(Condition::Kind::And, u"AND"); }

    std::optional<Condition> one()
    {
        // Parentheses leave no node of their own; they start again at the OR level and then insist
        // on the closing mark.
        if (mark(u"(")) {
            std::optional<Condition> inner = anyOf();
            if (!inner || !mark(u")")) {
                return std::nullopt;
            }
            return inner;
        }
        if (at_ >= t_.size() || t_[at_].kind != Token::Kind::Name) {
            return std::nullopt;
        }
        const Text& name = t_[at_].text;
        ++at_;
        Condition c;
        // The order is that of TextColumn, so the loop index can be stored as the column and
        // compared with the enum's values later.
        const std::u16string_view searched[] = {schema::kEntryKeywordLower, schema::kEntryTextLower,
                                                schema::kEntryRegion};
        for (int column = 0; column < kTextColumnCount; ++column) {
            if (sameName(name, searched[column])) {
                // A literal must follow LIKE directly. An ESCAPE clause after it is not consumed
                // here; the statement is then refused, since only a joiner, a closing parenthesis
                // or ORDER can come next.
                if (!word(u"LIKE") || at_ >= t_.size() || t_[at_].kind != Token::Kind::Literal) {
                    return std::nullopt;
                }
                c.kind = Condition::Kind::Like;
                c.column = column;
                c.pattern = t_[at_++].text;
                return c;
            }
        }
        if (sameName(name, schema::kEntryCountry)) {
            if (!mark(u"=") || at_ >= t_.size() || t_[at_].kind != Token::Kind::Literal) {
                return std::nullopt;
            }
            c.kind = Condition::Kind::Equals;
            c.pattern = t_[at_++].text;
            return c;
        }
        Text room;
        for (int column = 0; column < kValueColumnCount; ++column) {
            if (!sameName(name, utf16(kValueColumns[column], room))) {
                continue;
            }
            // Both the operator and the number must be there before either is read. Nine digits at
            // most keep the value at or below 999999999, far inside int64_t; the limit counts
            // leading zeros too.
            if (at_ + 1 >= t_.size() || t_[at_].kind != Token::Kind::Mark || t_[at_ + 1].kind != Token::Kind::Number ||
                t_[at_ + 1].text.size() > 9) {
                return std::nullopt;
            }
            const Text& op = t_[at_].text;
            using Op = Condition::Op;
            if (op == u"<") {
                c.op = Op::Less;
            } else if (op == u"<=") {
                c.op = Op::LessOrEqual;
            } else if (op == u"=" || op == u"==") {
                c.op = Op::Equal;
            } else if (op == u">=") {
                c.op = Op::GreaterOrEqual;
            } else if (op == u">") {
                c.op = Op::Greater;
            } else if (op == u"<>" || op == u"!=") {
                c.op = Op::NotEqual;
            } else {
                return std::nullopt;
            }
            c.kind = Condition::Kind::Compare;
            c.column = column;
            // Builds the value digit by digit: "120" gives 1, then 12, then 120. tokens() has
            // already made sure that only 0 to 9 occur.
            for (const Char d : t_[at_ + 1].text) {
                c.number = c.number * 10 + (d - u'0');
            }
            at_ += 2;
            return c;
        }
        // Any name that is not a known column ends here. NOT is one of them, so a negated
        // condition is refused rather than answered with a wrong set.
        return std::nullopt;
    }

    const std::vector<Token>& t_;
    size_t at_ = 0;
};

Text ascii(const char* s)
{
    return Text(s, s + std::char_traits<char>::length(s));
}

Text quoted(const Text& value)
{
    return platform::statement::quotedLiteral(value);
}

} // namespace

std::optional<Condition> searchCondition(const Text& statement)
{
    std::vector<Token> t;
    if (!tokens(statement, t)) {
        return std::nullopt;
    }
    return Parser(t).statement();
}

// Each node comes out closed, in parentheses or as a function call, so the tree's grouping
// survives whatever the precedence. Over the entry table, Rot > 0 OR Weiss > 0 AND Rose > 0 gives
// ((Rot > 0) OR ((Weiss > 0) AND (Rose > 0))).
Text conditionSql(const Condition& c, bool onList)
{
    // A column's name in the entry table, or that of its copy in the list.
    auto column = [onList](const Text& name) {
        if (!onList) {
            return name;
        }
        // kListColumns and kListedEntryPositions run in parallel: the entry column at position 5
        // has index 3 in both and becomes l.Farbe_Rot. The prefix l must be the list table's alias
        // in the statement around the condition.
        for (size_t i = 0; i < std::size(kListColumns); ++i) {
            if (sameName(name, schema::kEntryColumns[kListedEntryPositions[i]].name)) {
                return u"l." + ascii(kListColumns[i]);
            }
        }
        return u"l.Zeile_" + name;
    };
    switch (c.kind) {
    case Condition::Kind::And:
    case Condition::Kind::Or: {
        Text out = u"(";
        for (size_t i = 0; i < c.parts.size(); ++i) {
            out += (i == 0                           ? u""
                    : c.kind == Condition::Kind::And ? u" AND "
                                                     : u" OR ") +
                   conditionSql(c.parts[i], onList);
        }
        return out + u")";
    }
    case Condition::Kind::Like:
        // The description is always named as the entry table's column, even with onList, so a tree
        // that compares it must be written with onList false.
        if (c.column == static_cast<int>(TextColumn::Description)) {
            return u"like_exact(" + quoted(c.pattern) + u", " + Text(schema::kEntryTextLower) + u")";
        }
        return u"(" +
               column(c.column == static_cast<int>(TextColumn::Keyword) ? schema::kEntryKeywordLower
                                                                        : schema::kEntryRegion) +
               u" LIKE " + quoted(c.pattern) + u")";
    case Condition::Kind::Compare: {
        // Indexed by Condition::Op, so the order must follow the enum's. "==" and "!=" were read
        // as Equal and NotEqual and are written as = and <>.
        static const char16_t* ops[] = {u" < ", u" <= ", u" = ", u" >= ", u" > ", u" <> "};
        return u"(" + column(ascii(kValueColumns[c.column])) + ops[static_cast<int>(c.op)] +
               ascii(std::to_string(c.number).c_str()) + u")";
    }
    case Condition::Kind::Equals:
        return u"(" + column(schema::kEntryCountry) + u" = " + quoted(c.pattern) + u")";
    }
    return u"(0)";
}

// Walks the tree and stops at the first hit. Compare and Equals nodes have no parts, so they fall
// through to false.
bool comparesDescription(const Condition& c)
{
    if (c.kind == Condition::Kind::Like) {
        return c.column == static_cast<int>(TextColumn::Description);
    }
    for (const Condition& part : c.parts) {
        if (comparesDescription(part)) {
            return true;
        }
    }
    return false;
}

std::optional<Statements> searchStatements(sqlite3* db, const Text& statement)
{
    const std::optional<Condition> condition = searchCondition(statement);
    if (!condition) {
        return std::nullopt;
    }
    const std::optional<Answer> a = answer(db, *condition);
    if (!a) {
        return std::nullopt;
    }
    // The list table is preferred, as it spares reading entry rows, but conditionSql() has no list
    // column for the description. The same onList must go to both calls below, or the condition
    // would name columns of a table the statement does not read.
    const bool onList = !comparesDescription(*condition);
    return statementsFor(*a, conditionSql(*condition, onList), onList);
}

} // namespace exact_index
