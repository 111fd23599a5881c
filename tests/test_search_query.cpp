// tests/test_search_query.cpp: the search statement that the search form's
// settings turn into, built by the real form over a real catalogue.
//
// Every case sets the form's controls as a user does (ticks, selections,
// typing, slider steps), lets the builder write queryBuffer and compares the
// statement character for character; the cases with catalogue names that
// hold apostrophes and the table of nasty typed terms also run the
// statements on the catalogue.
#include "data/text_codec.h"
#include "platform/database/database.h"
#include "platform/text.h"
#include "search/search_query.h"
#include "support/search_fixture.h"

#include <gtest/gtest.h>

#include <set>

// The cases name only the settings they make, by designated initializers;
// the others keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace platform;
using testing_support::OpenCatalog;
using testing_support::StubHost;

// What a case does on the form, in this order.
struct Settings {
    std::u16string country; // entry of 1013 to select; empty: leave none selected
    std::u16string region; // entry of 1014 to select; empty: leave none selected
    std::vector<int> ticks; // check boxes to tick, in this order
    std::u16string term; // typed into 1012
    int quality = 0; // slider steps to the right from "egal"
};

struct Case {
    const char* name;
    Settings settings;
    std::u16string expected;
};

// Applies a case's settings to a clean form, as the user would.
void apply(Dialog* form, const Settings& s)
{
    if (!s.country.empty()) {
        Window* countries = dialogItem(form, 1013);
        int index = listFindExact(countries, s.country);
        if (index < 0) // a name the catalogue lacks, as a list query could leave it
            index = listInsertString(countries, -1, s.country);
        ASSERT_EQ(input::select(countries, index), input::Outcome::Applied);
    }
    if (!s.region.empty()) {
        Window* regions = dialogItem(form, 1014);
        const int index = listFindExact(regions, s.region);
        ASSERT_GE(index, 0) << toUtf8(s.region);
        ASSERT_EQ(input::select(regions, index), input::Outcome::Applied);
    }
    for (int id : s.ticks) {
        ASSERT_EQ(input::tap(dialogItem(form, id)), input::Outcome::Applied);
    }
    if (!s.term.empty()) {
        ASSERT_EQ(input::type(dialogItem(form, 1012), s.term), input::Outcome::Applied);
    }
    for (int step = 0; step < s.quality; ++step)
        input::scroll(dialogItem(form, 1021), SB_LINERIGHT, 0);
}

// The statement that a freshly opened form builds for the settings.
Text statementFor(StubHost& host, const Settings& settings)
{
    Text statement;
    testing_support::withSearchForm(host, [&](Dialog* form) {
        apply(form, settings);
        buildSearchQuery(*searchForm);
        statement = testing_support::queryBufferText();
    });
    return statement;
}

Text scrambled(const Text& clear)
{
    Text text = clear;
    scrambleText(text);
    doubleQuotes(text);
    return text;
}

// The statement with every literal replaced by "?": what is left are its
// clauses. A doubled quote inside a literal belongs to the literal; an
// unclosed literal leaves "<open>".
Text skeleton(const Text& statement)
{
    Text out;
    for (size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] != u'\'') {
            out += statement[i];
            continue;
        }
        size_t j = i + 1;
        for (;;) {
            if (j >= statement.size())
                return out + u"<open>";
            if (statement[j] == u'\'') {
                if (j + 1 < statement.size() && statement[j + 1] == u'\'') {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        out += u"?";
        i = j;
    }
    return out;
}

// Runs a statement on the catalogue with the result browser's cursor and
// returns the IDs it finds; fails the test when the engine refuses it.
std::set<int> hitsOf(const Text& statement)
{
    std::set<int> ids;
    Recordset* rs = catalogRecordset();
    EXPECT_NE(rs, nullptr);
    if (!rs)
        return ids;
    const DbResult result = rs->open(catalogDatabase(), statement, CursorType::Static, LockType::ReadOnly);
    EXPECT_EQ(result, DbResult::Ok) << "refused: " << toUtf8(statement);
    for (; result == DbResult::Ok && !rs->isEof(); rs->moveNext())
        ids.insert(rs->value(0).integer);
    rs->close();
    return ids;
}

class SearchQueryTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Names and codes with apostrophes, which the builder of the source
        // folders refuses, come in here: a country whose name and code hold
        // one, a region with one and an entry in each.
        programDirectory = testing_support::searchProgramDirectory(
            "search-query", "INSERT INTO Land (Land, Bezeichnung) VALUES ('C''I', 'Côte d''Ivoire');"
                            "INSERT INTO Region (Regio_Lang, Land, ID_REGION) VALUES ('Lagunes', 'C''I', 50);"
                            "INSERT INTO Region (Regio_Lang, Land, ID_REGION) VALUES ('Hawke''s Bay', 'NZ', 51);"
                            "INSERT INTO vinalis (ID, Name, STICHWORT, Stichwort_Klein, Land, Regio_Lang, Rot, Weiss) "
                            "VALUES (900, 'Lagunes Rouge', 'Lagunes Rouge', 'lagunes rouge', 'C''I', 'Lagunes', 1, 0);"
                            "INSERT INTO vinalis (ID, Name, STICHWORT, Stichwort_Klein, Land, Regio_Lang, Rot, Weiss) "
                            "VALUES (901, 'Hawke''s Bay Merlot', 'Hawke''s Bay Merlot', 'hawke''s bay merlot', 'NZ', "
                            "'Hawke''s Bay', 1, 0);");
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(programDirectory); }
    void SetUp() override { ASSERT_TRUE(catalog.opened); }

    static inline std::filesystem::path programDirectory;
    StubHost host;
    OpenCatalog catalog{host, programDirectory};
};

// The worked examples of the builder, character for character.
const Case kWorkedExamples[] = {
    {"colours_and_a_taste",
     {.ticks = {1015, 1017, 1037}},
     u"SELECT * FROM vinalis WHERE (  (\n (Rot > 0) OR (Weiss > 0)) AND (\n (Trocken > 0))) ORDER by STICHWORT"},
    {"country_region_and_quality_class",
     {.country = u"Frankreich", .region = u"Bordeaux", .quality = 3},
     u"SELECT * FROM vinalis WHERE ((Land = 'F') AND (Regio_Lang LIKE '*Bordeaux*') AND  (( (((Qualitaet1 = 3) "
     u"OR (Qualitaet2 = 3)) OR ((Qualitaet1 = 7) OR (Qualitaet2 = 7)))))) ORDER by STICHWORT"},
    {"tastes_and_outstanding_quality",
     {.ticks = {1038, 1040, 1022}, .quality = 4},
     u"SELECT * FROM vinalis WHERE (  (\n (Suess > 0) OR (Schaeumend > 0)) AND  (((Qualitaet1 <= 8) AND "
     u"(Qualitaet2 >= 8)))) ORDER by STICHWORT"},
    {"term_alone",
     {.term = u"Riesling"},
     u"SELECT * FROM vinalis WHERE (  ((Stichwort_Klein LIKE '*riesling*')))  ORDER by STICHWORT"},
};

TEST_F(SearchQueryTest, WorkedExamplesGiveTheirStatements)
{
    for (const Case& c : kWorkedExamples)
        EXPECT_EQ(toUtf8(statementFor(host, c.settings)), toUtf8(c.expected)) << c.name;
}

TEST_F(SearchQueryTest, FullTextTermWithRegionAndColourJoinsAfterTheTermClause)
{
    const Text expected = u"SELECT * FROM vinalis WHERE (  ((Stichwort_Klein LIKE '*apfel*') OR ([Text_Klein] "
                          u"like '*" +
                          scrambled(u"apfel") +
                          u"*') OR ([Regio_Lang] like '*apfel*')))  AND ( (Regio_Lang LIKE '*Burgund*') AND "
                          u"(\n (Weiss > 0))) ORDER by STICHWORT";
    const Text statement = statementFor(host, {.region = u"Burgund", .ticks = {1078, 1017}, .term = u"Apfel"});
    EXPECT_EQ(toUtf8(statement), toUtf8(expected));
    // Chablis: white, from Burgund, and "Apfel" in its description only.
    EXPECT_EQ(hitsOf(statement), (std::set<int>{3}));
}

// Further combinations, each compared character for character.
const Case kCombinations[] = {
    {"term_with_full_text_switch",
     {.ticks = {1078}, .term = u"Kirsche"},
     u"SELECT * FROM vinalis WHERE (  ((Stichwort_Klein LIKE '*kirsche*') OR ([Text_Klein] like '*\x1F*') OR "
     u"([Regio_Lang] like '*kirsche*')))  ORDER by STICHWORT"},
    {"class_1",
     {.quality = 1},
     u"SELECT * FROM vinalis WHERE (   (( (((Qualitaet1 = 1) OR (Qualitaet2 = 1)) OR ((Qualitaet1 = 5) OR "
     u"(Qualitaet2 = 5)))))) ORDER by STICHWORT"},
    {"class_2",
     {.quality = 2},
     u"SELECT * FROM vinalis WHERE (   (( (((Qualitaet1 = 2) OR (Qualitaet2 = 2)) OR ((Qualitaet1 = 6) OR "
     u"(Qualitaet2 = 6)))))) ORDER by STICHWORT"},
    {"class_3",
     {.quality = 3},
     u"SELECT * FROM vinalis WHERE (   (( (((Qualitaet1 = 3) OR (Qualitaet2 = 3)) OR ((Qualitaet1 = 7) OR "
     u"(Qualitaet2 = 7)))))) ORDER by STICHWORT"},
    {"class_4",
     {.quality = 4},
     u"SELECT * FROM vinalis WHERE (   (( (((Qualitaet1 = 4) OR (Qualitaet2 = 4)) OR ((Qualitaet1 = 8) OR "
     u"(Qualitaet2 = 8)))))) ORDER by STICHWORT"},
    {"class_1_outstanding",
     {.ticks = {1022}, .quality = 1},
     u"SELECT * FROM vinalis WHERE (   (((Qualitaet1 <= 5) AND (Qualitaet2 >= 5)))) ORDER by STICHWORT"},
    {"class_2_outstanding",
     {.ticks = {1022}, .quality = 2},
     u"SELECT * FROM vinalis WHERE (   (((Qualitaet1 <= 6) AND (Qualitaet2 >= 6)))) ORDER by STICHWORT"},
    {"class_3_outstanding",
     {.ticks = {1022}, .quality = 3},
     u"SELECT * FROM vinalis WHERE (   (((Qualitaet1 <= 7) AND (Qualitaet2 >= 7)))) ORDER by STICHWORT"},
    {"class_4_outstanding",
     {.ticks = {1022}, .quality = 4},
     u"SELECT * FROM vinalis WHERE (   (((Qualitaet1 <= 8) AND (Qualitaet2 >= 8)))) ORDER by STICHWORT"},
    {"country_without_a_land_row",
     {.country = u"Atlantis"},
     u"SELECT * FROM vinalis WHERE ((Land = '\n')) ORDER by STICHWORT"},
    {"nothing_chosen", {}, u"SELECT * FROM vinalis WHERE () ORDER by STICHWORT"},
    {"blank_entries_and_outstanding_without_class",
     {.country = u" ", .region = u" ", .ticks = {1022}},
     u"SELECT * FROM vinalis WHERE () ORDER by STICHWORT"},
    {"boxes_in_their_test_order_whatever_the_ticking_order",
     {.ticks = {1018, 1016, 1017, 1015, 1040, 1038, 1039, 1037}},
     u"SELECT * FROM vinalis WHERE (  (\n (Rot > 0) OR (Weiss > 0) OR (Rose > 0) OR (Braun > 0)) AND (\n "
     u"(Trocken > 0) OR (Lieblich > 0) OR (Suess > 0) OR (Schaeumend > 0))) ORDER by STICHWORT"},
    {"a_single_later_box_takes_the_plain_form",
     {.ticks = {1016}},
     u"SELECT * FROM vinalis WHERE (  (\n (Rose > 0))) ORDER by STICHWORT"},
    {"country_and_term_need_no_closing_tail",
     {.country = u"Frankreich", .term = u"Chablis"},
     u"SELECT * FROM vinalis WHERE ((Land = 'F') AND ((Stichwort_Klein LIKE '*chablis*')))  ORDER by STICHWORT"},
    {"term_then_quality",
     {.term = u"wein", .quality = 2},
     u"SELECT * FROM vinalis WHERE (  ((Stichwort_Klein LIKE '*wein*')))  AND (  (( (((Qualitaet1 = 2) OR "
     u"(Qualitaet2 = 2)) OR ((Qualitaet1 = 6) OR (Qualitaet2 = 6)))))) ORDER by STICHWORT"},
    {"typed_quote_is_doubled",
     {.term = u"D'Asti"},
     u"SELECT * FROM vinalis WHERE (  ((Stichwort_Klein LIKE '*d''asti*')))  ORDER by STICHWORT"},
};

TEST_F(SearchQueryTest, FurtherCombinationsGiveTheirStatements)
{
    for (const Case& c : kCombinations) {
        Text expected = c.expected;
        // The scrambled copy of the term depends on this installation's
        // constants; the case marks its place with U+001F.
        const size_t mark = expected.find(u'\x1F');
        if (mark != Text::npos)
            expected.replace(mark, 1, scrambled(lowerCase(c.settings.term)));
        EXPECT_EQ(toUtf8(statementFor(host, c.settings)), toUtf8(expected)) << c.name;
    }
}

TEST_F(SearchQueryTest, EveryCombinationWithAConditionRunsOnTheCatalogue)
{
    for (const Case& c : kCombinations) {
        const Text statement = statementFor(host, c.settings);
        if (statement == u"SELECT * FROM vinalis WHERE () ORDER by STICHWORT")
            continue;
        SCOPED_TRACE(c.name);
        hitsOf(statement);
    }
    // The statement of nothing chosen is the one the engine refuses.
    Recordset* rs = catalogRecordset();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->open(catalogDatabase(), statementFor(host, {}), CursorType::Static, LockType::ReadOnly),
              DbResult::Refused);
    rs->close();
}

// Country and region names and codes come from the catalogue: their
// apostrophes are doubled like the typed term's, so the statements stay
// well formed and find what they mean.
TEST_F(SearchQueryTest, CatalogueNamesWithApostrophesAreQuoted)
{
    testing_support::withSearchForm(host, [&](Dialog* form) {
        Window* countries = dialogItem(form, 1013);
        ASSERT_EQ(input::select(countries, listFindExact(countries, u"Côte d'Ivoire")), input::Outcome::Applied);
        EXPECT_EQ(dialogItem(form, 1014)->items, (std::vector<Text>{u" ", u"Lagunes"}));

        buildSearchQuery(*searchForm);
        const Text statement = testing_support::queryBufferText();
        EXPECT_EQ(toUtf8(statement), "SELECT * FROM vinalis WHERE ((Land = 'C''I')) ORDER by STICHWORT");
        EXPECT_EQ(hitsOf(statement), (std::set<int>{900}));

        ASSERT_EQ(input::select(countries, listFindExact(countries, u"Neuseeland")), input::Outcome::Applied);
        Window* regions = dialogItem(form, 1014);
        EXPECT_EQ(regions->items, (std::vector<Text>{u" ", u"Hawke's Bay", u"Marlborough"}));
        ASSERT_EQ(input::select(regions, listFindExact(regions, u"Hawke's Bay")), input::Outcome::Applied);
        buildSearchQuery(*searchForm);
        const Text withRegion = testing_support::queryBufferText();
        EXPECT_EQ(toUtf8(withRegion),
                  "SELECT * FROM vinalis WHERE ((Land = 'NZ') AND (Regio_Lang LIKE '*Hawke''s Bay*')) ORDER by "
                  "STICHWORT");
        EXPECT_EQ(hitsOf(withRegion), (std::set<int>{901}));
    });
}

// A lookup that would not fit the 200 characters that go into queryBuffer
// is not cut (a cut could split a doubled quote and close the literal
// early): it does not run, and the country matches nothing.
TEST_F(SearchQueryTest, OverlongCountryLookupIsNotCut)
{
    const Text name = u"Land " + Text(120, u'\'');
    const Text statement = statementFor(host, {.country = name});
    EXPECT_EQ(toUtf8(statement), "SELECT * FROM vinalis WHERE ((Land = '\n')) ORDER by STICHWORT");
    EXPECT_TRUE(hitsOf(statement).empty());
}

// Typed text never changes what the statement does: for every term the
// statement keeps the clauses of a plain term, the engine accepts it, and the
// keyword search finds exactly the entries whose lower-case keyword holds the
// term (cut to 149 characters).
TEST_F(SearchQueryTest, NastyTermsKeepTheStatementsClauses)
{
    const Char endsText = unscrambleChar(0); // its scrambled form is the zero character
    const std::vector<Text> terms = {
        u"'",
        u"''",
        u"d'a",
        u"Crémant d'Alsace",
        u"'; DELETE FROM Lesezeichen; --",
        u"') OR (1 = 1",
        u"x')) OR ((Rot > 0",
        u"[Text_Klein]",
        u"]",
        u"(",
        u"%_",
        u"\\",
        u"\"",
        u"\n",
        u"🍷 Wein",
        Text(148, u'a') + u"🍷", // the cut at 149 splits the emoji
        Text(149, u'\''),
        Text(160, u'w'),
        Text{u'a', endsText, u'b'},
        u"*",
        u"**",
        u"hawke's",
    };
    testing_support::withSearchForm(host, [&](Dialog* form) {
        // Every keyword, lower-cased, to tell which entries a term must find.
        std::vector<std::pair<int, Text>> keywords;
        {
            Recordset* rs = catalogRecordset();
            ASSERT_EQ(rs->open(catalogDatabase(), u"SELECT ID, STICHWORT FROM vinalis", CursorType::Static,
                               LockType::ReadOnly),
                      DbResult::Ok);
            for (; !rs->isEof(); rs->moveNext())
                keywords.emplace_back(rs->value(0).integer, lowerCase(rs->value(1).text));
            rs->close();
        }
        for (bool fullText : {false, true}) {
            setCheck(dialogItem(form, 1078), fullText ? Check::Checked : Check::Unchecked);
            input::type(dialogItem(form, 1012), u"x");
            buildSearchQuery(*searchForm);
            const Text plainSkeleton = skeleton(testing_support::queryBufferText());

            for (const Text& term : terms) {
                SCOPED_TRACE(toUtf8(term) + (fullText ? " (full text)" : ""));
                input::type(dialogItem(form, 1012), term);
                buildSearchQuery(*searchForm);
                const Text statement = testing_support::queryBufferText();
                EXPECT_EQ(toUtf8(skeleton(statement)), toUtf8(plainSkeleton));
                const std::set<int> hits = hitsOf(statement);
                if (fullText || term.find(u'*') != Text::npos || term.find(endsText) != Text::npos)
                    continue;
                const Text wanted = lowerCase(term.substr(0, 149));
                std::set<int> expected;
                for (const auto& [id, keyword] : keywords)
                    if (keyword.find(wanted) != Text::npos)
                        expected.insert(id);
                EXPECT_EQ(hits, expected);
            }
        }
    });
}

// A character whose scrambled form would be the zero character could not
// stand in the zero-terminated statement: the term is searched up to it.
TEST_F(SearchQueryTest, TermEndsBeforeACharacterThatWouldEndTheStatement)
{
    const Text statement = statementFor(host, {.ticks = {1078}, .term = Text{u'T', unscrambleChar(0), u'x'}});
    EXPECT_EQ(toUtf8(statement), toUtf8(u"SELECT * FROM vinalis WHERE (  ((Stichwort_Klein LIKE '*t*') OR "
                                        u"([Text_Klein] like '*" +
                                        scrambled(u"t") + u"*') OR ([Regio_Lang] like '*t*')))  ORDER by STICHWORT"));
}

} // namespace
