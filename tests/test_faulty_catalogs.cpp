// tests/test_faulty_catalogs.cpp: the program against faulty catalogues.
//
// Every scenario of tests/fault-scenarios/ is played against the real
// screens with a catalogue that is made faulty, either before the program
// starts or between two actions (on the scenario's first "wait", by a timer
// that the test sets before the program starts). Its directives:
//   #! fault: NAME      one of the faults of kFaults below
//   #! when: start | between
//   #! catalogue: NAME  the sound catalogue it starts from (default results)
//   #! saves: yes       the scenario saves a bookmark successfully
// The transcript must match NAME.expected beside the scenario (written with
// VINALIS_UPDATE_EXPECTED=1, as for tests/scenarios/), the run must end with
// status 0 (every expect held; a crash would end the test program), and the
// catalogue file must be byte for byte what the fault left, unless the
// scenario saves (then SQLite's integrity check must pass on it).
#include "platform/dialog.h"
#include "support/catalog_fixture.h"
#include "support/raw_db.h"
#include "support/scenario_support.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const fs::path kScenarioDir = fs::path(VINALIS_SCENARIO_DIR).parent_path() / "fault-scenarios";

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites the file in place (same inode), as a copy over it does: a
// connection that is open on it then reads the new bytes.
void overwrite(const fs::path& path, const std::string& bytes)
{
    writeFile(path, bytes);
}

std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Runs SQL on a database file (made if missing) with the plain SQLite API (no dialect: the
// statements here touch no sorted column).
void runSql(const fs::path& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The column names of the entry table, in their order.
std::vector<std::string> entryColumns(const fs::path& path)
{
    std::vector<std::string> names;
    RawDb(path, RawOpen::ReadOnly).eachRow("PRAGMA table_info(vinalis)", [&](sqlite3_stmt* stmt) {
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    });
    return names;
}

// The answer of PRAGMA integrity_check ("ok" for a sound file).
std::string integrityCheck(const fs::path& path)
{
    std::string answer = "cannot open";
    bool first = true;
    RawDb(path, RawOpen::ReadOnly).eachRow("PRAGMA integrity_check", [&](sqlite3_stmt* stmt) {
        if (first)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        first = false;
    });
    return answer;
}

// A copy of the file changed by the statement that sql() gives for it; the
// copy's bytes then replace the catalogue (SQL on a copy, so that a connection open on the
// catalogue sees one change of the file, not a series).
void rewriteWithSql(const fs::path& path, const std::function<std::string(const fs::path&)>& sql)
{
    const fs::path copy = path.string() + ".work";
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    runSql(copy, sql(copy));
    overwrite(path, readBytes(copy));
    fs::remove(copy);
}

// A process that holds a write transaction on the catalogue until it is
// ended (its stdin closes or it is killed): IMMEDIATE still lets readers
// in, EXCLUSIVE (a writer in its commit) keeps them out as well.
struct LockHolder {
    pid_t pid = -1;
    void start(const fs::path& path, const char* begin = "BEGIN IMMEDIATE")
    {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            const bool locked = sqlite3_exec(db, (std::string(begin) + "; DELETE FROM Lesezeichen;").c_str(), nullptr,
                                             nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'L' : 'F';
            (void)!::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        ASSERT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(answer, 'L') << "the helper could not lock the catalogue";
    }
    ~LockHolder()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

struct Fault {
    const char* name;
    std::function<void(const fs::path& catalog)> apply;
};

std::unique_ptr<LockHolder> gLock;

const std::vector<Fault>& faults()
{
    static const std::vector<Fault> table = {
        {"missing", [](const fs::path& c) { fs::remove(c); }},
        {"folder",
         [](const fs::path& c) {
             fs::remove(c);
             fs::create_directory(c);
         }},
        {"empty", [](const fs::path& c) { overwrite(c, ""); }},
        {"random", [](const fs::path& c) { overwrite(c, randomBytes(64 * 1024, 8)); }},
        // The header and the schema survive, the tables' pages do not.
        {"truncated",
         [](const fs::path& c) {
             const std::string bytes = readBytes(c);
             overwrite(c, bytes.substr(0, std::min<size_t>(bytes.size() / 2, 3 * 4096)));
         }},
        {"no-tables",
         [](const fs::path& c) {
             const fs::path other = c.string() + ".other";
             runSql(other, "CREATE TABLE notizen (x TEXT); INSERT INTO notizen VALUES ('kein Katalog');");
             overwrite(c, readBytes(other));
             fs::remove(other);
         }},
        {"few-columns",
         [](const fs::path& c) {
             rewriteWithSql(c, [](const fs::path& copy) {
                 const auto names = entryColumns(copy);
                 std::string list;
                 for (size_t i = 0; i < 20 && i < names.size(); ++i)
                     list += (i ? ", \"" : "\"") + names[i] + "\"";
                 return "ALTER TABLE vinalis RENAME TO alt; CREATE TABLE vinalis AS SELECT " + list +
                        " FROM alt; DROP TABLE alt;";
             });
         }},
        // Every integer column holds a text, every text column an integer.
        {"wrong-types",
         [](const fs::path& c) {
             rewriteWithSql(c, [](const fs::path& copy) {
                 std::string sql;
                 for (const char* table : {"vinalis", "Lesezeichen", "Rebsorten", "Land", "Region"}) {
                     sqlite3* db = nullptr;
                     sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
                     sqlite3_stmt* stmt = nullptr;
                     sqlite3_prepare_v2(db, ("PRAGMA table_info(" + std::string(table) + ")").c_str(), -1, &stmt,
                                        nullptr);
                     std::string sets;
                     while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                         const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                         const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                         if (sqlite3_column_int(stmt, 5) != 0)
                             continue; // the key stays: a rowid takes only integers
                         sets += (sets.empty() ? "" : ", ") + ("\"" + name + "\" = ") +
                                 (type.find("INT") != std::string::npos ? "'x' || \"" + name + "\""
                                                                        : "length(\"" + name + "\") * 7");
                     }
                     sqlite3_finalize(stmt);
                     sqlite3_close(db);
                     if (!sets.empty())
                         sql += "UPDATE \"" + std::string(table) + "\" SET " + sets + ";";
                 }
                 return sql;
             });
         }},
        {"big-description",
         [](const fs::path& c) {
             rewriteWithSql(c, [](const fs::path& copy) {
                 const auto names = entryColumns(copy);
                 return "UPDATE vinalis SET \"" + names.at(2) + "\" = replace(hex(zeroblob(524288)), '0', 'b');";
             });
         }},
        {"read-only",
         [](const fs::path& c) {
             fs::permissions(c, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"locked",
         [](const fs::path& c) {
             gLock = std::make_unique<LockHolder>();
             gLock->start(c);
         }},
        {"exclusive",
         [](const fs::path& c) {
             gLock = std::make_unique<LockHolder>();
             gLock->start(c, "BEGIN EXCLUSIVE");
         }},
    };
    return table;
}

// What the timer of a "between" case does, and the file it does it to.
std::function<void()> gSwap;

void swapTimer(platform::Window*, platform::Message, uintptr_t id, uint32_t)
{
    platform::killTimer(nullptr, id);
    if (gSwap) {
        auto swap = std::move(gSwap);
        gSwap = nullptr;
        swap();
    }
}

// The program, with the timer of a "between" case set first.
int runProgramWithSwap()
{
    if (gSwap)
        platform::setTimer(nullptr, 0xFA17, 1, swapTimer);
    return runProgram();
}

class FaultyCatalogue : public testing::TestWithParam<std::string> {};

TEST_P(FaultyCatalogue, NoCrashNoHangFileUnchanged)
{
    const std::string name = GetParam();
    const std::string scenario = readBytes(kScenarioDir / (name + ".scn"));
    const std::string faultName = directiveWord(scenario, "fault", "");
    const bool atStart = directiveWord(scenario, "when", "start") == "start";
    const auto& table = faults();
    const auto fault = std::find_if(table.begin(), table.end(), [&](const Fault& f) { return faultName == f.name; });
    ASSERT_NE(fault, table.end()) << "unknown fault " << faultName;

    const fs::path programDir =
        testing_support::makeProgramDirectory("fault-" + name, directiveWord(scenario, "catalogue", "results"));
    const fs::path catalog = programDir / "vinalis2008.cdb";
    if (faultName == "read-only" && ::geteuid() == 0)
        GTEST_SKIP() << "as root a write-protected file can still be written";
    std::string left; // the file as the fault leaves it
    auto applyFault = [&] {
        fault->apply(catalog);
        left = fs::is_regular_file(catalog) ? readBytes(catalog) : std::string();
    };
    if (atStart)
        applyFault();
    else
        gSwap = applyFault;

    const Played played = playScenario(name, scenario, programDir, runProgramWithSwap);
    gSwap = nullptr;
    gLock.reset();

    const fs::path expectedPath = kScenarioDir / (name + ".expected");
    if (updateExpected(expectedPath, played.transcript))
        return;
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.transcript, readBytes(expectedPath)) << "scenario " << name;
    EXPECT_FALSE(left.empty() && fs::is_regular_file(catalog) && fs::file_size(catalog) > 0)
        << "the program made a catalogue";
    if (directiveWord(scenario, "saves", "no") == "yes")
        EXPECT_EQ(integrityCheck(catalog), "ok");
    else if (fs::is_regular_file(catalog))
        EXPECT_TRUE(readBytes(catalog) == left) << "the catalogue file changed";
    else
        EXPECT_TRUE(left.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyCatalogue, testing::ValuesIn(scenarioNames(kScenarioDir)), CaseName());

} // namespace
