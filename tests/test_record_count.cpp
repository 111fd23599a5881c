// tests/test_record_count.cpp: a static cursor's record count, taken in the
// statement's own run while the current row and the next ones are kept:
// wherever the walk stands when it asks, it goes on over the same rows in
// the same order, also past the kept rows (where the statement runs again)
// and after moveFirst.
#include "platform/database.h"
#include "temp_catalog.h"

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
        const fs::path file = makeTempDir("record-count") / "test.cdb";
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

} // namespace
