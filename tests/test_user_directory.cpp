// tests/test_user_directory.cpp: the program directory of a user of a
// system-wide installation: the first start, later starts, a new catalogue
// installed with the user's bookmarks carried over, an upgrade that fails
// without loss, and a writable folder left exactly as it is. The tests run
// as root as often as not, so "not writable" is the request's predicate
// rather than file modes.
#include "app/modules.h"
#include "platform/qt/user_directory.h"
#include "platform/script/scenario.h"
#include "support/catalog_fixture.h"
#include "support/scenario_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ProgramDirectoryRequest;
using testing_support::readBytes;
using testing_support::runProgram;

// The rows of a query, each row's columns joined by '|' (NULL as "<null>").
std::vector<std::string> rows(const fs::path& database, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"<cannot open>"};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        out.push_back(std::string("<error: ") + sqlite3_errmsg(db) + ">");
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
            out.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

ino_t inodeOf(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

const std::vector<std::string> kUserBookmarks = {
    "1|1|Mein Riesling für Gäste|Zum Spargel",
    "7|4|<null>|<null>",
};

// An installation (the executable's folder, read-only for the user unless a
// test says otherwise) and a user's data home.
class UserDirectory : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        installed = testing_support::makeProgramDirectory("userdir-installed-" + name, "tiny");
        dataHome = testing_support::freshDirectory("userdir-home-" + name);
        request.installedDirectory = installed;
        request.dataHome = dataHome;
        request.writable = [this](const fs::path& path) {
            const std::string text = path.string();
            return text.rfind(installed.string(), 0) != 0 || installedWritable;
        };
    }

    platform::ProgramDirectory start()
    {
        report.str("");
        return platform::chooseProgramDirectory(request, report);
    }

    fs::path privateDir() const { return dataHome / "vinalis"; }
    fs::path copy() const { return privateDir() / "vinalis2008.cdb"; }

    void addUserBookmarks()
    {
        ASSERT_TRUE(testing_support::runSql(copy(), "INSERT INTO Lesezeichen VALUES (1, 1, 'Mein Riesling für Gäste', "
                                            "'Zum Spargel'); INSERT INTO Lesezeichen VALUES (7, 4, NULL, NULL);"));
        ASSERT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    }

    // Installs another catalogue (a new release), built from a test source.
    void installCatalogue(const std::string& source)
    {
        const fs::path built = installed.parent_path() / (installed.filename().string() + "-new.cdb");
        ASSERT_TRUE(testing_support::buildCatalog(source, built));
        fs::rename(built, installed / "vinalis2008.cdb");
    }

    fs::path installed;
    fs::path dataHome;
    bool installedWritable = false;
    ProgramDirectoryRequest request;
    std::ostringstream report;
};

TEST_F(UserDirectory, WritableFolderRunsInPlaceAndNothingIsMade)
{
    // Whether the program runs in place depends on the folder and on the
    // catalogue in it; a folder without a catalogue runs in place too (the
    // program then reports the missing catalogue, as it always has).
    struct Case {
        const char* what;
        bool folderWritable;
        bool catalogueWritable;
        bool catalogue;
        bool inPlace;
    };
    const Case cases[] = {
        {"folder and catalogue writable", true, true, true, true},
        {"writable folder without catalogue", true, true, false, true},
        {"read-only catalogue in a writable folder", true, false, true, false},
        {"writable catalogue in a read-only folder", false, true, true, false},
        {"read-only installation", false, false, true, false},
    };
    const std::string original = readBytes(installed / "vinalis2008.cdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(privateDir());
        if (c.catalogue && !fs::exists(installed / "vinalis2008.cdb"))
            std::ofstream(installed / "vinalis2008.cdb", std::ios::binary) << original;
        if (!c.catalogue)
            fs::remove(installed / "vinalis2008.cdb");
        const fs::path catalogue = installed / "vinalis2008.cdb";
        request.writable = [&](const fs::path& path) {
            if (path == catalogue)
                return c.catalogueWritable;
            return path == installed ? c.folderWritable : true;
        };
        const std::set<std::string> before = namesIn(installed);
        const platform::ProgramDirectory chosen = start();
        EXPECT_EQ(chosen.isPrivate, !c.inPlace);
        EXPECT_EQ(chosen.directory, c.inPlace ? installed : privateDir());
        EXPECT_EQ(fs::exists(privateDir()), !c.inPlace);
        // The installation is never changed.
        EXPECT_EQ(namesIn(installed), before);
        if (c.catalogue) {
            EXPECT_EQ(readBytes(catalogue), original);
        }
        EXPECT_EQ(report.str(), "");
    }
}

TEST_F(UserDirectory, FirstStartMakesAPrivateDirectoryWithCopyAndGuideLink)
{
    const platform::ProgramDirectory chosen = start();
    EXPECT_TRUE(chosen.isPrivate);
    EXPECT_EQ(chosen.directory, privateDir());
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(readBytes(copy()), readBytes(installed / "vinalis2008.cdb"));
    EXPECT_EQ(fs::status(privateDir()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The guide is the installed one, through a link.
    ASSERT_TRUE(fs::is_symlink(privateDir() / "ratgeber"));
    EXPECT_EQ(fs::read_symlink(privateDir() / "ratgeber"), installed / "ratgeber");
    EXPECT_EQ(readBytes(privateDir() / "ratgeber" / "menu.htm"), readBytes(installed / "ratgeber" / "menu.htm"));
    // Nothing half-made is left behind.
    EXPECT_EQ(namesIn(privateDir()), (std::set<std::string>{".sperre", "ratgeber", "vinalis2008.cdb",
                                                             "vinalis2008.cdb.stamp"}));
}

TEST_F(UserDirectory, LaterStartsKeepTheUsersCopyEvenWhenTheInstalledFileIsTouched)
{
    start();
    addUserBookmarks();
    const ino_t first = inodeOf(copy());

    EXPECT_EQ(start().directory, privateDir());
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(inodeOf(copy()), first);

    // The same catalogue installed again (a reinstall): a new time, the same
    // bytes. The copy stays, the stamp learns the new time.
    const std::string stampBefore = readBytes(privateDir() / "vinalis2008.cdb.stamp");
    const std::string bytes = readBytes(installed / "vinalis2008.cdb");
    fs::remove(installed / "vinalis2008.cdb");
    std::ofstream(installed / "vinalis2008.cdb", std::ios::binary) << bytes;
    fs::last_write_time(installed / "vinalis2008.cdb", fs::last_write_time(installed / "vinalis2008.cdb") +
                                                           std::chrono::seconds(5));
    start();
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(inodeOf(copy()), first);
    EXPECT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    EXPECT_NE(readBytes(privateDir() / "vinalis2008.cdb.stamp"), stampBefore);
}

TEST_F(UserDirectory, NewCatalogueReplacesTheCopyWithTheUsersBookmarks)
{
    start();
    addUserBookmarks();
    // The new release has other entries, and bookmarks of its own, which the
    // user's table replaces: the user may have deleted them long ago.
    installCatalogue("results");
    ASSERT_NE(rows(installed / "vinalis2008.cdb", "SELECT count(*) FROM Lesezeichen"),
              (std::vector<std::string>{"0"}));
    const std::string installedBytes = readBytes(installed / "vinalis2008.cdb");

    EXPECT_EQ(start().directory, privateDir());
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(rows(copy(), "SELECT count(*) FROM vinalis"), rows(installed / "vinalis2008.cdb", "SELECT count(*) FROM vinalis"));
    EXPECT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    EXPECT_EQ(rows(copy(), "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(readBytes(installed / "vinalis2008.cdb"), installedBytes);
    EXPECT_EQ(namesIn(privateDir()), (std::set<std::string>{".sperre", "ratgeber", "vinalis2008.cdb",
                                                             "vinalis2008.cdb.stamp"}));
    // Once carried over, the next start leaves the new copy alone.
    const ino_t upgraded = inodeOf(copy());
    start();
    EXPECT_EQ(inodeOf(copy()), upgraded);
}

TEST_F(UserDirectory, FailedUpgradeKeepsTheOldCopyAndTriesAgainNextTime)
{
    struct Case {
        const char* what;
        std::string source;     // the catalogue source of the new release
        std::string damage;     // SQL run on the new catalogue before it is installed
        bool notADatabase;      // the new file is garbage instead
    };
    const Case cases[] = {
        {"new file is no database", "", "", true},
        {"new catalogue has no bookmark table", "results", "DROP TABLE Lesezeichen", false},
        {"new bookmark table lacks the note column", "results", "ALTER TABLE Lesezeichen DROP COLUMN Notiz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        start();
        addUserBookmarks();
        const std::string copyBefore = readBytes(copy());
        const std::string stampBefore = readBytes(privateDir() / "vinalis2008.cdb.stamp");

        const fs::path next = installed / "vinalis2008.cdb";
        fs::remove(next);
        if (c.notADatabase) {
            std::ofstream(next, std::ios::binary) << std::string(4096, 'x');
        } else {
            ASSERT_TRUE(testing_support::buildCatalog(c.source, next));
            ASSERT_TRUE(testing_support::runSql(next, c.damage));
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(start().directory, privateDir());
            EXPECT_NE(report.str().find("die bisherige Kopie mit Ihren Lesezeichen bleibt in Gebrauch"),
                      std::string::npos)
                << report.str();
            EXPECT_EQ(readBytes(copy()), copyBefore);
            EXPECT_EQ(readBytes(privateDir() / "vinalis2008.cdb.stamp"), stampBefore);
            EXPECT_EQ(namesIn(privateDir()), (std::set<std::string>{".sperre", "ratgeber", "vinalis2008.cdb",
                                                                     "vinalis2008.cdb.stamp"}));
        }
        // A sound catalogue installed later is taken, bookmarks and all.
        installCatalogue("results");
        start();
        EXPECT_EQ(report.str(), "");
        EXPECT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    }
}

TEST_F(UserDirectory, GuideLinkFollowsAMovedInstallationButNotAUsersFolder)
{
    start();
    // The installation moved (another prefix): the link is renewed.
    const fs::path moved = installed.string() + "-moved";
    fs::remove_all(moved);
    fs::rename(installed, moved);
    request.installedDirectory = moved;
    installed = moved;
    start();
    EXPECT_EQ(fs::read_symlink(privateDir() / "ratgeber"), moved / "ratgeber");
    // A real folder of the user's is left alone.
    fs::remove(privateDir() / "ratgeber");
    fs::create_directory(privateDir() / "ratgeber");
    std::ofstream(privateDir() / "ratgeber" / "eigene.htm") << "meins";
    start();
    EXPECT_FALSE(fs::is_symlink(privateDir() / "ratgeber"));
    EXPECT_EQ(readBytes(privateDir() / "ratgeber" / "eigene.htm"), "meins");
}

TEST_F(UserDirectory, NoDataHomeLeavesTheProgramOnTheInstallation)
{
    request.dataHome.clear();
    const platform::ProgramDirectory chosen = start();
    EXPECT_FALSE(chosen.isPrivate);
    EXPECT_EQ(chosen.directory, installed);
    EXPECT_NE(report.str().find("Lesezeichen können nicht gespeichert werden"), std::string::npos);
}

TEST(DefaultDataHome, FollowsTheXdgRules)
{
    struct Case {
        const char* xdg; // null: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/daten", "/home/anna", "/daten"},
        {nullptr, "/home/anna", "/home/anna/.local/share"},
        {"relativ/pfad", "/home/anna", "/home/anna/.local/share"},
        {"", "/home/anna", "/home/anna/.local/share"},
        {nullptr, "", ""},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdgBefore = savedXdg ? savedXdg : "";
    const std::string homeBefore = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(platform::defaultDataHome(), fs::path(c.expected));
    }
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    setenv("HOME", homeBefore.c_str(), 1);
}

// The whole road: the program, started on a read-only installation, runs
// from the private directory; a new release carries the bookmark over; the
// program lists it, opens the linked guide and saves a changed note into the
// user's copy, while the installation stays as it was.
TEST_F(UserDirectory, ProgramRunsFromThePrivateDirectoryAfterAnUpgrade)
{
    start();
    addUserBookmarks();
    installCatalogue("results");
    const std::string installedBytes = readBytes(installed / "vinalis2008.cdb");
    const platform::ProgramDirectory chosen = start();
    ASSERT_TRUE(chosen.isPrivate);

    platform::script::ScenarioOptions options;
    options.programDirectory = chosen.directory.string() + "/";
    options.fileName = "upgrade.scn";
    const std::string scenario = "expect nobox\n"
                                 "tap 1026\n"
                                 "tap 1010\n"
                                 "expect dialog 109\n"
                                 "tree 1001 \"Lesezeichen\" \"Mein Riesling für Gäste\"\n"
                                 "tab 1002 2\n"
                                 "expect text 1065 \"Zum Spargel\"\n"
                                 "type 1065 \"Zum Spargel im Mai\"\n"
                                 "tap 1066\n"
                                 "expect box HINWEIS \"Das Lesezeichen wurde gespeichert.\"\n"
                                 "answer ok\n"
                                 "ok\n"
                                 "ok\n"
                                 "expect exit 0\n";
    std::ostringstream transcript;
    EXPECT_EQ(platform::script::runScenario(options, scenario, runProgram, transcript), 0) << transcript.str();
    // The guide opened through the link in the private directory.
    EXPECT_NE(transcript.str().find("\"path\":\"" + (privateDir() / "ratgeber" / "menu.htm").string() + "\""),
              std::string::npos)
        << transcript.str();
    EXPECT_EQ(rows(copy(), "SELECT Beschreibung, Notiz FROM Lesezeichen WHERE id_vinalis = 1"),
              (std::vector<std::string>{"Mein Riesling für Gäste|Zum Spargel im Mai"}));
    EXPECT_EQ(readBytes(installed / "vinalis2008.cdb"), installedBytes);
}

} // namespace
