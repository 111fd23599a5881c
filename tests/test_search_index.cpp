// tests/test_search_index.cpp: searches over the catalogue's exact index
// give exactly what the plain statement gives, a catalogue without the
// index still searches, and the scrambled description is compared code unit
// for code unit.
//
// One generated catalogue of 10,000 entries, and a copy of it without the
// index tables: every statement runs on both, through the data-access
// layer as the result browser runs it (a static cursor, its count, then the
// first 80 rows).
#include "app/modules.h"
#include "data/text_codec.h"
#include "platform/database/database.h"
#include "index/exact_statement.h"
#include "index/search_index.h"
#include "platform/text.h"
#include "search/search_query.h"
#include "support/catalog_fixture.h"
#include "support/form_statements.h"
#include "support/search_fixture.h"
#include "support/stub_host.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

using namespace platform;
using namespace testing_support;

namespace {

struct Hits {
    int32_t count = -2;
    std::vector<int32_t> ids; // the first 80, or all with `all`
    bool operator==(const Hits&) const = default;
};

Hits search(Connection& connection, const Text& statement, bool all = false)
{
    Hits hits;
    Recordset rs;
    if (rs.open(&connection, statement, CursorType::Static, LockType::ReadOnly) != DbResult::Ok) {
        return hits;
    }
    hits.count = rs.isEof() ? 0 : rs.recordCount();
    for (int visited = 0; !rs.isEof() && (all || visited < 80); ++visited, rs.moveNext()) {
        hits.ids.push_back(rs.value(0).integer);
    }
    return hits;
}

std::string show(const Text& text)
{
    return toUtf8(text);
}

class SearchIndex : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new fs::path(uniqueDirectory("search-index"));
        const fs::path indexed = *folder_ / "indexed.cdb";
        const std::string command = std::string("\"") + VINALIS_CATALOG_TOOL +
                                    "\" generate --entries 10000 --seed 2008 \"" + indexed.string() + "\" > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        fs::copy_file(indexed, *folder_ / "plain.cdb");
        ASSERT_TRUE(runSql(*folder_ / "plain.cdb",
                           "DROP TABLE Suche_Liste; DROP TABLE Suche_Mengen; DROP TABLE Suche_Verzeichnis; "
                           "DROP TABLE Suche_Gueltig; VACUUM;"));
        // A catalogue of the earlier builder: beside the entry table a
        // narrow table in headword order, its state and change triggers,
        // and three contentless FTS5 trigram tables, whose stored blobs are
        // then zeroed (the engine's integrity check still says ok).
        fs::copy_file(*folder_ / "plain.cdb", *folder_ / "earlier.cdb");
        std::string earlier =
            "CREATE TABLE Suche_Reihe AS SELECT ID, Stichwort_Klein, Regio_Lang, Land, Rot, Rose, Weiss, Braun, "
            "Trocken, Lieblich, Suess, Schaeumend, Qualitaet1, Qualitaet2 FROM vinalis ORDER BY Stichwort_Klein, ID; "
            "CREATE TABLE Suche_Stand (Tabelle TEXT); "
            "INSERT INTO Suche_Stand SELECT sql FROM sqlite_master WHERE name = 'vinalis'; "
            "CREATE TRIGGER Suche_Neu AFTER INSERT ON vinalis BEGIN DELETE FROM Suche_Stand; END; "
            "CREATE TRIGGER Suche_Geaendert AFTER UPDATE ON vinalis BEGIN DELETE FROM Suche_Stand; END; "
            "CREATE TRIGGER Suche_Geloescht AFTER DELETE ON vinalis BEGIN DELETE FROM Suche_Stand; END; ";
        const char* fts[][2] = {{"Suche_Stichwort", "SELECT rowid, lower(Stichwort_Klein) FROM Suche_Reihe"},
                                {"Suche_Region", "SELECT rowid, lower(Regio_Lang) FROM Suche_Reihe"},
                                {"Suche_Text", "SELECT r.rowid, v.Text_Klein FROM Suche_Reihe AS r JOIN vinalis "
                                               "AS v ON v.ID = r.ID"}};
        for (const auto& [table, rows] : fts) {
            const std::string t = table;
            earlier += "CREATE VIRTUAL TABLE " + t +
                       " USING fts5(t, tokenize = 'trigram case_sensitive 1', content = '', detail = 'none'); "
                       "INSERT INTO " +
                       t + " (rowid, t) " + rows + "; INSERT INTO " + t + " (" + t + ") VALUES ('optimize'); UPDATE " +
                       t + "_data SET block = zeroblob(length(block)); ";
        }
        ASSERT_TRUE(runSql(*folder_ / "earlier.cdb", earlier));
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(*folder_, ignored);
        delete folder_;
    }

    void SetUp() override
    {
        ASSERT_EQ(indexed_.open(pathText(*folder_ / "indexed.cdb")), DbResult::Ok);
        ASSERT_EQ(plain_.open(pathText(*folder_ / "plain.cdb")), DbResult::Ok);
        ASSERT_TRUE(exact_index::hasExactIndex(indexed_.handle()));
        ASSERT_FALSE(exact_index::hasExactIndex(plain_.handle()));
    }

    // The first country code and name and the first region of that country.
    void firstCountry(Text& code, Text& region)
    {
        Recordset rs;
        ASSERT_EQ(rs.open(&plain_, u"SELECT Land, Regio_Lang FROM vinalis WHERE ID = 1", CursorType::Dynamic,
                          LockType::ReadOnly),
                  DbResult::Ok);
        code = rs.value(0).text;
        region = rs.value(1).text;
    }

    static fs::path* folder_;
    Connection indexed_;
    Connection plain_;
};

fs::path* SearchIndex::folder_ = nullptr;

// Every term of the table under several settings of the form: the indexed
// search and the plain statement give the same count and the same first
// 80 ids in the same order.
TEST_F(SearchIndex, GivesThePlainStatementsHitsAndOrder)
{
    Text country;
    Text region;
    firstCountry(country, region);
    ASSERT_FALSE(country.empty());
    const std::vector<Text> terms = {
        u"lindenhuber", u"LINDEN",
        u"Weiß",        u"weiss",
        u"ß",           u"ü",
        u"Öster",       u"äu",
        u"er",          u"en",
        u"e",           u"x",
        u"ein",         u"und",
        u"qxzyqx",      u"'",
        u"d'a",         u"*",
        u"a*b",         u"*er*",
        u"e*n*d",       u"\"",
        u"%",           u"_",
        u"¿",           u"ÿ",
        u"[",           u";",
        u"^",           u">",
        u"`",           u"@",
        u"?",           u"Riesling Auslese",
        u"ng ",         u"  ",
        u"K",           u"\u212a",
        u"rie*ling",    u"lindenhuber*",
        u"*inde",       u"ß*ein",
    };
    struct Setting {
        const char* name;
        testing_support::FormSetting form;
    };
    const Setting settings[] = {
        {"keyword", {false, false, false, 0, false}},
        {"fulltext", {true, false, false, 0, false}},
        {"fulltext+country+region", {true, true, false, 0, false}},
        {"keyword+colours+quality", {false, false, true, 2, false}},
        {"fulltext+colours", {true, false, true, 0, false}},
        {"fulltext+country+region+colours+quality", {true, true, true, 3, false}},
    };
    int indexed = 0;
    for (const Setting& setting : settings) {
        for (const Text& term : terms) {
            const Text statement = testing_support::formStatement(setting.form, term, region, country);
            indexed += exact_index::searchStatements(indexed_.handle(), statement) ? 1 : 0;
            const Hits plain = search(plain_, statement);
            const Hits viaIndex = search(indexed_, statement);
            EXPECT_GE(plain.count, 0) << setting.name << " " << show(term);
            EXPECT_EQ(viaIndex, plain) << setting.name << " \"" << show(term) << "\": " << viaIndex.count << " against "
                                       << plain.count << "\n"
                                       << show(statement);
        }
    }
    // Every one of them ran over the index.
    EXPECT_EQ(indexed, static_cast<int>(std::size(settings) * terms.size()));
}

// Conditions of the form's shape that the form does not make: the
// candidates of ANDs and ORs nested in other ways (an OR with a comparison
// that has none, intersections inside unions, a LIKE without trigrams)
// still give the plain statement's hits.
TEST_F(SearchIndex, NestedConditionsGiveThePlainStatementsHits)
{
    const std::vector<Text> conditions = {
        u"(Stichwort_Klein LIKE '*lindenhuber*') OR (Rot > 0)",
        u"((Stichwort_Klein LIKE '*linden*') AND (Regio_Lang LIKE '*hoch*')) OR (Stichwort_Klein LIKE '*weiß*')",
        u"(Stichwort_Klein LIKE '*weiß*') OR ((Stichwort_Klein LIKE '*linden*') AND (Regio_Lang LIKE '*hoch*'))",
        u"((Stichwort_Klein LIKE '*ein*') OR (Regio_Lang LIKE '*ein*')) AND ((Stichwort_Klein LIKE '*und*') OR "
        u"(Rose > 0))",
        u"(Stichwort_Klein LIKE '*er*') AND (Regio_Lang LIKE '*mosel*')",
        u"(Stichwort_Klein LIKE '*er*') OR (Regio_Lang LIKE '*mosel*')",
        u"(Land = 'D') AND ((Qualitaet1 <= 6) AND (Qualitaet2 >= 6)) AND (Regio_Lang LIKE '*eim*')",
    };
    for (const Text& condition : conditions) {
        const Text statement = u"SELECT * FROM vinalis WHERE (" + condition + u") ORDER by STICHWORT";
        EXPECT_TRUE(exact_index::searchStatements(indexed_.handle(), statement)) << show(statement);
        const Hits plain = search(plain_, statement);
        EXPECT_GE(plain.count, 0) << show(statement);
        EXPECT_EQ(search(indexed_, statement), plain) << show(statement);
    }
}

// A catalogue of the earlier builder, whose FTS5 tables hold only zeroed
// blobs, searches with the plain statement: the same count and the same
// first ids, for rare, many-hit, short and multi-word terms.
TEST_F(SearchIndex, EarlierIndexWithZeroedBlobsGivesThePlainStatementsHits)
{
    Connection earlier;
    ASSERT_EQ(earlier.open(pathText(*folder_ / "earlier.cdb")), DbResult::Ok);
    ASSERT_FALSE(exact_index::hasExactIndex(earlier.handle()));
    Hits blobs = search(earlier, u"SELECT count(*) FROM Suche_Text_data WHERE block = zeroblob(length(block))");
    ASSERT_EQ(blobs.ids.size(), 1u);
    EXPECT_GT(blobs.ids[0], 0); // the fixture's index is there, and damaged
    const Text terms[] = {u"lindenhuber", u"ein", u"er", u"e", u"Riesling Auslese", u"qxzyqx"};
    int withHits = 0;
    for (const bool fullText : {false, true}) {
        for (const Text& term : terms) {
            SearchSettings s;
            s.term = term;
            s.fullText = fullText;
            const Text statement = searchStatement(s, u"\n");
            const Hits plain = search(plain_, statement);
            EXPECT_GE(plain.count, 0) << show(term);
            const Hits got = search(earlier, statement);
            EXPECT_EQ(got, plain) << (fullText ? "fulltext \"" : "keyword \"") << show(term) << "\": " << got.count
                                  << " against " << plain.count;
            withHits += plain.count > 0 ? 1 : 0;
        }
    }
    EXPECT_GE(withHits, 6); // the terms find something, so 0 hits would show
}

// Statements of another shape run as they are on an indexed catalogue.
TEST_F(SearchIndex, OtherStatementsKeepTheirOwnPlan)
{
    const std::vector<Text> statements = {
        u"SELECT * FROM vinalis WHERE (Stichwort_Klein LIKE '*er*') ORDER by ID",
        u"SELECT ID FROM vinalis WHERE (Stichwort_Klein LIKE '*er*') ORDER by STICHWORT",
        u"SELECT * FROM vinalis WHERE (NOT (Stichwort_Klein LIKE '*er*')) ORDER by STICHWORT",
        u"SELECT * FROM vinalis WHERE (Name LIKE '*er*') ORDER by STICHWORT",
        u"SELECT * FROM vinalis WHERE (Stichwort_Klein LIKE '*er*') /* x */ ORDER by STICHWORT",
    };
    for (const Text& statement : statements) {
        EXPECT_FALSE(exact_index::searchStatements(indexed_.handle(), statement)) << show(statement);
        EXPECT_TRUE(search_index::rewriteStatement(indexed_.handle(), statement).countStatement.empty())
            << show(statement);
        EXPECT_EQ(search(indexed_, statement), search(plain_, statement)) << show(statement);
    }
}

// The search form itself, on a program directory whose catalogue has the
// index and on one whose catalogue has none: the statement it makes finds
// the same entries on both.
TEST_F(SearchIndex, TheFormSearchesWithAndWithoutTheIndex)
{
    Hits found[2];
    for (int withIndex = 0; withIndex < 2; ++withIndex) {
        const fs::path dir = makeProgramDirectory("search-index-form-" + std::to_string(::getpid()), "");
        fs::copy_file(*folder_ / (withIndex ? "indexed.cdb" : "plain.cdb"), dir / "vinalis2008.cdb");
        StubHost host;
        OpenCatalog catalog(host, dir);
        ASSERT_TRUE(catalog.opened);
        withSearchForm(host, [&](Dialog* form) {
            setWindowText(dialogItem(form, 1012), u"Linden");
            setCheck(dialogItem(form, 1078), Check::Checked);
            buildSearchQuery(*searchForm);
            found[withIndex] = search(*catalogDatabase(), queryBufferText());
        });
    }
    EXPECT_GT(found[0].count, 0);
    EXPECT_EQ(found[1], found[0]);
}

// The scrambled description is compared code unit for code unit: for every
// character of the table (the characters that scramble to the two cases of
// one letter, and the ASCII punctuation) the full-text hits are exactly
// the entries whose lower-cased description, lower-case headword or region
// holds it, on both paths.
TEST_F(SearchIndex, FullTextFindsOnlyEntriesThatHoldTheCharacter)
{
    // The pairs, from the installed constants.
    std::set<Char> table;
    size_t pairs = 0;
    for (Char a = 0x20; a <= 0x24F; ++a) {
        for (Char b = a + 1; b <= 0x24F; ++b) {
            const Char sa = scrambleChar(a);
            const Char sb = scrambleChar(b);
            if (sa != 0 && sb != 0 && sa != sb && lowerCodePoint(sa) == lowerCodePoint(sb)) {
                ++pairs;
                // The form lower-cases the term: a capital stands for its
                // small letter.
                table.insert(static_cast<Char>(lowerCodePoint(a)));
                table.insert(static_cast<Char>(lowerCodePoint(b)));
            }
        }
    }
    EXPECT_GE(pairs, 29u);
    for (Char c = 0x21; c < 0x7F; ++c) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && c != u'*') {
            table.insert(c); // "*" is the LIKE's wildcard
        }
    }

    struct Entry {
        int32_t id;
        Text description, keyword, region; // lower-cased, folded, folded
    };
    std::vector<Entry> entries;
    {
        Recordset rs;
        ASSERT_EQ(rs.open(&plain_, u"SELECT ID, Beschreibung, Stichwort_Klein, Regio_Lang FROM vinalis",
                          CursorType::Dynamic, LockType::ReadOnly),
                  DbResult::Ok);
        for (; !rs.isEof(); rs.moveNext()) {
            Text description = rs.value(1).text;
            unscrambleText(description);
            entries.push_back({rs.value(0).integer, lowerCase(description),
                               search_index::foldForSearch(rs.value(2).text),
                               search_index::foldForSearch(rs.value(3).text)});
        }
    }
    ASSERT_EQ(entries.size(), 10000u);

    int withHits = 0;
    for (const Char c : table) {
        const Text lower = lowerCase(Text(1, c));
        if (scrambleChar(lower[0]) == 0) {
            continue; // the form drops a term it cannot scramble
        }
        const Text folded = search_index::foldForSearch(lower);
        std::vector<int32_t> expected;
        for (const Entry& e : entries) {
            if (e.description.find(lower) != Text::npos || e.keyword.find(folded) != Text::npos ||
                e.region.find(folded) != Text::npos) {
                expected.push_back(e.id);
            }
        }
        std::sort(expected.begin(), expected.end());
        SearchSettings s;
        s.term = Text(1, c);
        s.fullText = true;
        // The plain path lists every hit (its ids only, to keep the test
        // short); the indexed path, whose order the first test checks,
        // counts them.
        const Text statement = searchStatement(s, u"\n");
        Hits hits = search(plain_, u"SELECT ID" + statement.substr(8), true);
        std::sort(hits.ids.begin(), hits.ids.end());
        EXPECT_EQ(hits.ids, expected) << "\"" << show(Text(1, c)) << "\" U+" << std::hex << int(c);
        EXPECT_EQ(search(indexed_, statement).count, static_cast<int32_t>(expected.size())) << show(Text(1, c));
        withHits += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(withHits, 0); // the table is no empty check
}

// The exact comparison takes a star at the pattern's start or end for any
// run and compares every other unit as it is (a star inside is a scrambled
// character); "NOT LIKE" and a qualified column are
// rewritten too, other columns never.
TEST(ExactDescription, ComparesCodeUnitForCodeUnit)
{
    const fs::path folder = uniqueDirectory("exact-description");
    ASSERT_TRUE(runSql(folder / "c.cdb",
                       "PRAGMA encoding = 'UTF-16le'; CREATE TABLE vinalis (ID INTEGER PRIMARY KEY, Text_Klein TEXT, "
                       "Name TEXT); INSERT INTO vinalis VALUES (1, 'abc', 'ABC'), (2, 'ABC', 'abc'), "
                       "(3, 'xa%bx', 'x'), (4, NULL, 'n'), (5, 'p*q', 'p'), (6, 'pxq', 'p');"));
    Connection connection;
    ASSERT_EQ(connection.open(pathText(folder / "c.cdb")), DbResult::Ok);
    struct Case {
        const char16_t* where;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {u"Text_Klein LIKE '*b*'", {1, 3}},
        {u"[Text_Klein] like '*B*'", {2}},
        {u"vinalis.Text_Klein LIKE 'abc'", {1}},
        {u"Text_Klein NOT LIKE '*b*'", {2, 5, 6}},
        {u"Text_Klein LIKE 'a*'", {1}},
        {u"Text_Klein LIKE '*c'", {1}},
        {u"Text_Klein LIKE '*a%b*'", {3}},
        {u"Text_Klein LIKE 'ab'", {}},
        {u"Text_Klein LIKE '*'", {1, 2, 3, 5, 6}},
        {u"Text_Klein LIKE '*p*q*'", {5}},
        {u"Name LIKE '*b*'", {1, 2}},
        {u"Name = 'Text_Klein LIKE ''x'''", {}},
    };
    for (const Case& c : cases) {
        Hits hits = search(connection, Text(u"SELECT ID FROM vinalis WHERE ") + c.where + u" ORDER BY ID", true);
        EXPECT_EQ(hits.ids, c.ids) << show(c.where);
    }
}

// Only a comparison whose column and pattern are whole operands is made
// exact: "Text_Klein LIKE 'a' || '*'" compares with the pattern 'a*' (|| binds
// tighter than LIKE), so it counts the same rows on the scrambled column as
// on a clear column with the same texts, and so does a column that is only
// part of its operand.
TEST(ExactDescription, OnlyWholeOperandsAreCompared)
{
    const fs::path folder = uniqueDirectory("exact-operands");
    ASSERT_TRUE(
        runSql(folder / "c.cdb",
               "PRAGMA encoding = 'UTF-16le'; CREATE TABLE vinalis (ID INTEGER PRIMARY KEY, Text_Klein TEXT, "
               "Name TEXT); INSERT INTO vinalis VALUES (1, 'abc', 'abc'), (2, 'ABC', 'ABC'), (3, 'xyz', 'xyz');"));
    Connection connection;
    ASSERT_EQ(connection.open(pathText(folder / "c.cdb")), DbResult::Ok);
    struct Case {
        const char16_t* where; // with C for the column
        std::vector<int32_t> ids; // the same on both columns
    };
    const Case cases[] = {
        {u"C LIKE 'a' || '*'", {1, 2}},
        {u"C LIKE 'a' || '*' AND ID > 0", {1, 2}},
        {u"(C LIKE '*' || 'b' || '*')", {1, 2}},
        {u"'' || C LIKE 'a*'", {1, 2}},
        {u"C LIKE 'a' || '*' OR C LIKE 'x' || '*'", {1, 2, 3}},
        {u"NOT C LIKE 'a' || '*'", {3}},
    };
    for (const Case& c : cases) {
        for (const char16_t* column : {u"Text_Klein", u"Name"}) {
            Text where = c.where;
            where.replace(where.find(u'C'), 1, column);
            if (const size_t second = where.find(u" C "); second != Text::npos) {
                where.replace(second + 1, 1, column);
            }
            const Hits hits = search(connection, u"SELECT ID FROM vinalis WHERE " + where + u" ORDER BY ID", true);
            EXPECT_EQ(hits.ids, c.ids) << show(where);
        }
    }
    // A whole operand is still compared exactly: only the clear column
    // ignores case.
    EXPECT_EQ(search(connection, u"SELECT ID FROM vinalis WHERE Text_Klein LIKE 'a*' ORDER BY ID", true).ids,
              std::vector<int32_t>{1});
    EXPECT_EQ(search(connection, u"SELECT ID FROM vinalis WHERE (Text_Klein LIKE 'a*') ORDER BY ID", true).ids,
              std::vector<int32_t>{1});
}

// The search folding lower-cases code point by code point, as the
// catalogue's LIKE does, signs outside the Latin-1 range included.
TEST(FoldForSearch, FoldsAsTheCataloguesLike)
{
    EXPECT_EQ(search_index::foldForSearch(u"ÄÖÜ\u212A\u1E9E"), u"äöük\u00DF");
}

} // namespace
