// tests/test_exact_index.cpp: the exact index on its own: its sets answer
// each comparison of the search form exactly as the catalogue's own
// comparison does (or, for a term it only narrows, with a superset), the
// stored sets and directories refuse every damaged form, and a damaged or
// stale index answers nothing.
//
// One generated catalogue of 10,000 entries; the comparisons run as SQL on
// the same connection (the catalogue's LIKE and like_exact) next to the
// index's answer.
#include "data/text_codec.h"
#include "index/exact_search.h"
#include "index/position_sets.h"
#include "platform/database.h"
#include "platform/search_index.h"
#include "platform/text.h"
#include "support/catalog_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <vector>

using namespace platform;
using namespace testing_support;
namespace ei = exact_index;

namespace {

std::string show(const Text& text)
{
    return toUtf8(text);
}

// A raw connection with the catalogue's dialect, like_exact and the index's
// function, as the program's connections have them.
struct RawCatalog {
    sqlite3* db = nullptr;
    explicit RawCatalog(const fs::path& file)
    {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        registerCatalogDialect(db);
        search_index::registerFunctions(db);
        ei::registerFunctions(db);
    }
    ~RawCatalog() { sqlite3_close_v2(db); }
};

struct Rows {
    int64_t count = -1;
    std::vector<int64_t> first; // the first 80 ids
    bool operator==(const Rows&) const = default;
};

// Runs SQL with text parameters; the first column of each row is an ID.
Rows rowsOf(sqlite3* db, const std::string& sql, const std::vector<Text>& texts = {})
{
    Rows rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return rows;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        bindText(stmt, static_cast<int>(i + 1), texts[i]);
    }
    rows.count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (rows.first.size() < 80) {
            rows.first.push_back(sqlite3_column_int64(stmt, 0));
        }
        ++rows.count;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// The condition as SQL over the entry table, its texts as parameters.
std::string sqlOf(const ei::Condition& c, std::vector<Text>& texts)
{
    using K = ei::Condition::Kind;
    switch (c.kind) {
    case K::And:
    case K::Or: {
        std::string out = "(";
        for (size_t i = 0; i < c.parts.size(); ++i) {
            out += (i ? (c.kind == K::And ? " AND " : " OR ") : "") + sqlOf(c.parts[i], texts);
        }
        return out + ")";
    }
    case K::Like: {
        texts.push_back(c.pattern);
        const std::string p = "?" + std::to_string(texts.size());
        if (c.column == 1) {
            return "like_exact(" + p + ", Text_Klein)";
        }
        return std::string(c.column == 0 ? "Stichwort_Klein" : "Regio_Lang") + " LIKE " + p;
    }
    case K::Compare: {
        static const char* ops[] = {"<", "<=", "=", ">=", ">", "<>"};
        return std::string("(") + ei::kValueColumns[c.column] + " " + ops[static_cast<int>(c.op)] + " " +
               std::to_string(c.number) + ")";
    }
    case K::Equals:
        texts.push_back(c.pattern);
        return "(Land = ?" + std::to_string(texts.size()) + ")";
    }
    return "";
}

ei::Condition likeOf(int column, const Text& pattern)
{
    ei::Condition c;
    c.kind = ei::Condition::Kind::Like;
    c.column = column;
    c.pattern = pattern;
    return c;
}

ei::Condition compareOf(int column, ei::Condition::Op op, int64_t number)
{
    ei::Condition c;
    c.kind = ei::Condition::Kind::Compare;
    c.column = column;
    c.op = op;
    c.number = number;
    return c;
}

ei::Condition joined(ei::Condition::Kind kind, std::vector<ei::Condition> parts)
{
    ei::Condition c;
    c.kind = kind;
    c.parts = std::move(parts);
    return c;
}

// The terms of the index test, with words that stand in about half of all
// descriptions, and no-hit, one- and two-character terms.
const std::vector<Text> kTerms = {
    u"lindenhuber",
    u"LINDEN",
    u"Weiß",
    u"weiss",
    u"ß",
    u"ü",
    u"Öster",
    u"äu",
    u"er",
    u"en",
    u"e",
    u"x",
    u"ein",
    u"und",
    u"qxzyqx",
    u"'",
    u"d'a",
    u"a*b",
    u"e*n*d",
    u"\"",
    u"%",
    u"_",
    u"¿",
    u"ÿ",
    u"[",
    u";",
    u"Riesling Auslese",
    u"ng ",
    u"  ",
    u"K",
    u"\u212a",
    u"rie*ling",
    u"ß*ein",
    u"kirsche",
    u"frucht",
    u"säure",
    u"wein",
    u"würzig-herbe",
    u"duftet nach",
    u"\xD83D\xDE00",
    u"xa\xD83Dyz",
};

class ExactIndex : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new fs::path(uniqueDirectory("exact-index"));
        const std::string command = std::string("\"") + VINALIS_CATALOG_TOOL +
                                    "\" generate --entries 10000 --seed 2008 \"" + file().string() + "\" > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(*folder_, ignored);
        delete folder_;
    }
    static fs::path file() { return *folder_ / "c.cdb"; }

    // The index's answer for a condition, as the rows of its statement.
    static Rows viaIndex(sqlite3* db, const ei::Condition& c, bool& exact)
    {
        const std::optional<ei::Answer> a = ei::answer(db, c);
        if (!a) {
            ADD_FAILURE() << "no answer";
            return {};
        }
        exact = a->exact;
        std::vector<Text> texts;
        const std::string condition = sqlOf(c, texts);
        const ei::Statements s = ei::statementsFor(*a, fromUtf8(condition));
        Rows rows = rowsOf(db, toUtf8(s.statement), a->exact ? std::vector<Text>{} : texts);
        if (a->exact) {
            EXPECT_EQ(static_cast<int64_t>(a->count), rows.count);
        }
        return rows;
    }

    static Rows plain(sqlite3* db, const ei::Condition& c)
    {
        std::vector<Text> texts;
        const std::string where = sqlOf(c, texts);
        return rowsOf(db, "SELECT ID FROM vinalis WHERE " + where + " ORDER BY STICHWORT COLLATE german, ID", texts);
    }

    static fs::path* folder_;
};

fs::path* ExactIndex::folder_ = nullptr;

// Every term in each searched column, and the full text's OR of all three,
// alone and with a colour and a quality: the index gives the plain
// comparison's count and first 80 ids; a term of up to three units, or a
// longer one without a separator or star, exactly by its sets.
TEST_F(ExactIndex, AnswersEveryTermAsTheCatalogueComparesIt)
{
    RawCatalog catalog(file());
    ASSERT_TRUE(ei::hasExactIndex(catalog.db));
    using K = ei::Condition::Kind;
    int exactAnswers = 0;
    for (const Text& term : kTerms) {
        const Text lower = lowerCase(term);
        Text scrambled = lower;
        scrambleText(scrambled);
        const Text clear = u"*" + lower + u"*";
        const Text hidden = u"*" + scrambled + u"*";
        const std::vector<ei::Condition> conditions = {
            likeOf(0, clear),
            likeOf(1, hidden),
            likeOf(2, clear),
            joined(K::Or, {likeOf(0, clear), likeOf(1, hidden), likeOf(2, clear)}),
            joined(K::And, {joined(K::Or, {likeOf(0, clear), likeOf(1, hidden), likeOf(2, clear)}),
                            compareOf(0, ei::Condition::Op::Greater, 0),
                            joined(K::Or, {compareOf(8, ei::Condition::Op::Equal, 2),
                                           compareOf(9, ei::Condition::Op::Equal, 6)})}),
        };
        for (const ei::Condition& c : conditions) {
            bool exact = false;
            const Rows expected = plain(catalog.db, c);
            EXPECT_EQ(viaIndex(catalog.db, c, exact), expected) << show(term) << " " << c.parts.size();
            exactAnswers += exact ? 1 : 0;
            const bool plainTerm = lower.find(u'*') == Text::npos && lower.find(u' ') == Text::npos &&
                                   lower.find(u'-') == Text::npos && lower.find(u'\xD83D') == Text::npos;
            if (plainTerm) {
                EXPECT_TRUE(exact) << show(term);
            }
        }
    }
    EXPECT_GT(exactAnswers, 100);
}

// The flags and quality codes with every comparison, the country code,
// prefixes and whole-text patterns: the plain comparison's rows.
TEST_F(ExactIndex, AnswersFlagsCodesAndOtherPatterns)
{
    RawCatalog catalog(file());
    using Op = ei::Condition::Op;
    std::vector<ei::Condition> conditions;
    for (int column = 0; column < ei::kValueColumnCount; ++column) {
        for (Op op : {Op::Less, Op::LessOrEqual, Op::Equal, Op::GreaterOrEqual, Op::Greater, Op::NotEqual}) {
            conditions.push_back(compareOf(column, op, column < 8 ? 0 : 5));
        }
    }
    ei::Condition country;
    country.kind = ei::Condition::Kind::Equals;
    country.pattern = u"D";
    conditions.push_back(country);
    country.pattern = u"d";
    conditions.push_back(country);
    for (const Text& pattern : {Text(u"weingut*"), Text(u"*er"), Text(u"*"), Text(u""), Text(u"**"), Text(u"o*a")}) {
        conditions.push_back(likeOf(0, pattern));
        conditions.push_back(likeOf(2, pattern));
        Text scrambled = pattern;
        scrambleText(scrambled);
        conditions.push_back(likeOf(1, pattern.empty() || pattern.front() != u'*' ? scrambled : u"*" + scrambled));
    }
    for (const ei::Condition& c : conditions) {
        bool exact = false;
        EXPECT_EQ(viaIndex(catalog.db, c, exact), plain(catalog.db, c)) << show(c.pattern) << " " << c.column;
    }
}

// A stored set or directory with any byte changed, cut short or zeroed is
// refused; the one the builder wrote is read back.
TEST(PositionSets, RefuseEveryDamagedForm)
{
    ei::PositionSet set;
    for (uint32_t p : {0u, 5u, 70000u, 99999u}) {
        set.add(p);
    }
    const std::string stored = set.stored();
    ASSERT_TRUE(ei::PositionSet::fromStored(stored, 100000));
    EXPECT_EQ(ei::PositionSet::fromStored(stored, 100000)->first(10), (std::vector<uint32_t>{0, 5, 70000, 99999}));
    EXPECT_FALSE(ei::PositionSet::fromStored(stored, 99999)); // a position beyond the entries
    EXPECT_FALSE(ei::PositionSet::fromStored(std::string(stored.size(), '\0'), 100000));
    EXPECT_FALSE(ei::PositionSet::fromStored(stored.substr(0, stored.size() - 1), 100000));
    for (size_t i = 0; i < stored.size(); ++i) {
        std::string garbled = stored;
        garbled[i] = static_cast<char>(garbled[i] ^ 0x10);
        EXPECT_FALSE(ei::PositionSet::fromStored(garbled, 100000)) << i;
    }

    const std::string directory = ei::storedDirectory({{u"", 1}, {u"ab", 7}, {u"b", 3}});
    ei::Directory d;
    ASSERT_TRUE(d.read(directory));
    EXPECT_EQ(d.find(u"ab"), 7);
    EXPECT_EQ(d.find(u""), 1);
    EXPECT_EQ(d.find(u"a"), -1);
    EXPECT_FALSE(d.read(std::string(directory.size(), '\0')));
    std::string garbled = directory;
    garbled[directory.size() - 1] ^= 1;
    EXPECT_FALSE(d.read(garbled));
}

// Zeroed or garbled sets and directories, and a stale state, give no answer
// at all: the caller then runs the plain statement.
TEST_F(ExactIndex, DamagedIndexGivesNoAnswer)
{
    struct Damage {
        const char* name;
        const char* sql;
    };
    const Damage damages[] = {
        {"zeroed sets", "UPDATE Suche_Mengen SET Menge = zeroblob(length(Menge))"},
        {"garbled sets", "UPDATE Suche_Mengen SET Menge = substr(Menge, 1, 20) || randomblob(length(Menge) - 20)"},
        {"zeroed directories", "UPDATE Suche_Verzeichnis SET Schluessel = zeroblob(length(Schluessel))"},
        {"missing directory", "DELETE FROM Suche_Verzeichnis WHERE Art = 1"},
        {"changed entries", "UPDATE vinalis SET Rot = Rot WHERE ID = 1"},
    };
    using K = ei::Condition::Kind;
    Text scrambled = u"kirsche";
    scrambleText(scrambled);
    const ei::Condition fullText =
        joined(K::Or, {likeOf(0, u"*kirsche*"), likeOf(1, u"*" + scrambled + u"*"), likeOf(2, u"*kirsche*")});
    for (const Damage& damage : damages) {
        const fs::path copy = file().parent_path() / "damaged.cdb";
        fs::copy_file(file(), copy, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(runSql(copy, damage.sql)) << damage.name;
        RawCatalog catalog(copy);
        EXPECT_FALSE(ei::answer(catalog.db, fullText)) << damage.name;
    }
}

} // namespace
