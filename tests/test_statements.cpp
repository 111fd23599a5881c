// tests/test_statements.cpp: the screens' statements (data/statements.h and
// the query builder's search statement) name only tables and columns of the
// catalogue's schema, and keep the texts they have always had.
#include "data/schema.h"
#include "data/statements.h"
#include "platform/database/lexer.h"
#include "platform/types.h"
#include "search/search_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace platform::statement;

namespace {

// The SQL words the statements use besides names.
constexpr const char* kKeywords[] = {"SELECT", "FROM", "WHERE",  "ORDER", "BY",     "AND",   "OR",
                                     "LIKE",   "NOT",  "INSERT", "INTO",  "VALUES", "DELETE"};

const schema::Table* tableNamed(const Text& name)
{
    for (const schema::Table& table : schema::kTables) {
        if (sameName(name, table.name)) {
            return &table;
        }
    }
    return nullptr;
}

bool isColumnOf(const schema::Table& table, const Text& name)
{
    for (int c = 0; c < table.columnCount; ++c) {
        if (sameName(name, table.columns[c].name)) {
            return true;
        }
    }
    return false;
}

// The names of a statement that are neither a keyword, nor a table of the
// schema, nor a column of a table that the statement names.
std::vector<std::string> unknownNames(const Text& statement)
{
    const std::vector<Token> tokens = tokensOf(statement);
    std::vector<const schema::Table*> named;
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName) {
            if (const schema::Table* table = tableNamed(t.value)) {
                named.push_back(table);
            }
        }
    }
    std::vector<std::string> unknown;
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::Word && t.kind != TokenKind::QuotedName) {
            continue;
        }
        bool known = tableNamed(t.value) != nullptr;
        for (const char* keyword : kKeywords) {
            known = known || (t.kind == TokenKind::Word && sameName(t.value, keyword));
        }
        for (const schema::Table* table : named) {
            known = known || isColumnOf(*table, t.value);
        }
        if (!known) {
            unknown.push_back(toUtf8(t.value));
        }
    }
    if (named.empty()) {
        unknown.push_back("(no table)");
    }
    return unknown;
}

// Every statement of the screens, with values of the kinds they are given,
// and its text as the screens have always sent it.
struct Case {
    Text statement;
    const char16_t* text;
};

std::vector<Case> everyStatement()
{
    SearchSettings all;
    all.country = u"Deutschland";
    all.red = all.rose = all.white = all.brown = true;
    all.dry = all.sweet = all.mediumSweet = all.sparkling = true;
    all.term = u"Riesling";
    all.fullText = true;
    all.region = u"Mosel";
    all.qualityClass = 2;
    SearchSettings outstanding;
    outstanding.qualityClass = 3;
    outstanding.outstanding = true;
    return {
        {sql::countryNames(), u"SELECT Bezeichnung from Land ORDER by Bezeichnung"},
        {sql::countryCodeForForm(u"O''Neil"), u"select Land from Land where Bezeichnung = 'O''Neil'"},
        {sql::countryCodeForSearch(u"A"), u"SELECT Land FROM Land WHERE Bezeichnung = 'A'"},
        {sql::countryName(u"DE"), u"select Bezeichnung from Land where Land = 'DE'"},
        {sql::allRegionNames(), u"SELECT Region.REGIO_LANG FROM Region ORDER BY Region.ID_REGION"},
        {sql::regionNamesOf(u"DE"), u"select Regio_Lang from Region where Land = 'DE' order by Regio_Lang"},
        {sql::entryRow(u"7"), u"select * from vinalis where ID = 7"},
        {sql::entryCountry(u"7"), u"select Land from vinalis where ID = 7"},
        {sql::entryRegion(u"7"), u"select REGIO_LANG from vinalis where ID = 7"},
        {sql::entryKeyword(u"7"), u"select STICHWORT from vinalis where ID = 7"},
        {sql::allBookmarks(), u"SELECT * from Lesezeichen"},
        {sql::bookmarkDescription(u"7"), u"select Beschreibung from Lesezeichen where id_vinalis = 7"},
        {sql::bookmarkNote(u"7"), u"select Notiz from Lesezeichen where id_vinalis = 7"},
        {sql::bookmarkEntryId(u"7"), u"select id_vinalis from Lesezeichen where id_vinalis = 7"},
        {sql::deleteBookmark(u"7"), u"DELETE FROM Lesezeichen WHERE id_vinalis = 7"},
        {sql::insertBookmark(u"7", u"a''b", u"c"),
         u"INSERT INTO Lesezeichen (id_vinalis, Beschreibung, Notiz) VALUES ('7', 'a''b', 'c')"},
        {sql::grapeNames(schema::kGrapeRed), u"SELECT Rebsorte from Rebsorten WHERE Farbe = 1 ORDER BY ID_Rebsorte"},
        {sql::grapeNames(schema::kGrapeWhite), u"SELECT Rebsorte from Rebsorten WHERE Farbe = 2 ORDER BY ID_Rebsorte"},
        {sql::grapeDescription(u"Merlot"), u"SELECT [Text] from Rebsorten WHERE [Rebsorte] LIKE 'Merlot*' "},
        {searchStatement(outstanding, u"\n"),
         u"SELECT * FROM vinalis WHERE (   (((Qualitaet1 <= 7) AND (Qualitaet2 >= 7)))) ORDER by STICHWORT"},
        {searchStatement(all, u"DE"), nullptr},
    };
}

TEST(Statements, NameOnlyTheSchemasTablesAndColumns)
{
    for (const Case& c : everyStatement()) {
        EXPECT_EQ(unknownNames(c.statement), std::vector<std::string>{}) << toUtf8(c.statement);
        EXPECT_TRUE(allClosed(tokensOf(c.statement))) << toUtf8(c.statement);
    }
    // The check itself finds a name that is not the schema's.
    EXPECT_EQ(unknownNames(u"select Farbe from vinalis where ID = 1"), std::vector<std::string>{"Farbe"});
    EXPECT_EQ(unknownNames(u"select Farbe from Laender"), (std::vector<std::string>{"Farbe", "Laender", "(no table)"}));
}

TEST(Statements, KeepTheirTexts)
{
    for (const Case& c : everyStatement()) {
        if (c.text != nullptr) {
            EXPECT_EQ(c.statement, c.text);
        }
    }
    // The search statement with every setting: each group and clause in its
    // place, the schema's names as the statement has always spelled them.
    const Text search = everyStatement().back().statement;
    for (const char16_t* part :
         {u"SELECT * FROM vinalis WHERE ((Land = 'DE')", u"((Stichwort_Klein LIKE '*riesling*')",
          u" OR ([Text_Klein] like '*", u" OR ([Regio_Lang] like '*riesling*')", u"(Regio_Lang LIKE '*Mosel*')",
          u"\n (Rot > 0) OR (Weiss > 0) OR (Rose > 0) OR (Braun > 0)",
          u"\n (Trocken > 0) OR (Lieblich > 0) OR (Suess > 0) OR (Schaeumend > 0)",
          u"(Qualitaet1 = 6) OR (Qualitaet2 = 6)", u" ORDER by STICHWORT"}) {
        EXPECT_NE(search.find(part), Text::npos) << toUtf8(part);
    }
}

} // namespace
