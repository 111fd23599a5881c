// tests/test_user_directory.cpp: the program directory of a user of a
// system-wide installation: the first start, later starts, a new catalogue
// installed with the user's bookmarks carried over, an upgrade that fails
// without loss, and a writable folder left exactly as it is. The tests run
// as root as often as not, so "not writable" is the request's predicate
// rather than file modes.
#include "app/modules.h"
#include "platform/database/database.h"
#include "platform/files.h"
#include "platform/qt/user_directory.h"
#include "platform/script/scenario.h"
#include "support/catalog_fixture.h"
#include "support/scenario_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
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
        ASSERT_TRUE(testing_support::runSql(copy(),
                                            "INSERT INTO Lesezeichen VALUES (1, 1, 'Mein Riesling für Gäste', "
                                            "'Zum Spargel'); INSERT INTO Lesezeichen VALUES (7, 4, NULL, NULL);"));
        ASSERT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    }

    // Installs another catalogue (a new release), built from a test source.
    void installCatalog(const std::string& source)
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
    // A read-only catalogue in a writable folder (an unpacked archive) is
    // used in place too, with a note: its bookmarks stay in sight whether or
    // not the file is made writable later.
    struct Case {
        const char* what;
        bool folderWritable;
        bool catalogWritable;
        bool catalog;
        bool inPlace;
        bool readOnlyNote;
    };
    const Case cases[] = {
        {"folder and catalogue writable", true, true, true, true, false},
        {"writable folder without catalogue", true, true, false, true, false},
        {"read-only catalogue in a writable folder", true, false, true, true, true},
        {"writable catalogue in a read-only folder", false, true, true, false, false},
        {"read-only installation", false, false, true, false, false},
    };
    const std::string original = readBytes(installed / "vinalis2008.cdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(privateDir());
        if (c.catalog && !fs::exists(installed / "vinalis2008.cdb"))
            std::ofstream(installed / "vinalis2008.cdb", std::ios::binary) << original;
        if (!c.catalog)
            fs::remove(installed / "vinalis2008.cdb");
        const fs::path catalog = installed / "vinalis2008.cdb";
        request.writable = [&](const fs::path& path) {
            if (path == catalog)
                return c.catalogWritable;
            return path == installed ? c.folderWritable : true;
        };
        const std::set<std::string> before = namesIn(installed);
        const platform::ProgramDirectory chosen = start();
        EXPECT_EQ(chosen.isPrivate, !c.inPlace);
        EXPECT_EQ(chosen.directory, c.inPlace ? installed : privateDir());
        EXPECT_EQ(fs::exists(privateDir()), !c.inPlace);
        // The installation is never changed.
        EXPECT_EQ(namesIn(installed), before);
        if (c.catalog) {
            EXPECT_EQ(readBytes(catalog), original);
        }
        if (c.readOnlyNote)
            EXPECT_EQ(report.str(), "vinalis: Verwendet wird der Katalog " + catalog.string() +
                                        ", der im beschreibbaren Programmordner liegt, selbst aber "
                                        "schreibgeschützt ist: seine Lesezeichen werden angezeigt, Änderungen "
                                        "lassen sich aber erst speichern, wenn die Datei beschreibbar ist "
                                        "(chmod u+w).\n");
        else
            EXPECT_EQ(report.str(), "");
    }
}

TEST_F(UserDirectory, CatalogueMadeWritableLaterKeepsItsBookmarksInSight)
{
    // An unpacked archive: the folder is the user's, the catalogue file came
    // read-only and holds a bookmark the user saved elsewhere before.
    ASSERT_TRUE(testing_support::runSql(installed / "vinalis2008.cdb",
                                        "INSERT INTO Lesezeichen VALUES (1, 1, 'Aus dem Archiv', NULL);"));
    bool catalogWritable = false;
    request.writable = [&](const fs::path& path) {
        return path == installed / "vinalis2008.cdb" ? catalogWritable : true;
    };
    for (bool writableNow : {false, true, false}) {
        SCOPED_TRACE(writableNow ? "writable" : "read-only");
        catalogWritable = writableNow;
        const platform::ProgramDirectory chosen = start();
        EXPECT_EQ(chosen.directory, installed);
        EXPECT_FALSE(chosen.isPrivate);
        EXPECT_EQ(report.str().find("schreibgeschützt") != std::string::npos, !writableNow) << report.str();
        EXPECT_EQ(rows(chosen.directory / "vinalis2008.cdb", "SELECT Beschreibung FROM Lesezeichen"),
                  (std::vector<std::string>{"Aus dem Archiv"}));
    }
    EXPECT_FALSE(fs::exists(privateDir()));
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
    EXPECT_EQ(namesIn(privateDir()),
              (std::set<std::string>{".sperre", "ratgeber", "vinalis2008.cdb", "vinalis2008.cdb.stamp"}));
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
    fs::last_write_time(installed / "vinalis2008.cdb",
                        fs::last_write_time(installed / "vinalis2008.cdb") + std::chrono::seconds(5));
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
    installCatalog("results");
    ASSERT_NE(rows(installed / "vinalis2008.cdb", "SELECT count(*) FROM Lesezeichen"), (std::vector<std::string>{"0"}));
    const std::string installedBytes = readBytes(installed / "vinalis2008.cdb");

    EXPECT_EQ(start().directory, privateDir());
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(rows(copy(), "SELECT count(*) FROM vinalis"),
              rows(installed / "vinalis2008.cdb", "SELECT count(*) FROM vinalis"));
    EXPECT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    EXPECT_EQ(rows(copy(), "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(readBytes(installed / "vinalis2008.cdb"), installedBytes);
    EXPECT_EQ(namesIn(privateDir()),
              (std::set<std::string>{".sperre", "ratgeber", "vinalis2008.cdb", "vinalis2008.cdb.stamp"}));
    // Once carried over, the next start leaves the new copy alone.
    const ino_t upgraded = inodeOf(copy());
    start();
    EXPECT_EQ(inodeOf(copy()), upgraded);
}

TEST_F(UserDirectory, FailedUpgradeKeepsTheOldCopyAndTriesAgainNextTime)
{
    struct Case {
        const char* what;
        std::string source; // the catalogue source of the new release
        std::string damage; // SQL run on the new catalogue before it is installed
        bool notADatabase; // the new file is garbage instead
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
            EXPECT_EQ(namesIn(privateDir()),
                      (std::set<std::string>{".sperre", "ratgeber", "vinalis2008.cdb", "vinalis2008.cdb.stamp"}));
        }
        // A sound catalogue installed later is taken, bookmarks and all.
        installCatalog("results");
        start();
        EXPECT_EQ(report.str(), "");
        EXPECT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    }
}

TEST_F(UserDirectory, StaleTemporaryFilesOfAKilledUpgradeAreRemoved)
{
    start();
    addUserBookmarks();
    // What a start killed in the middle of an upgrade leaves: a copy of the
    // catalogue under a temporary name, the journal of the carrying-over,
    // a half-written stamp, a guide link being renewed.
    const std::string bytes = readBytes(installed / "vinalis2008.cdb");
    const std::vector<std::string> stale = {"vinalis2008.cdb.tmp-a1B2c3", "vinalis2008.cdb.tmp-Zz9yX8-journal",
                                            "vinalis2008.cdb.stamp.tmp-000abc"};
    for (const std::string& name : stale)
        std::ofstream(privateDir() / name, std::ios::binary) << bytes;
    fs::create_directory_symlink(installed / "ratgeber", privateDir() / "ratgeber.tmp-link");
    // Names that are not ours stay, whatever they resemble.
    const std::vector<std::string> others = {"vinalis2008.cdb.tmp-notizen.txt", "vinalis2008.cdb.tmp-abc",
                                             "meine.cdb.tmp-a1B2c3", "vinalis2008.cdb.tmp-a1B2c3.bak"};
    for (const std::string& name : others)
        std::ofstream(privateDir() / name) << "meins";

    EXPECT_EQ(start().directory, privateDir());
    std::set<std::string> expected = {".sperre", "ratgeber", "vinalis2008.cdb", "vinalis2008.cdb.stamp"};
    expected.insert(others.begin(), others.end());
    EXPECT_EQ(namesIn(privateDir()), expected);
    for (const std::string& name : stale)
        EXPECT_NE(report.str().find("Zwischendatei wurde entfernt: " + (privateDir() / name).string() + "\n"),
                  std::string::npos)
            << report.str();
    EXPECT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    for (const std::string& name : others)
        EXPECT_EQ(readBytes(privateDir() / name), "meins");
}

TEST_F(UserDirectory, TemporaryFilesOfAStartInProgressAreLeftAlone)
{
    // Another instance holds the folder's lock while it upgrades: its
    // temporary file is not stale, and this start waits its turn.
    start();
    const fs::path inProgress = privateDir() / "vinalis2008.cdb.tmp-Work01";
    const int lockFd = ::open((privateDir() / ".sperre").c_str(), O_RDWR);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    std::ofstream(inProgress) << "halb";
    std::thread second([&] {
        std::ostringstream secondReport;
        platform::chooseProgramDirectory(request, secondReport);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fs::exists(inProgress)) << "removed while another start held the lock";
    fs::remove(inProgress); // the other start renames its file away before it lets go
    ::close(lockFd);
    second.join();
    EXPECT_EQ(namesIn(privateDir()),
              (std::set<std::string>{".sperre", "ratgeber", "vinalis2008.cdb", "vinalis2008.cdb.stamp"}));
}

TEST_F(UserDirectory, ARunningInstanceFindsItsCopyReplacedAndNeverSavesIntoTheOldOne)
{
    start();
    addUserBookmarks();
    // The first instance runs on the copy: it took the file's identity when
    // it opened it, and keeps its connection.
    sqlite3* running = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy().c_str(), &running, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_extended_result_codes(running, 1);
    const std::optional<platform::FileIdentity> opened = platform::fileIdentity(copy());
    ASSERT_TRUE(opened);
    auto save = [&](const std::string& note) {
        const std::string sql = "INSERT OR REPLACE INTO Lesezeichen VALUES (9, 9, 'Laufend', '" + note + "')";
        return sqlite3_exec(running, sql.c_str(), nullptr, nullptr, nullptr);
    };
    // A save in place leaves the file what it was.
    ASSERT_EQ(save("vorher"), SQLITE_OK);
    EXPECT_EQ(platform::catalogFileState(copy(), *opened), platform::CatalogFile::Same);

    // A second instance starts on a new release and replaces the copy. The
    // running one saves just before the new file takes the copy's name,
    // after the bookmarks were carried over: that save must not succeed on
    // the old file, where it would be lost with it.
    installCatalog("results");
    int saveDuringUpgrade = SQLITE_OK;
    request.beforeReplace = [&] { saveDuringUpgrade = save("während"); };
    EXPECT_EQ(start().directory, privateDir());
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(saveDuringUpgrade & 0xFF, SQLITE_BUSY);
    EXPECT_EQ(rows(copy(), "SELECT Notiz FROM Lesezeichen WHERE Nr = 9"), (std::vector<std::string>{"vorher"}));

    // The running instance can tell: the name stands for another file now,
    // and a save on the old connection fails rather than vanishing.
    EXPECT_EQ(platform::catalogFileState(copy(), *opened), platform::CatalogFile::Replaced);
    EXPECT_EQ(save("danach"), SQLITE_READONLY_DBMOVED);
    sqlite3_close(running);

    // Opened afresh, the new copy holds every bookmark and takes the save.
    ASSERT_EQ(sqlite3_open_v2(copy().c_str(), &running, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::optional<platform::FileIdentity> reopened = platform::fileIdentity(copy());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(platform::catalogFileState(copy(), *reopened), platform::CatalogFile::Same);
    EXPECT_EQ(save("danach"), SQLITE_OK);
    sqlite3_close(running);
    EXPECT_EQ(rows(copy(), "SELECT Nr, Notiz FROM Lesezeichen ORDER BY Nr"),
              (std::vector<std::string>{"1|Zum Spargel", "7|<null>", "9|danach"}));

    // A copy that is gone altogether is told apart from a replaced one.
    fs::remove(copy());
    EXPECT_EQ(platform::catalogFileState(copy(), *reopened), platform::CatalogFile::Missing);
}

TEST(FileNameText, KeepsEveryByteOfAName)
{
    struct Case {
        const char* what;
        std::string bytes;
        platform::Text text;
    };
    const Case cases[] = {
        {"ASCII", "/opt/vinalis", u"/opt/vinalis"},
        {"UTF-8 café", "/opt/caf\xC3\xA9", u"/opt/caf\u00E9"},
        {"Latin-1 café", "/opt/caf\xE9", u"/opt/caf\xDCE9"},
        {"Latin-1 between UTF-8", "\xC3\xA4\xE4\xC3\xB6", u"\u00E4\xDCE4\u00F6"},
        {"a sequence cut at the end", "a\xE2\x82", u"a\xDCE2\xDC82"},
        {"a stray continuation byte", "\x80x", u"\xDC80x"},
        {"an overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"an encoded surrogate", "\xED\xB3\xA9", u"\xDCED\xDCB3\xDCA9"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"four bytes", "\xF0\x9F\x8D\xB7", u"\U0001F377"},
        {"U+FFFD itself", "\xEF\xBF\xBD", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::pathToText(fs::path(c.bytes)), c.text);
        EXPECT_EQ(platform::textToPath(c.text).native(), c.bytes);
    }
    // A lone surrogate that no name gives cannot stand for a byte.
    EXPECT_EQ(platform::textToPath(u"a\xD800"
                                   u"b\xDC10")
                  .native(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST_F(UserDirectory, ReadOnlyInstallationInAFolderNamedInLatin1)
{
    // An old archive unpacked "café" in Latin-1: the name is not UTF-8.
    const fs::path latin1 = installed.parent_path() / ("caf\xE9-" + installed.filename().string());
    fs::remove_all(latin1);
    fs::rename(installed, latin1);
    installed = latin1;
    request.installedDirectory = latin1;
    const platform::ProgramDirectory chosen = start();
    EXPECT_EQ(report.str(), "");
    ASSERT_TRUE(chosen.isPrivate);
    ASSERT_TRUE(readBytes(copy()) == readBytes(latin1 / "vinalis2008.cdb")) << "no copy of the catalogue";
    EXPECT_EQ(fs::read_symlink(privateDir() / "ratgeber"), latin1 / "ratgeber");
    EXPECT_EQ(readBytes(privateDir() / "ratgeber" / "menu.htm"), readBytes(latin1 / "ratgeber" / "menu.htm"));
    // The guide's path as the program's text leads back to the same bytes.
    EXPECT_EQ(platform::textToPath(platform::pathToText(latin1 / "ratgeber")), latin1 / "ratgeber");
    // A new release there is carried over like any other.
    addUserBookmarks();
    installCatalog("results");
    start();
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(rows(copy(), "SELECT * FROM Lesezeichen ORDER BY Nr"), kUserBookmarks);
    EXPECT_EQ(rows(copy(), "SELECT count(*) FROM vinalis"),
              rows(latin1 / "vinalis2008.cdb", "SELECT count(*) FROM vinalis"));
}

TEST(ScenarioRunner, RelativeProgramDirectoryThatLooksLikeAnOptionReachesTheBrowserAbsolute)
{
    // "--program-dir -dash", relative to the working folder: the guide's
    // path handed to the browser must not start with "-".
    const fs::path work = testing_support::freshDirectory("userdir-dash");
    const fs::path dash = testing_support::makeProgramDirectory("userdir-dash-program", "tiny");
    fs::rename(dash, work / "-dash");
    const fs::path seen = work / "browser-args.txt";
    const fs::path browser = work / "browser.sh";
    std::ofstream(browser) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << seen.string()
                           << ".part' && mv '" << seen.string() << ".part' '" << seen.string() << "'\n";
    fs::permissions(browser, fs::perms::owner_all);
    std::ofstream(work / "guide.scn") << "tap 1026\nexpect dialog 102\n";
    const fs::path transcript = work / "transcript.jsonl";

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(work.c_str()) != 0)
            _exit(125);
        const int out = ::open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        const char* runner = VINALIS_SCENARIO_RUNNER;
        ::execl(runner, runner, "--program-dir", "-dash", "--browser", browser.c_str(), "guide.scn",
                static_cast<char*>(nullptr));
        _exit(126);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(transcript);
    const std::string expected = (work / "-dash" / "ratgeber" / "menu.htm").string();
    EXPECT_NE(readBytes(transcript).find("\"path\":\"" + expected + "\""), std::string::npos) << readBytes(transcript);
    // The browser, started on its own, got the absolute path as its one argument.
    for (int i = 0; i < 200 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readBytes(seen), expected + "\n");
}

// A program folder named in Latin-1 (not UTF-8), played by the scenario
// runner: the catalogue there opens (no FEHLER box at start), and the guide's
// start page reaches the browser with the folder's own bytes.
TEST(ScenarioRunner, ProgramDirectoryNamedInLatin1OpensItsCatalogueAndGuide)
{
    const fs::path work = testing_support::freshDirectory("userdir-latin1");
    const fs::path made = testing_support::makeProgramDirectory("userdir-latin1-program", "tiny");
    const fs::path latin1 = work / "caf\xE9";
    fs::rename(made, latin1);
    platform::Connection connection;
    EXPECT_EQ(connection.open(platform::pathToText(latin1 / "vinalis2008.cdb")), platform::DbResult::Ok);
    connection.close();

    const fs::path seen = work / "browser-args.txt";
    const fs::path browser = work / "browser.sh";
    std::ofstream(browser) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << seen.string()
                           << ".part' && mv '" << seen.string() << ".part' '" << seen.string() << "'\n";
    fs::permissions(browser, fs::perms::owner_all);
    std::ofstream(work / "guide.scn")
        << "expect nobox\ntap 1007\nexpect dialog 126\ndump\nok\ntap 1026\nexpect dialog 102\n";
    const fs::path transcript = work / "transcript.jsonl";

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = ::open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        const char* runner = VINALIS_SCENARIO_RUNNER;
        ::execl(runner, runner, "--program-dir", latin1.c_str(), "--browser", browser.c_str(),
                (work / "guide.scn").c_str(), static_cast<char*>(nullptr));
        _exit(126);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(transcript);
    // The country list came from the catalogue.
    EXPECT_NE(readBytes(transcript).find("Deutschland"), std::string::npos) << readBytes(transcript);
    for (int i = 0; i < 200 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readBytes(seen), (latin1 / "ratgeber" / "menu.htm").string() + "\n");
}

// The program that stands in for the browser (and xdg-open, for the window
// users see) gets its one argument with the bytes of the path, not UTF-8
// of them, and runs on its own.
TEST(StartProgram, PassesTheArgumentsBytesAndDoesNotWait)
{
    const fs::path work = testing_support::freshDirectory("userdir-start-program");
    const fs::path seen = work / "args.txt";
    const fs::path program = work / "record.sh";
    std::ofstream(program) << "#!/bin/sh\nsleep 0.2\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string()
                           << ".part' && mv '" << seen.string() << ".part' '" << seen.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const fs::path document = work / "caf\xE9 -x" / "menu.htm";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::startProgram(program, document));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
    for (int i = 0; i < 200 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readBytes(seen), "1|" + document.string());
    EXPECT_FALSE(platform::startProgram(work / "no-such-program", document));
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
    installCatalog("results");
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
