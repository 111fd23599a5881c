// tests/test_recordset_reuse.cpp: the data-access layer's fast paths.
// A static cursor's record count is taken in the statement's own run while
// the current row and the next ones are kept: wherever the walk stands when
// it asks, it goes on over the same rows in the same order, also past the
// kept rows (where the statement runs again) and after moveFirst. Prepared
// statements are kept and used again, with compared integers bound as
// parameters: statements that differ in such a number still find their own
// rows, numbers elsewhere keep their meaning, and a kept statement neither
// outlives its connection nor holds a lock.
#include "platform/database/database.h"
#include "support/raw_db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Connection;
using platform::CursorType;
using platform::DbResult;
using platform::LockType;
using platform::Recordset;
using platform::Text;
using namespace testing_support;

namespace {

constexpr int kRows = 300; // more than the rows a count keeps (100)

class RecordCountTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        const fs::path file = uniqueDirectory("record-count") / "test.cdb";
        {
            RawDb db(file);
            db.exec("CREATE TABLE Werte (k INTEGER, s TEXT COLLATE german)");
            db.exec("BEGIN");
            for (int i = 0; i < kRows + 40; ++i) {
                // The last 40 rows do not match; the sort puts the rest in reverse key order.
                db.run("INSERT INTO Werte (k, s) VALUES (?1, ?2)",
                       {int64_t{i}, platform::fromUtf8((i < kRows ? "Wein " : "Bier ") + std::to_string(5000 - i))});
            }
            db.exec("COMMIT");
        }
        ASSERT_EQ(connection.open(platform::fromUtf8(file.string())), DbResult::Ok);
    }

    // The keys of the rows from the current one to the end.
    static std::vector<int> rest(Recordset& rs)
    {
        std::vector<int> keys;
        for (; !rs.isEof(); rs.moveNext())
            keys.push_back(rs.value(1).integer);
        return keys;
    }

    static constexpr const char16_t* kStatement = u"SELECT s, k FROM Werte WHERE s LIKE 'wein*' ORDER BY s";
    Connection connection;
};

// Counting after `moves` steps: the count is right, the walk goes on from
// the same row over the same rows as a walk that never counted, and
// moveFirst starts it over.
TEST_P(RecordCountTest, CountingKeepsTheWalk)
{
    const int moves = GetParam();
    Recordset plain;
    ASSERT_EQ(plain.open(&connection, kStatement, CursorType::Static, LockType::ReadOnly), DbResult::Ok);
    const std::vector<int> all = rest(plain);
    ASSERT_EQ(all.size(), static_cast<size_t>(kRows));

    Recordset rs;
    ASSERT_EQ(rs.open(&connection, kStatement, CursorType::Static, LockType::ReadOnly), DbResult::Ok);
    for (int i = 0; i < moves; ++i)
        rs.moveNext();
    EXPECT_EQ(rs.recordCount(), kRows);
    EXPECT_EQ(rs.recordCount(), kRows);
    EXPECT_EQ(rs.fieldCount(), 2);
    const std::vector<int> after = rest(rs);
    EXPECT_EQ(after, std::vector<int>(all.begin() + std::min(moves, kRows), all.end()));
    EXPECT_EQ(rs.stepResult(), DbResult::Ok);
    EXPECT_TRUE(rs.value(0).isNull()); // no current row at the end

    rs.moveFirst();
    EXPECT_EQ(rest(rs), all);
    EXPECT_EQ(rs.recordCount(), kRows);
}

// At the first row, at the last kept one and the first one after, deep in
// the rows, at the last row and past the end.
INSTANTIATE_TEST_SUITE_P(Positions, RecordCountTest, ::testing::Values(0, 1, 99, 100, 101, 250, 299, 300, 320));

// The first column of every row, integers as digits, null as "-".
std::vector<std::string> firstColumn(Connection& connection, const Text& statement)
{
    std::vector<std::string> rows;
    Recordset rs;
    EXPECT_EQ(rs.open(&connection, statement, CursorType::Static, LockType::ReadOnly), DbResult::Ok)
        << platform::toUtf8(statement);
    for (; !rs.isEof(); rs.moveNext()) {
        const platform::Value v = rs.value(0);
        rows.push_back(v.kind == platform::Value::Kind::Integer ? std::to_string(v.integer)
                       : v.kind == platform::Value::Kind::Text  ? platform::toUtf8(v.text)
                                                                : "-");
    }
    return rows;
}

class StatementReuseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = uniqueDirectory("statement-reuse");
        makeFile(dir / "a.cdb", 1);
        makeFile(dir / "b.cdb", 100);
        ASSERT_EQ(connection.open(platform::fromUtf8((dir / "a.cdb").string())), DbResult::Ok);
    }
    // Keys 1 to 9, each row's text "r" + (key + offset).
    static void makeFile(const fs::path& file, int offset)
    {
        RawDb db(file);
        db.exec("CREATE TABLE Werte (k INTEGER PRIMARY KEY, s TEXT, n INTEGER)");
        for (int i = 1; i <= 9; ++i)
            db.run("INSERT INTO Werte (k, s, n) VALUES (?1, ?2, ?1)",
                   {int64_t{i}, platform::fromUtf8("r" + std::to_string(i + offset))});
    }
    fs::path dir;
    Connection connection;
};

TEST_F(StatementReuseTest, NumbersKeepTheirMeaning)
{
    struct Case {
        const char16_t* statement;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // Statements that differ only in a compared number find their own rows.
        {u"SELECT s FROM Werte WHERE k = 3", {"r4"}},
        {u"SELECT s FROM Werte WHERE k = 7", {"r8"}},
        {u"SELECT s FROM Werte WHERE k=3", {"r4"}},
        {u"SELECT s FROM Werte WHERE k >= 8 ORDER BY k", {"r9", "r10"}},
        {u"SELECT s FROM Werte WHERE k <> 1 AND k < 3", {"r3"}},
        {u"SELECT s FROM Werte WHERE k = -3", {}},
        {u"SELECT s FROM Werte WHERE k = 3.0", {"r4"}},
        {u"SELECT s FROM Werte WHERE k = 12345678901234567890", {}},
        // A text column compared with a number, as with a literal.
        {u"SELECT k FROM Werte WHERE s = 5", {}},
        // Numbers that do not follow a comparison stay as written: a column
        // number, a limit, a list.
        {u"SELECT k, s FROM Werte ORDER BY 2 DESC LIMIT 2", {"8", "7"}}, // "r9", "r8"
        {u"SELECT k FROM Werte WHERE k IN (2, 4) ORDER BY 1", {"2", "4"}},
        {u"SELECT k FROM Werte WHERE k = 2 UNION SELECT 5 ORDER BY 1", {"2", "5"}},
        // Names and quoted texts with digits are no numbers.
        {u"SELECT s FROM Werte WHERE s = 'r5'", {"r5"}},
        {u"SELECT s FROM Werte WHERE k = 0x3", {"r4"}},
    };
    for (int round = 0; round < 2; ++round) { // the second round runs on kept statements
        for (const Case& c : cases)
            EXPECT_EQ(firstColumn(connection, c.statement), c.rows) << platform::toUtf8(c.statement);
    }
}

TEST_F(StatementReuseTest, WhereParametersAreRefusedTheNumberIsWrittenIn)
{
    Recordset rs;
    ASSERT_EQ(rs.open(&connection, u"CREATE VIEW Hoch AS SELECT k FROM Werte WHERE k > 7", CursorType::Static,
                      LockType::ReadOnly),
              DbResult::Ok);
    EXPECT_EQ(firstColumn(connection, u"SELECT k FROM Hoch ORDER BY k"), (std::vector<std::string>{"8", "9"}));
    EXPECT_EQ(rs.open(&connection, u"PRAGMA user_version = 7", CursorType::Static, LockType::ReadOnly), DbResult::Ok);
    EXPECT_EQ(firstColumn(connection, u"PRAGMA user_version"), std::vector<std::string>{"7"});
}

TEST_F(StatementReuseTest, AKeptStatementGoesWithItsConnection)
{
    EXPECT_EQ(firstColumn(connection, u"SELECT s FROM Werte WHERE k = 2"), std::vector<std::string>{"r3"});
    ASSERT_EQ(connection.open(platform::fromUtf8((dir / "b.cdb").string())), DbResult::Ok);
    EXPECT_EQ(firstColumn(connection, u"SELECT s FROM Werte WHERE k = 2"), std::vector<std::string>{"r102"});
    connection.close();
    Recordset rs;
    EXPECT_EQ(rs.open(&connection, u"SELECT s FROM Werte WHERE k = 2", CursorType::Static, LockType::ReadOnly),
              DbResult::Refused);
}

TEST_F(StatementReuseTest, AKeptStatementHoldsNoLock)
{
    {
        Recordset rs;
        ASSERT_EQ(rs.open(&connection, u"SELECT s FROM Werte WHERE k > 1", CursorType::Static, LockType::ReadOnly),
                  DbResult::Ok);
        ASSERT_FALSE(rs.isEof()); // the statement stands on a row, inside a read transaction
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "a.cdb").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE Werte SET n = 0; COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(other);
    EXPECT_EQ(firstColumn(connection, u"SELECT n FROM Werte WHERE k = 4"), std::vector<std::string>{"0"});
}

// The LIKE's search for a run looks at eight code units at a time for an
// ASCII first letter; a match must be found wherever it lies against those
// blocks, in either case, after letters outside ASCII, and where a letter
// outside ASCII folds to the ASCII one.
TEST_F(StatementReuseTest, LikeFindsRunsAcrossTheBlocks)
{
    struct Case {
        std::u16string text;
        const char16_t* pattern;
        bool matches;
    };
    std::vector<Case> cases;
    for (size_t at : {0, 1, 7, 8, 9, 15, 16, 17, 31}) {
        cases.push_back({std::u16string(at, u'x') + u"Kabinett trocken", u"*kabinett*", true});
        cases.push_back({std::u16string(at, u'ä') + u"kaBINETT", u"*kabinett", true});
        cases.push_back({std::u16string(at, u'x') + u"Kabinet", u"*kabinett*", false});
        cases.push_back({std::u16string(at, u'k') + u"abinett", u"*kabinett*", at > 0});
    }
    cases.push_back({u"xxxxxxxxxxxx\u212Aabinett", u"*kabinett*", true}); // Kelvin sign
    cases.push_back({u"xxxxxxxxxx\U0001F377 Rotwein", u"*rotwein*", true});
    cases.push_back({u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", u"*k*", false});
    cases.push_back({u"Weinbergsweinbergxyz", u"*wein*xyz", true});
    for (const Case& c : cases) {
        Text statement = u"SELECT 1 WHERE '" + Text(c.text.begin(), c.text.end()) + u"' LIKE '" + c.pattern + u"'";
        EXPECT_EQ(firstColumn(connection, statement).size(), c.matches ? 1u : 0u) << platform::toUtf8(statement);
    }
}

} // namespace
