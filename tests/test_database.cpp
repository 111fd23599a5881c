// tests/test_database.cpp: the data-access layer over SQLite: opening only
// real database files, the catalogue dialect (the "*" LIKE, names, the german
// collation), literals that keep their code units, cursors and their record
// count, values, and telling a database fault from a refused statement.
#include "platform/database/database.h"
#include "support/raw_db.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

using platform::Connection;
using platform::CursorType;
using platform::DbResult;
using platform::LockType;
using platform::Recordset;
using platform::Text;
using platform::Value;
using namespace testing_support;

namespace {

// A fixture that gives each test its own small database file on disk and a Connection that starts
// out closed. SetUp fills the file through RawDb, which is gone before the test body runs, so the
// connection under test comes to a finished file. A test calls openConnection() first and then
// sends statements through column(), single() or run(), or works a Recordset directly where cursor
// state matters. Tests that need further tables or many rows write them with a RawDb of their own
// in an inner scope.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = uniqueDirectory("database");
        file = dir / "test.cdb";
        RawDb db(file);
        db.exec("CREATE TABLE Land (Land TEXT, Bezeichnung TEXT COLLATE german)");
        // UNIQUE on k gives the tests a constraint to violate. The column named plain has no
        // collation, so it shows the engine's default order beside the german one.
        db.exec("CREATE TABLE Werte (k INTEGER UNIQUE, s TEXT, plain TEXT)");
        // Seven names, and the count "7" is asserted in many tests, so adding a country here means
        // changing those. They are inserted unsorted, with a lower-case "italien" and two umlaut
        // initials, so that a correct order can only come from the collation.
        for (const char* name :
             {"Portugal", "Österreich", "Neuseeland", "Deutschland", "Ägypten", "italien", "Zypern"}) {
            // The one parameter is used twice: the name itself, and its first two characters as
            // the short key. substr counts characters, so "Österreich" gets the key "Ös" that
            // later tests look for.
            db.run("INSERT INTO Land VALUES (substr(?1, 1, 2), ?1)", {fromUtf8(name)});
        }
    }

    static Text fromUtf8(const char* text) { return platform::fromUtf8(text); }

    // Opens a statement and returns the first column of every row as text
    // (integers as digits, null as "<null>").
    std::vector<Text> column(const Text& statement, CursorType cursor = CursorType::Dynamic)
    {
        std::vector<Text> rows;
        Recordset rs;
        // EXPECT, not ASSERT: a function that returns a value cannot use the fatal form. A refused
        // statement leaves the recordset at its end, so the loop is skipped and an empty list
        // comes back beside the reported failure.
        EXPECT_EQ(rs.open(&connection, statement, cursor, LockType::Optimistic), DbResult::Ok)
            << platform::toUtf8(statement);
        for (; !rs.isEof(); rs.moveNext()) {
            // A decimal such as 2.5 already arrives as text, so these two kinds cover the numbers
            // as well; what is left is shown as null.
            const Value v = rs.value(0);
            rows.push_back(v.kind == Value::Kind::Text      ? v.text
                           : v.kind == Value::Kind::Integer ? platform::fromUtf8(std::to_string(v.integer))
                                                            : Text(u"<null>"));
        }
        return rows;
    }

    // Returns the first column of the first row; further rows are not looked at. With no row the
    // cursor stands at its end, where value() gives null, so a caller that must tell "no row" from
    // a value checks the kind.
    Value single(const Text& statement)
    {
        Recordset rs;
        EXPECT_EQ(rs.open(&connection, statement, CursorType::Dynamic, LockType::Optimistic), DbResult::Ok)
            << platform::toUtf8(statement);
        return rs.value(0);
    }

    // For statements where just the outcome counts. Writing statements are carried out inside
    // open(), so the recordset can go out of scope at once.
    DbResult run(const Text& statement)
    {
        Recordset rs;
        return rs.open(&connection, statement, CursorType::Dynamic, LockType::Optimistic);
    }

    // ASSERT_EQ needs this function to return void. On failure it leaves this helper, not the
    // calling test, which runs on with a closed connection.
    void openConnection() { ASSERT_EQ(connection.open(pathText(file)), DbResult::Ok); }

    fs::path dir;
    fs::path file;
    // Built closed and destroyed with the fixture object, which the test framework creates anew
    // for each test, so no transaction carries over from one test to the next.
    Connection connection;
};

// --- opening ----------------------------------------------------------------

TEST_F(DatabaseTest, OpensOnlyExistingDatabaseFiles)
{
    // The fixed seed makes the noise the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    // The length 16 takes in the terminating zero after the 15 visible characters, which is part
    // of SQLite's file signature. With 4080 filler bytes the file is 4096 bytes long: the
    // signature matches and nothing after it does, so a check of the signature alone would let it
    // through.
    std::string fakeHeader = std::string("SQLite format 3", 16) + std::string(4080, '\x5A');
    fs::create_directories(dir / "ordner.cdb");
    // SQLite itself takes a file of zero length for a new, empty database, so opening it without
    // complaint would be the engine's normal behaviour; here it has to count as a fault.
    writeBytes(dir / "leer.cdb", "");
    writeBytes(dir / "rauschen.cdb", noise);
    writeBytes(dir / "text.cdb", "Dies ist keine Datenbank.\n");
    writeBytes(dir / "kopf.cdb", fakeHeader);

    struct Case {
        const char* name;
        fs::path path;
    } cases[] = {
        {"missing file", dir / "fehlt.cdb"}, {"folder", dir / "ordner.cdb"},
        {"empty file", dir / "leer.cdb"},    {"random bytes", dir / "rauschen.cdb"},
        {"text file", dir / "text.cdb"},     {"database header, garbage after", dir / "kopf.cdb"},
        {"empty path", fs::path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection per case, so that the closed state checked below comes from this failed
        // open and not from an earlier one.
        Connection db;
        EXPECT_EQ(db.open(pathText(c.path)), DbResult::Fault);
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(db.handle(), nullptr);
        Recordset rs;
        // A statement on a closed connection is Refused, not Fault: the file was already reported
        // by open(), and the statement never reached a database.
        EXPECT_EQ(rs.open(&db, u"SELECT 1", CursorType::Dynamic, LockType::Optimistic), DbResult::Refused);
    }
    // Nothing was created where a file was missing.
    EXPECT_FALSE(fs::exists(dir / "fehlt.cdb"));
    // Still zero bytes: the failed open did not turn the empty file into a database by writing a
    // header.
    EXPECT_EQ(fs::file_size(dir / "leer.cdb"), 0u);

    Connection good;
    EXPECT_EQ(good.open(pathText(file)), DbResult::Ok);
    // Table names are found whatever their case: the table was created as "Land".
    EXPECT_TRUE(good.hasTable(u"LAND"));
    EXPECT_TRUE(good.hasTable(u"werte"));
    EXPECT_FALSE(good.hasTable(u"Rebsorten"));
}

TEST_F(DatabaseTest, OpenWhileOpenSwitchesFiles)
{
    const fs::path other = dir / "other.cdb";
    {
        RawDb db(other);
        // A table that exists in this file and not in the fixture's, so hasTable() reveals which
        // of the two the connection is reading.
        db.exec("CREATE TABLE Nur_Hier (x)");
    }
    openConnection();
    EXPECT_TRUE(connection.hasTable(u"Land"));
    // No close() in between: open() on an open connection lets go of the first file and takes the
    // new one.
    ASSERT_EQ(connection.open(pathText(other)), DbResult::Ok);
    EXPECT_FALSE(connection.hasTable(u"Land"));
    EXPECT_TRUE(connection.hasTable(u"Nur_Hier"));
    // A failed switch does not fall back to the file that was open before; the connection ends up
    // closed.
    EXPECT_EQ(connection.open(pathText(dir / "fehlt.cdb")), DbResult::Fault);
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(DatabaseTest, WriteProtectedFileOpensForReading)
{
    // The superuser may write despite mode 0444, so the INSERT below would succeed and the test
    // would say nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind the superuser";
    }
    ::chmod(file.c_str(), 0444);
    openConnection();
    EXPECT_EQ(column(u"SELECT count(*) FROM Land"), std::vector<Text>{u"7"});
    // A write to a read-only file is Refused: the database is intact, it just does not accept this
    // statement.
    EXPECT_EQ(run(u"INSERT INTO Werte (k) VALUES (1)"), DbResult::Refused);
    ::chmod(file.c_str(), 0644);
}

// --- the catalogue's LIKE -----------------------------------------------------

TEST_F(DatabaseTest, LikeTakesStarAsItsOnlyWildcardAndIgnoresCase)
{
    openConnection();
    struct Case {
        Text text;
        Text pattern;
        // 1 or 0, the integers SQLite uses for true and false.
        int expected;
    } cases[] = {
        {u"Österreich", u"Öster*", 1},
        {u"Österreich", u"*reich", 1},
        {u"Österreich", u"*terr*", 1},
        {u"Österreich", u"Österreich", 1},
        {u"Österreich", u"Öster", 0}, // no wildcard: the whole text must match
        {u"österreich", u"ÖSTERREICH", 1}, // case of umlauts ignored
        {u"ÖSTERREICH", u"*östEr*", 1},
        {u"Osterreich", u"Österreich", 0}, // an umlaut is not its base letter
        {u"STRASSE", u"stra*e", 1},
        {u"Straße", u"STRASSE", 0}, // simple case mapping: ß stays ß
        {u"ΑΘΗΝΑ", u"αθ*", 1},
        {u"\U00010400x", u"\U00010428*", 1}, // supplementary letters fold too
        {u"100%", u"100%", 1}, // % is a plain character
        {u"100 Liter", u"100%", 0},
        {u"a_c", u"a_c", 1}, // and so is _
        {u"abc", u"a_c", 0},
        {u"abc", u"a*", 1},
        {u"", u"*", 1},
        {u"", u"", 1},
        {u"a", u"", 0},
        {u"a", u"***a**", 1},
        {u"aXbYc", u"a*b*c", 1},
        {u"aXbY", u"a*b*c", 0},
        {u"abab", u"*ab", 1}, // the star must give back what it took
        {u"aaab", u"*aab", 1},
        {u"Wein", u"*weiß*", 0},
        {u"it's", u"*'s", 1},
        {Text(u"a\xD800"
              u"b"),
         u"a*b", 1}, // lone surrogates are characters of their own
        {Text(u"\xD800"), Text(u"\xD800"), 1},
        {Text(u"\xD800"), Text(u"\xDC00"), 0},
        {Text(u"x\xDC00\xD800y"), Text(u"*\xDC00\xD800*"), 1},
        {u"x\U0001F377y", u"*\U0001F377*", 1},
        {u"x\U0001F377", u"*\U0001F377", 1},
        {u"ab", u"ab*b", 0}, // start and end may not share a character
        {u"abb", u"ab*b", 1},
        {u"a", u"a*a", 0},
        {u"aXa", u"a*X*a", 1},
        {Text(u"a\xD83D"), Text(u"*\xD83D"), 1},
        // Half of a pair is not a character of the text.
        {u"\U0001F600", Text(u"*\xDE00"), 0},
        {u"\U0001F600", Text(u"\xD83D*"), 0},
        {u"a\U0001F377b", Text(u"*\xDF77*"), 0},
        // A first U+FEFF or U+FFFE of pattern or text is a character like
        // any other (not a byte-order mark).
        {Text(u"\uFEFFab"), Text(u"\uFEFF*"), 1},
        {Text(u"ab"), Text(u"\uFEFFab"), 0},
        {Text(u"\uFEFFab"), Text(u"ab"), 0},
        {Text(u"\uFFFEab"), Text(u"\uFFFEa*"), 1},
        {Text(u"\uFFFEab"), Text(u"*ab"), 1},
        {Text(u"ab"), Text(u"\uFFFE*"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.text) + " LIKE " + platform::toUtf8(c.pattern));
        // Both sides travel as literals inside the statement text, so a case also depends on
        // quoted() and the connection keeping odd code units intact on the way to the matcher.
        const Value v = single(u"SELECT " + quoted(c.text) + u" LIKE " + quoted(c.pattern));
        // Fatal, because the integer compared next means something just for a value of this kind.
        ASSERT_EQ(v.kind, Value::Kind::Integer);
        EXPECT_EQ(v.integer, c.expected);
    }
    // A null operand gives null, neither 1 nor 0, as in standard SQL.
    EXPECT_TRUE(single(u"SELECT NULL LIKE 'a*'").isNull());
    EXPECT_EQ(single(u"SELECT 'abc' NOT LIKE 'A*'").integer, 0);
    // A number is matched by its digits: 12345 is compared as the text "12345".
    EXPECT_EQ(single(u"SELECT 12345 LIKE '123*'").integer, 1);
    // ESCAPE makes the next character plain, the star included.
    EXPECT_EQ(single(u"SELECT 'a*' LIKE 'a\\*' ESCAPE '\\'").integer, 1);
    // The doubled backslash is C++ spelling; SQL sees a\*. The escaped star stands for itself, so
    // "ab" does not match, while an unescaped star stays a wildcard even when ESCAPE is given, as
    // the next line shows.
    EXPECT_EQ(single(u"SELECT 'ab' LIKE 'a\\*' ESCAPE '\\'").integer, 0);
    EXPECT_EQ(single(u"SELECT 'ab' LIKE 'a*' ESCAPE '\\'").integer, 1);
    EXPECT_EQ(single(u"SELECT 'a\\' LIKE 'a\\' ESCAPE '\\'").integer, 0); // escape with nothing after it
    // The escape has to be a single character; two make the statement fail rather than yield 0.
    EXPECT_EQ(run(u"SELECT 'ab' LIKE 'a*' ESCAPE 'xy'"), DbResult::Refused);
    // A pattern that changes from row to row.
    EXPECT_EQ(column(u"SELECT count(*) FROM Land WHERE Bezeichnung LIKE substr(Bezeichnung, 1, 2) || '*'"),
              std::vector<Text>{u"7"});
}

TEST_F(DatabaseTest, LikeFiltersRowsByPrefixAndContainedTerm)
{
    openConnection();
    EXPECT_EQ(column(u"SELECT Bezeichnung FROM Land WHERE Bezeichnung LIKE 'ö*' ORDER BY Bezeichnung"),
              (std::vector<Text>{u"Österreich"}));
    // The pattern asks for an e with an n somewhere after it, in either case. Portugal has no e
    // and Österreich no n, so those two drop out.
    EXPECT_EQ(column(u"SELECT Bezeichnung FROM Land WHERE Bezeichnung LIKE '*E*N*' ORDER BY Bezeichnung"),
              (std::vector<Text>{u"Ägypten", u"Deutschland", u"italien", u"Neuseeland", u"Zypern"}));
    // Under SQLite's own LIKE this would count 7 rows. Here the percent sign is plain, and no
    // country is named "%".
    EXPECT_EQ(column(u"SELECT count(*) FROM Land WHERE Bezeichnung LIKE '%'"), std::vector<Text>{u"0"});
}

// --- names, literals, collation ---------------------------------------------------

TEST_F(DatabaseTest, NamesIgnoreCaseAndMayStandInBracketsOrQualified)
{
    openConnection();
    const std::vector<Text> expected{u"Österreich"};
    // Land is the name of both the table and a column, so the statements also check that each use
    // resolves to the right one. Names ignore case, but the value 'Ös' is written exactly as
    // stored, since that column has no collation.
    for (const Text& statement : std::vector<Text>{
             u"select BEZEICHNUNG from LAND where LAND = 'Ös'",
             u"SELECT [Bezeichnung] FROM [Land] WHERE [land] = 'Ös'",
             u"Select land.bezeichnung From Land Where Land.LAND = 'Ös'",
             u"SELECT Land.[Bezeichnung] FROM Land WHERE (Land = 'Ös') AND (Bezeichnung LIKE '*reich')",
         }) {
        SCOPED_TRACE(platform::toUtf8(statement));
        EXPECT_EQ(column(statement), expected);
    }
}

TEST_F(DatabaseTest, LiteralsKeepTheirCodeUnits)
{
    openConnection();
    struct Case {
        const char* name;
        Text text;
    } cases[] = {
        {"lone high surrogate", Text(u"a\xD800"
                                     u"b")},
        {"lone low surrogate", Text(u"\xDC00")},
        {"reversed pair", Text(u"\xDC00\xD800")},
        {"surrogate pair", u"\U0001F377"},
        {"apostrophes", u"O'Brien's ''Wein''"},
        {"SQL inside", u"x'); DELETE FROM Land; --"},
        {"wildcards and marks", u"* ? ?1 :a @b % _ [x] \"y\""},
        {"empty", u""},
        {"umlauts and line break", u"Grüße\r\naus Österreich"},
        // The engine reads a UTF-16 text that starts with one of these as one
        // that carries a byte-order mark; the literal still keeps them.
        {"first unit U+FEFF", Text(u"\uFEFFÖl")},
        {"first unit U+FFFE", Text(u"\uFFFEÖl")},
        {"only U+FEFF", Text(u"\uFEFF")},
        {"U+FEFF twice", Text(u"\uFEFF\uFEFFx")},
        {"U+FFFE then U+FEFF", Text(u"\uFFFE\uFEFF")},
    };
    // Keys follow the order of the cases, and the check with k = 5 near the end relies on the
    // apostrophe text being the fifth. New cases belong after it.
    int key = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(u"INSERT INTO Werte (k, s) VALUES (" + platform::fromUtf8(std::to_string(key)) + u", " +
                      quoted(c.text) + u")"),
                  DbResult::Ok);
        // Read back by key first, so a damaged text shows up as a wrong value here. The lookup by
        // literal below could not tell damage on writing from damage on comparing.
        const Value back = single(u"SELECT s FROM Werte WHERE k = " + platform::fromUtf8(std::to_string(key)));
        ASSERT_EQ(back.kind, Value::Kind::Text); // '' is an empty text, not null
        EXPECT_EQ(back.text, c.text);
        // The same literal finds the row again.
        EXPECT_EQ(single(u"SELECT k FROM Werte WHERE s = " + quoted(c.text)).integer, key);
        ++key;
    }
    // The case that contains a DELETE was stored as text and not carried out: all seven countries
    // are still there.
    EXPECT_EQ(column(u"SELECT count(*) FROM Land"), std::vector<Text>{u"7"});
    // A literal that never closes is refused.
    EXPECT_EQ(run(u"SELECT * FROM Land WHERE Land = 'Ös"), DbResult::Refused);
    // Quotes inside names and comments start no literal.
    EXPECT_EQ(column(u"SELECT s AS \"it's\" FROM Werte WHERE k = 5 -- it's\n"),
              std::vector<Text>{u"O'Brien's ''Wein''"});
}

TEST_F(DatabaseTest, GermanCollationSortsUmlautsWithTheirBaseLetter)
{
    openConnection();
    // Ä sorts as A and so comes before D, Ö falls between N and P, and the lower-case "italien"
    // stands between D and N, so the collation ignores case as well.
    const std::vector<Text> expected{u"Ägypten",    u"Deutschland", u"italien", u"Neuseeland",
                                     u"Österreich", u"Portugal",    u"Zypern"};
    // The column is declared COLLATE german.
    EXPECT_EQ(column(u"SELECT Bezeichnung FROM Land ORDER BY Bezeichnung"), expected);
    // A plain column sorted with the collation named in the statement.
    ASSERT_EQ(run(u"INSERT INTO Werte (k, plain) SELECT rowid, Bezeichnung FROM Land"), DbResult::Ok);
    EXPECT_EQ(column(u"SELECT plain FROM Werte ORDER BY plain COLLATE german"), expected);
    // Without it the engine orders by code unit, Ä and Ö last.
    EXPECT_EQ(column(u"SELECT plain FROM Werte ORDER BY plain").back(), u"Österreich");
}

// A column declared COLLATE NOCASE sorts in German order on the program's
// connections, however the ORDER BY names it, while NOCASE itself (in WHERE,
// in an index) stays the engine's own.
TEST_F(DatabaseTest, OrderByOnANocaseColumnSortsInGermanOrder)
{
    {
        RawDb db(file);
        db.exec("CREATE TABLE Namen (n TEXT COLLATE NOCASE, b TEXT)");
        // Both columns hold the same names. n carries NOCASE and should sort in German order; b
        // has no collation and serves as the control.
        db.exec("INSERT INTO Namen SELECT Bezeichnung, Bezeichnung FROM Land");
    }
    openConnection();
    const std::vector<Text> german{u"Ägypten",    u"Deutschland", u"italien", u"Neuseeland",
                                   u"Österreich", u"Portugal",    u"Zypern"};
    // Plain reversal is the right expectation for DESC because no two names compare equal.
    std::vector<Text> reversed(german.rbegin(), german.rend());
    // In the case with length(n) > 20 the first sort term is 0 for every row, since the longest
    // name has 11 letters. The order then rests on n in second place, which must be treated like a
    // lone term.
    const struct {
        const char16_t* statement;
        std::vector<Text> expected;
    } cases[] = {
        {u"SELECT n FROM Namen ORDER BY n", german},
        {u"select n from namen order by N", german},
        {u"SELECT n FROM Namen ORDER BY [n]", german},
        {u"SELECT n FROM Namen ORDER BY Namen.n", german},
        {u"SELECT Namen.n FROM Namen ORDER BY main.Namen.n ASC", german},
        {u"SELECT n FROM Namen ORDER BY n DESC", reversed},
        {u"SELECT n FROM Namen WHERE n LIKE '*' ORDER BY n NULLS FIRST LIMIT 7", german},
        {u"SELECT n FROM Namen ORDER BY length(n) > 20, n", german},
        {u"SELECT b FROM Namen ORDER BY b COLLATE NOCASE", german},
        {u"SELECT n AS x FROM Namen ORDER BY x", german}, // an alias: the engine's order of the column
        {u"SELECT n FROM (SELECT n FROM Namen ORDER BY n) ORDER BY n", german},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.statement));
        EXPECT_EQ(column(c.statement), c.expected);
    }
    // A plain column keeps the engine's order, and NOCASE compares as the
    // engine's own: ASCII letters only.
    EXPECT_EQ(column(u"SELECT b FROM Namen ORDER BY b").back(), u"Österreich");
    EXPECT_EQ(column(u"SELECT count(*) FROM Namen WHERE n = 'ITALIEN'"), std::vector<Text>{u"1"});
    // NOCASE folds ASCII letters alone, so 'österreich' does not equal "Österreich". The
    // catalogue's LIKE does fold umlauts; the two must not be mixed up.
    EXPECT_EQ(column(u"SELECT count(*) FROM Namen WHERE n = 'österreich'"), std::vector<Text>{u"0"});
}

// --- statements and cursors -------------------------------------------------------

TEST_F(DatabaseTest, StatementsWithoutRowsRunInOpen)
{
    openConnection();
    Recordset rs;
    ASSERT_EQ(
        rs.open(&connection, u"INSERT INTO Werte (k, s) VALUES (1, 'eins')", CursorType::Dynamic, LockType::Optimistic),
        DbResult::Ok);
    // The insert is complete once open() returns. With no result columns the recordset is at its
    // end from the start.
    EXPECT_TRUE(rs.isEof());
    EXPECT_EQ(rs.fieldCount(), 0);
    rs.moveFirst(); // must not run the insert again
    rs.moveNext();
    rs.close();
    EXPECT_EQ(column(u"SELECT count(*) FROM Werte"), std::vector<Text>{u"1"});

    // Each run() uses its own recordset, yet the four statements form one transaction, because a
    // transaction belongs to the connection.
    ASSERT_EQ(run(u"BEGIN"), DbResult::Ok);
    ASSERT_EQ(run(u"DELETE FROM Werte"), DbResult::Ok);
    ASSERT_EQ(run(u"INSERT INTO Werte (k) VALUES (2)"), DbResult::Ok);
    ASSERT_EQ(run(u"ROLLBACK"), DbResult::Ok);
    // The rollback brought back the deleted row and removed the one with k = 2, whose null text
    // would otherwise show up here.
    EXPECT_EQ(column(u"SELECT s FROM Werte"), std::vector<Text>{u"eins"});
}

TEST_F(DatabaseTest, StaticCursorCountsRowsAndKeepsItsPlace)
{
    {
        RawDb db(file);
        // One transaction around the inserts, so SQLite does not have to commit 500 times.
        db.exec("BEGIN");
        for (int i = 0; i < 500; ++i) {
            // Even i gives "Weiß ", odd gives "Rot ". The 250 even values yield Weiß 1000 to Weiß
            // 1498 in steps of 2; with four digits throughout, text order equals number order, so
            // the first row in descending order is Weiß 1498.
            db.run("INSERT INTO Werte (k, s) VALUES (?1, ?2)",
                   {int64_t{i}, platform::fromUtf8((i % 2 ? "Rot " : "Weiß ") + std::to_string(1000 + i))});
        }
        db.exec("COMMIT");
    }
    openConnection();
    Recordset rs;
    ASSERT_EQ(rs.open(&connection, u"SELECT s, k FROM Werte WHERE s LIKE 'weiß*' ORDER BY s DESC", CursorType::Static,
                      LockType::ReadOnly),
              DbResult::Ok);
    EXPECT_EQ(rs.value(0).text, u"Weiß 1498");
    rs.moveNext();
    rs.moveNext();
    // Counted from the third row on purpose: the count covers the whole result, not the rows still
    // ahead.
    EXPECT_EQ(rs.recordCount(), 250);
    EXPECT_EQ(rs.value(0).text, u"Weiß 1494"); // counting did not move the cursor
    rs.moveNext();
    EXPECT_EQ(rs.value(0).text, u"Weiß 1492");
    EXPECT_EQ(rs.recordCount(), 250);
    // On a statement that returns rows moveFirst() goes back to the start, unlike on an INSERT
    // without rows, where it must do nothing.
    rs.moveFirst();
    EXPECT_EQ(rs.value(0).text, u"Weiß 1498");
    int rows = 0;
    for (; !rs.isEof(); rs.moveNext()) {
        ++rows;
    }
    EXPECT_EQ(rows, 250);
    // isEof() alone does not say why the rows ended; Ok here means the end was reached without an
    // error.
    EXPECT_EQ(rs.stepResult(), DbResult::Ok);

    // The same recordset is opened again without close(). An empty result counts as 0, which
    // differs from -1, the answer when there is no count.
    ASSERT_EQ(rs.open(&connection, u"SELECT s FROM Werte WHERE s LIKE 'Rosé*'", CursorType::Static, LockType::ReadOnly),
              DbResult::Ok);
    EXPECT_TRUE(rs.isEof());
    EXPECT_EQ(rs.recordCount(), 0);

    // A statement that count(*) cannot wrap is counted by stepping a copy.
    ASSERT_EQ(rs.open(&connection, u"PRAGMA table_info(Werte)", CursorType::Static, LockType::ReadOnly), DbResult::Ok);
    // table_info gives one row per column of the table: k, s and plain.
    EXPECT_EQ(rs.recordCount(), 3);

    // A dynamic cursor has no count.
    ASSERT_EQ(rs.open(&connection, u"SELECT s FROM Werte", CursorType::Dynamic, LockType::Optimistic), DbResult::Ok);
    EXPECT_EQ(rs.recordCount(), -1);
}

TEST_F(DatabaseTest, CountingNeverRunsAWritingStatementTwice)
{
    openConnection();
    Recordset rs;
    // RETURNING makes an INSERT deliver a row, so it looks like a query to a static cursor.
    // Counting it by running a copy would insert again.
    ASSERT_EQ(
        rs.open(&connection, u"INSERT INTO Werte (k) VALUES (7) RETURNING k", CursorType::Static, LockType::ReadOnly),
        DbResult::Ok);
    EXPECT_EQ(rs.value(0).integer, 7);
    // -1 even though the cursor is static: no count is better than a second write.
    EXPECT_EQ(rs.recordCount(), -1);
    rs.close();
    EXPECT_EQ(column(u"SELECT count(*) FROM Werte"), std::vector<Text>{u"1"});
}

TEST_F(DatabaseTest, ValuesComeAsTextIntegerOrNull)
{
    openConnection();
    Recordset rs;
    // The whole numbers sit on both edges of the 32-bit range and one step beyond each, where the
    // kind changes from integer to text.
    ASSERT_EQ(rs.open(&connection,
                      u"SELECT 'Text', 0, -5, 2147483647, -2147483648, 2147483648, -2147483649, 2.5, NULL, "
                      u"X'41004200'",
                      CursorType::Dynamic, LockType::Optimistic),
              DbResult::Ok);
    // Fatal, since the checks below address columns by position.
    ASSERT_EQ(rs.fieldCount(), 10);
    auto integer = [&](int position) {
        const Value v = rs.value(position);
        EXPECT_EQ(v.kind, Value::Kind::Integer) << position;
        return v.integer;
    };
    auto text = [&](int position) {
        const Value v = rs.value(position);
        EXPECT_EQ(v.kind, Value::Kind::Text) << position;
        return v.text;
    };
    EXPECT_EQ(text(0), u"Text");
    EXPECT_EQ(integer(1), 0);
    EXPECT_EQ(integer(2), -5);
    EXPECT_EQ(integer(3), 2147483647);
    EXPECT_EQ(integer(4), INT32_MIN);
    EXPECT_EQ(text(5), u"2147483648"); // beyond 32 bits: the digits
    EXPECT_EQ(text(6), u"-2147483649");
    EXPECT_EQ(text(7), u"2.5");
    EXPECT_TRUE(rs.value(8).isNull());
    // The four bytes 41 00 42 00 are taken in pairs, low byte first, giving the units 0x0041 and
    // 0x0042.
    EXPECT_EQ(text(9), u"AB"); // a blob is read as UTF-16 text
    // Columns run from 0 to 9; a position on either side of that gives null instead of an error.
    EXPECT_TRUE(rs.value(10).isNull());
    EXPECT_TRUE(rs.value(-1).isNull());
    rs.moveNext();
    EXPECT_TRUE(rs.isEof());
    EXPECT_TRUE(rs.value(0).isNull());
}

// --- refusals and faults ------------------------------------------------------------

TEST_F(DatabaseTest, RefusedStatementsLeaveTheDatabaseAsItWas)
{
    openConnection();
    // Puts k = 1 in place, so the same insert in the constraint case breaks UNIQUE.
    ASSERT_EQ(run(u"INSERT INTO Werte (k) VALUES (1)"), DbResult::Ok);
    struct Case {
        const char* name;
        Text statement;
    } cases[] = {
        {"empty statement", u""},
        {"only blanks", u"   "},
        {"syntax error", u"SELEKT * FROM Land"},
        {"no such table", u"SELECT * FROM Laender"},
        {"no such column", u"SELECT Hauptstadt FROM Land"},
        {"constraint", u"INSERT INTO Werte (k) VALUES (1)"},
        {"second statement", u"DELETE FROM Land; DELETE FROM Werte"},
        {"unclosed literal", u"DELETE FROM Land WHERE Land = 'Ös"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        EXPECT_EQ(rs.open(&connection, c.statement, CursorType::Dynamic, LockType::Optimistic), DbResult::Refused);
        EXPECT_FALSE(rs.isOpen());
        EXPECT_TRUE(rs.isEof());
        // The outcome of open() can still be asked for afterwards, even though the recordset is
        // closed.
        EXPECT_EQ(rs.openResult(), DbResult::Refused);
    }
    // Seven rows show that a text with two statements is refused as a whole: its first DELETE did
    // not run either.
    EXPECT_EQ(column(u"SELECT count(*) FROM Land"), std::vector<Text>{u"7"});
    EXPECT_EQ(column(u"SELECT count(*) FROM Werte"), std::vector<Text>{u"1"});
    Recordset unbound;
    EXPECT_EQ(unbound.open(nullptr, u"SELECT 1", CursorType::Dynamic, LockType::Optimistic), DbResult::Refused);
}

TEST_F(DatabaseTest, CorruptOrTruncatedFileIsAFault)
{
    {
        RawDb db(file);
        db.exec("CREATE TABLE Gross (k INTEGER, s TEXT)");
        db.exec("BEGIN");
        // At least 400,000 bytes of text, so this table makes up by far the largest part of the
        // file and halving the file is bound to cut into it.
        for (int i = 0; i < 2000; ++i) {
            db.run("INSERT INTO Gross VALUES (?1, ?2)", {int64_t{i}, Text(200, u'x')});
        }
        db.exec("COMMIT");
    }
    const fs::path corrupt = dir / "corrupt.cdb";
    fs::copy_file(file, corrupt);
    corruptTable(corrupt, "Land");

    Connection db;
    ASSERT_EQ(db.open(pathText(corrupt)), DbResult::Ok); // the schema is still readable
    Recordset rs;
    // The fault already appears in open(), because open() fetches the first row.
    EXPECT_EQ(rs.open(&db, u"SELECT Bezeichnung FROM Land", CursorType::Dynamic, LockType::Optimistic),
              DbResult::Fault);
    EXPECT_EQ(rs.openResult(), DbResult::Fault);
    // A syntax error on the same damaged file is still Refused, and the intact table below still
    // reads: the result describes the single statement, and an earlier fault does not stick.
    EXPECT_EQ(rs.open(&db, u"SELECT FROM Land", CursorType::Dynamic, LockType::Optimistic), DbResult::Refused);
    EXPECT_EQ(rs.open(&db, u"SELECT count(*) FROM Gross", CursorType::Dynamic, LockType::Optimistic), DbResult::Ok);

    // A file cut short: the big table's later pages are missing.
    const fs::path truncated = dir / "truncated.cdb";
    fs::copy_file(file, truncated);
    fs::resize_file(truncated, fs::file_size(file) / 2);
    // The engine may notice on opening or only on reading the missing pages;
    // either way it is a fault.
    Connection cut;
    DbResult result = cut.open(pathText(truncated));
    if (result == DbResult::Ok) {
        result = rs.open(&cut, u"SELECT k, s FROM Gross", CursorType::Dynamic, LockType::Optimistic);
        // The body is empty because the walk itself is the point: the fault may wait at any row
        // whose page is gone.
        for (; result == DbResult::Ok && !rs.isEof(); rs.moveNext()) {
        }
        if (result == DbResult::Ok) {
            // A failed step ends the rows just as a normal end does, so the reason has to be asked
            // for here.
            result = rs.stepResult();
        }
    }
    EXPECT_EQ(result, DbResult::Fault);
}

TEST_F(DatabaseTest, LockedDatabaseRefusesInsteadOfHanging)
{
    openConnection();
    RawDb other(file);
    // EXCLUSIVE takes the lock at once rather than at the first write, so the next statement is
    // sure to meet it.
    other.exec("BEGIN EXCLUSIVE");
    EXPECT_EQ(run(u"INSERT INTO Werte (k) VALUES (1)"), DbResult::Refused);
    other.exec("ROLLBACK");
    // The connection is usable again as soon as the lock is gone. As k is UNIQUE, success also
    // proves that the refused attempt left no row behind.
    EXPECT_EQ(run(u"INSERT INTO Werte (k) VALUES (1)"), DbResult::Ok);
}

} // namespace
