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
#include "index/exact_statement.h"
#include "index/position_sets.h"
#include "platform/database/database.h"
#include "platform/text.h"
#include "search/search_query.h"
#include "support/catalog_fixture.h"
#include "support/form_statements.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vinalis_settings.h>

#include <cstdlib>
#include <set>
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

    // The index tells the description's words apart by the clear unit each
    // stored unit stands for, as the codec turns it back.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        ASSERT_EQ(ei::endsWord(ei::TextColumn::Description, scrambleChar(static_cast<Char>(c))),
                  ei::isSeparator(static_cast<Char>(c)))
            << c;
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

// --- through the data-access layer, as the result browser searches -----------------

struct Hits {
    int32_t count = -2;
    std::vector<int32_t> ids; // the first 80
    bool operator==(const Hits&) const = default;
};

// The statement as the result browser runs it: a static cursor, its count,
// then the first 80 rows (their list columns read).
Hits search(Connection& connection, const Text& statement)
{
    Hits hits;
    Recordset rs;
    if (rs.open(&connection, statement, CursorType::Static, LockType::ReadOnly) != DbResult::Ok) {
        return hits;
    }
    hits.count = rs.isEof() ? 0 : rs.recordCount();
    for (int visited = 0; !rs.isEof() && visited < 80; ++visited, rs.moveNext()) {
        hits.ids.push_back(rs.value(0).integer);
        for (int position : ei::kListedEntryPositions) {
            (void)rs.value(position);
        }
    }
    return hits;
}

class ExactSearch : public ExactIndex {
protected:
    static void SetUpTestSuite()
    {
        ExactIndex::SetUpTestSuite();
        fs::copy_file(file(), plainFile());
        ASSERT_TRUE(runSql(plainFile(), "DROP TABLE Suche_Liste; DROP TABLE Suche_Mengen; DROP TABLE "
                                        "Suche_Verzeichnis; DROP TABLE Suche_Gueltig; VACUUM;"));
    }
    static fs::path plainFile() { return file().parent_path() / "plain.cdb"; }

    // The statements of the form for every term under several settings.
    static std::vector<Text> formStatements(Connection& plain)
    {
        Text code;
        Text region;
        {
            Recordset rs;
            rs.open(&plain, u"SELECT Land, Regio_Lang FROM vinalis WHERE ID = 1", CursorType::Dynamic,
                    LockType::ReadOnly);
            code = rs.value(0).text;
            region = rs.value(1).text;
        }
        const FormSetting settings[] = {
            {false, false, false, 0, false}, {true, false, false, 0, false}, {true, true, false, 0, false},
            {false, false, true, 2, false},  {true, false, true, 0, false},  {true, true, true, 3, true},
        };
        std::vector<Text> statements;
        for (const FormSetting& setting : settings) {
            for (const Text& term : kTerms) {
                statements.push_back(formStatement(setting, term, region, code));
            }
        }
        // The filters alone.
        SearchSettings filters;
        filters.red = filters.rose = filters.dry = filters.sweet = true;
        statements.push_back(searchStatement(filters, u"\n"));
        filters = SearchSettings();
        filters.qualityClass = 4;
        filters.outstanding = true;
        statements.push_back(searchStatement(filters, u"\n"));
        return statements;
    }
};

// The form's statements give the same count and the same first 80 ids in
// the same order on the indexed catalogue and on a copy without the index.
TEST_F(ExactSearch, GivesThePlainStatementsHitsAndOrder)
{
    Connection indexed;
    Connection plain;
    ASSERT_EQ(indexed.open(pathText(file())), DbResult::Ok);
    ASSERT_EQ(plain.open(pathText(plainFile())), DbResult::Ok);
    ASSERT_TRUE(ei::hasExactIndex(indexed.handle()));
    ASSERT_FALSE(ei::hasExactIndex(plain.handle()));
    int answered = 0;
    for (const Text& statement : formStatements(plain)) {
        answered += ei::searchStatements(indexed.handle(), statement) ? 1 : 0;
        const Hits expected = search(plain, statement);
        EXPECT_GE(expected.count, 0) << show(statement);
        EXPECT_EQ(search(indexed, statement), expected) << show(statement);
    }
    EXPECT_EQ(answered, static_cast<int>(formStatements(plain).size())); // every one over the index
}

// A damaged index (zeroed or garbled sets, a directory that fails its check)
// changes no answer: the plain statement runs.
TEST_F(ExactSearch, DamagedIndexFallsBackToThePlainStatement)
{
    Connection plain;
    ASSERT_EQ(plain.open(pathText(plainFile())), DbResult::Ok);
    const std::vector<Text> all = formStatements(plain);
    std::vector<Text> statements;
    for (size_t i = 0; i < all.size(); i += 7) {
        statements.push_back(all[i]);
    }
    const char* damages[] = {
        "UPDATE Suche_Mengen SET Menge = zeroblob(length(Menge))",
        "UPDATE Suche_Mengen SET Menge = substr(Menge, 1, 20) || randomblob(length(Menge) - 20)",
        "UPDATE Suche_Verzeichnis SET Schluessel = substr(Schluessel, 1, 30) || "
        "randomblob(length(Schluessel) - 30)",
    };
    for (const char* damage : damages) {
        const fs::path copy = file().parent_path() / "damaged.cdb";
        fs::copy_file(file(), copy, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(runSql(copy, damage));
        Connection damaged;
        ASSERT_EQ(damaged.open(pathText(copy)), DbResult::Ok);
        for (const Text& statement : statements) {
            EXPECT_EQ(search(damaged, statement), search(plain, statement)) << damage << "\n" << show(statement);
        }
    }
}

// The dictionary on a real vocabulary: the sample catalogue's own texts.
// Every word of its descriptions, headwords and regions (and a piece from
// inside each), searched in full text: the same count and first 80 ids on
// the sample with its index and on a copy without it.
TEST(ExactSearchSample, WordsOfTheSampleGiveThePlainStatementsHits)
{
    const fs::path sample = fs::path(VINALIS_PROGRAM_DIR) / "vinalis2008.cdb";
    if (!fs::exists(sample)) {
        GTEST_SKIP() << "the sample catalogue is not built";
    }
    const fs::path folder = uniqueDirectory("exact-sample");
    fs::copy_file(sample, folder / "indexed.cdb");
    fs::copy_file(sample, folder / "plain.cdb");
    ASSERT_TRUE(runSql(folder / "plain.cdb", "DROP TABLE Suche_Liste; DROP TABLE Suche_Mengen; DROP TABLE "
                                             "Suche_Verzeichnis; DROP TABLE Suche_Gueltig;"));
    Connection indexed;
    Connection plain;
    ASSERT_EQ(indexed.open(pathText(folder / "indexed.cdb")), DbResult::Ok);
    ASSERT_EQ(plain.open(pathText(folder / "plain.cdb")), DbResult::Ok);
    ASSERT_TRUE(ei::hasExactIndex(indexed.handle()));

    std::set<Text> terms;
    {
        Recordset rs;
        ASSERT_EQ(rs.open(&plain, u"SELECT Beschreibung, STICHWORT, Regio_Lang FROM vinalis", CursorType::Dynamic,
                          LockType::ReadOnly),
                  DbResult::Ok);
        for (; !rs.isEof(); rs.moveNext()) {
            Text description = rs.value(0).text;
            unscrambleText(description);
            for (const Text& text : {lowerCase(description), lowerCase(rs.value(1).text), rs.value(2).text}) {
                size_t start = 0;
                for (size_t i = 0; i <= text.size(); ++i) {
                    if (i == text.size() || ei::isSeparator(text[i])) {
                        if (i - start >= 4) {
                            terms.insert(text.substr(start, i - start));
                            terms.insert(text.substr(start + 1, 4)); // a piece from inside it
                        }
                        start = i + 1;
                    }
                }
            }
        }
    }
    ASSERT_GT(terms.size(), 200u);
    size_t checked = 0;
    for (const Text& term : terms) {
        if (checked++ % 3 != 0) {
            continue; // every third, to keep the test short
        }
        SearchSettings s;
        s.term = term;
        s.fullText = true;
        const Text statement = searchStatement(s, u"\n");
        const Hits expected = search(plain, statement);
        EXPECT_GT(expected.count, 0) << show(term);
        EXPECT_EQ(search(indexed, statement), expected) << show(term);
    }
    indexed.close();
    plain.close();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
