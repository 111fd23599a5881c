// tests/test_bookmark_kills.cpp: bookmarks survive the program being killed.
//
// The scenario runner plays a long loop of bookmark saves, replacements and
// deletions through the real search form and result browser, and is killed
// with SIGKILL at a random moment; this is repeated many times on the same
// catalogue. After every kill SQLite's integrity check must pass, every
// bookmark that the loop does not touch must be exactly as before, and the
// entry that the loop works on must have at most one bookmark, which is one
// whole version the loop wrote (description and note of the same step):
// none lost, none doubled, none half-written.
#include "support/catalog_fixture.h"
#include "support/raw_db.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How many kills, and the latest moment of a kill after the start.
constexpr int kKills = 40;
constexpr int kLatestKillMs = 1500;
// The loop must outlast the latest kill on any machine: 300 steps took
// under a second on a fast disk, so that late kills found it ended.
constexpr int kLoopSteps = 5000;

struct Row {
    long long entry;
    std::string description;
    std::string note;
    bool operator==(const Row& o) const
    {
        return std::tie(entry, description, note) == std::tie(o.entry, o.description, o.note);
    }
};

std::string column(sqlite3_stmt* stmt, int i)
{
    const auto* text = sqlite3_column_text(stmt, i);
    return text ? reinterpret_cast<const char*>(text) : "<null>";
}

// The bookmarks in key order, and the integrity check's answer.
std::vector<Row> bookmarks(const fs::path& path, std::string& integrity)
{
    std::vector<Row> rows;
    integrity = "cannot open";
    // Written to as well: a journal left behind by a killed run is rolled back.
    testing_support::RawDb db(path, testing_support::RawOpen::Existing);
    if (!db.isOpen()) {
        return rows;
    }
    bool first = true;
    db.eachRow("PRAGMA integrity_check", [&](sqlite3_stmt* stmt) {
        if (first)
            integrity = column(stmt, 0);
        first = false;
    });
    db.eachRow("SELECT id_vinalis, Beschreibung, Notiz FROM Lesezeichen ORDER BY Nr", [&](sqlite3_stmt* stmt) {
        rows.push_back({sqlite3_column_int64(stmt, 0), column(stmt, 1), column(stmt, 2)});
    });
    return rows;
}

void removeBookmarksExcept(const fs::path& path, const std::vector<Row>& keep)
{
    std::string sql = "DELETE FROM Lesezeichen WHERE id_vinalis NOT IN (0";
    for (const Row& r : keep)
        sql += "," + std::to_string(r.entry);
    sql += ")";
    testing_support::RawDb(path, testing_support::RawOpen::Existing).exec(sql);
}

// The loop: search the red wines, show the first, tick, save A, replace by
// B, delete, back to the form; kLoopSteps times.
std::string loopScenario()
{
    std::string s = "tap 1007\ntap 1015\n";
    for (int i = 0; i < kLoopSteps; ++i) {
        const std::string n = std::to_string(i);
        s += "tap 1011\ntree 1001 #0 #0\ntab 1002 2\ntap 1067\n";
        s += "type 1064 \"A" + n + " l'été\"\ntype 1065 \"Notiz " + n + "\"\ntap 1066\nanswer ok\n";
        s += "type 1064 \"B" + n + " Weiß\"\ntap 1066\nanswer ok\n";
        s += "tap 1067\nanswer yes\nok\n";
    }
    return s;
}

bool isLoopVersion(const Row& row)
{
    // "A<n> l'été" or "B<n> Weiß", with the note "Notiz <n>" of the same n.
    for (const char* prefix : {"A", "B"}) {
        const std::string tail = prefix[0] == 'A' ? " l'été" : " Weiß";
        if (row.description.rfind(prefix, 0) != 0 || row.description.size() <= tail.size() + 1 ||
            row.description.compare(row.description.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string n = row.description.substr(1, row.description.size() - 1 - tail.size());
        return row.note == "Notiz " + n;
    }
    return false;
}

TEST(BookmarkKills, EveryKillLeavesASoundFileWithOldOrNewBookmarks)
{
    const fs::path dir = testing_support::makeProgramDirectory("bookmark-kills", "results");
    const fs::path catalog = dir / "vinalis2008.cdb";
    const fs::path scenario = dir / "loop.scn";
    std::ofstream(scenario) << loopScenario();
    std::string integrity;
    const std::vector<Row> untouched = bookmarks(catalog, integrity);
    ASSERT_EQ(integrity, "ok");
    ASSERT_FALSE(untouched.empty());

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delay(10, kLatestKillMs);
    int killed = 0;
    int loopRowsSeen = 0;
    const std::string runner = VINALIS_SCENARIO_RUNNER;
    const std::string programDir = dir.string();
    for (int round = 0; round < kKills; ++round) {
        pid_t pid = 0;
        const char* argv[] = {runner.c_str(), "--program-dir", programDir.c_str(), scenario.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid, runner.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            ++killed;
        else
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the loop stopped on its own in round " << round;

        const std::vector<Row> rows = bookmarks(catalog, integrity);
        ASSERT_EQ(integrity, "ok") << "round " << round;
        std::vector<Row> others;
        std::vector<Row> loopRows;
        for (const Row& r : rows) {
            const bool known =
                std::any_of(untouched.begin(), untouched.end(), [&](const Row& u) { return u.entry == r.entry; });
            (known ? others : loopRows).push_back(r);
        }
        EXPECT_EQ(others, untouched) << "round " << round;
        ASSERT_LE(loopRows.size(), 1u) << "a bookmark doubled in round " << round;
        if (!loopRows.empty()) {
            ++loopRowsSeen;
            EXPECT_TRUE(isLoopVersion(loopRows[0]))
                << "round " << round << ": " << loopRows[0].description << " / " << loopRows[0].note;
        }
        // The next round starts with the loop's entry unbookmarked.
        removeBookmarksExcept(catalog, untouched);
    }
    EXPECT_GE(killed, kKills * 3 / 4) << "most rounds must end by the kill";
    std::cout << "[ bookmark kills ] " << killed << " kills survived, " << loopRowsSeen
              << " of them with the loop's bookmark present\n";
}

} // namespace
