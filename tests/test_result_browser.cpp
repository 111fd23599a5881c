// tests/test_result_browser.cpp: the result browser and its bookmarks,
// played as scenarios through the scripted driver, with the bookmark table
// checked after every run.
//
// Each scenario tests/result-scenarios/NAME.scn runs in a fresh program
// directory against the real main menu and result browser. Its search form
// is a stand-in made here: "Suche starten" (1011) puts the text of the
// search-term edit 1012 into queryBuffer as it stands and opens the result
// browser on it, while the colour boxes 1015 to 1018 are the template's own.
// So a scenario chooses the exact statement that the browser runs, and the
// browser's colour filter reads real boxes. The transcript, followed by one
// line with the rows of Lesezeichen after the run, is compared with
// NAME.expected ($PROGRAM_DIR stands for the program directory).
//
// Directives in the scenario:
//   #! catalogue: NAME     the catalogue built from tests/catalogs/NAME
//                          (default results; "sample" is the program's own)
//   #! status: N           the expected exit status (default 0)
//   #! sql: STATEMENT      run on the built catalogue before the run (repeatable)
//   #! corrupt: TABLE      the table's root page is destroyed before the run,
//                          so that reading it faults as a damaged file does
//   #! locked: yes         another process holds a write transaction on the
//                          catalogue for the whole run
// With VINALIS_UPDATE_EXPECTED=1 the expected files are written instead (read
// them before keeping them); VINALIS_SHOTS_DIR sets where "shot" writes.
//
// The same file holds the cases that no user action reaches: "Speichern"
// sent while no entry is shown, and the statements of a bookmark on their
// own.
#include "app/main_menu.h"
#include "app/modules.h"
#include "data/shared_services.h"
#include "platform/host.h"
#include "platform/input.h"
#include "results/bookmarks.h"
#include "results/result_browser.h"
#include "search/search_animation.h"
#include "support/catalog_fixture.h"
#include "support/program_catalog.h"
#include "support/scenario_support.h"
#include "support/raw_db.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const fs::path kScenarioDir = fs::path(VINALIS_SCENARIO_DIR).parent_path() / "result-scenarios";
const fs::path kSampleSource = fs::path(VINALIS_SCENARIO_DIR).parent_path().parent_path() / "catalog";
constexpr char kLockHelperVariable[] = "VINALIS_LOCK_HELPER_DB";

// --- the stand-in search form ---------------------------------------------------

constexpr int kStatementEdit = 1012;
constexpr int kStartButton = 1011;

intptr_t standInSearchFormProc(Window* dialog, Message message, WParam first, LParam)
{
    searchForm->dialog = dialog;
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog, kScreenDialogFlags);
        return 0;
    case WM_COMMAND:
        if (lowWord(first) == IDOK) {
            endDialog(dialog, 1);
        } else if (lowWord(first) == kStartButton) {
            putStatement(*catalogConnection, windowText(dialogItem(dialog, kStatementEdit)));
            dialogBox(109, dialog, resultBrowserDialogProc, 0);
            stopSearchAnimation();
        }
        return 0;
    case WM_DESTROY:
        searchForm->dialog = nullptr;
        return 0;
    default:
        return 0;
    }
}

// The real main menu, but its search row opens the stand-in form.
intptr_t standInMainMenuProc(Window* dialog, Message message, WParam first, LParam second)
{
    const int id = lowWord(first);
    if (message == WM_COMMAND && highWord(first) == 0 && (id == 1005 || id == 1006 || id == 1007)) {
        mainMenu->dialog = dialog;
        if (id != 1006)
            reassertFullScreen();
        dialogBox(126, dialog, standInSearchFormProc, 0);
        return 0;
    }
    return mainMenuDialogProc(dialog, message, first, second);
}

int runStandInProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    mainMenu->instance = &instanceTag;
    dialogBox(102, nullptr, standInMainMenuProc, 0);
    return 0;
}

// --- scenario files ---------------------------------------------------------------

std::string columnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt, column));
    return text ? toUtf8(Text(text, static_cast<size_t>(sqlite3_column_bytes16(stmt, column)) / 2)) : "";
}

// The rows of Lesezeichen as one transcript line: for each row, in the
// order of its key, the entry ID, the type in which it is stored, the
// description and the note (null as JSON null).
std::string bookmarkTableLine(const fs::path& catalogFile)
{
    nlohmann::json rows = nlohmann::json::array();
    RawDb db(catalogFile, RawOpen::ReadOnly);
    if (db.isOpen() &&
        !db.eachRow("SELECT id_vinalis, typeof(id_vinalis), Beschreibung, Notiz FROM Lesezeichen ORDER BY Nr",
                    [&](sqlite3_stmt* stmt) {
                        nlohmann::json row = nlohmann::json::array();
                        row.push_back(sqlite3_column_int64(stmt, 0));
                        row.push_back(columnText(stmt, 1));
                        for (int column : {2, 3})
                            row.push_back(sqlite3_column_type(stmt, column) == SQLITE_NULL
                                              ? nlohmann::json(nullptr)
                                              : nlohmann::json(columnText(stmt, column)));
                        rows.push_back(row);
                    })) {
        rows = "unreadable";
    }
    return nlohmann::json{{"after", "Lesezeichen"}, {"rows", rows}}.dump() + "\n";
}

// Another process that holds a write transaction on a catalogue while it
// lives: this test program itself, started with only the helper case below.
class LockHolder {
public:
    explicit LockHolder(const fs::path& catalogFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kLockHelperVariable, QString::fromStdString(catalogFile.string()));
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=CatalogueLockHelper.*")});
        std::string said;
        while (said.find("VINALIS-CATALOGUE-LOCKED") == std::string::npos && process_.waitForReadyRead(20000))
            said += process_.readAllStandardOutput().toStdString();
        locked_ = said.find("VINALIS-CATALOGUE-LOCKED") != std::string::npos;
    }
    ~LockHolder()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(20000))
            process_.kill();
    }
    bool locked() const { return locked_; }

private:
    QProcess process_;
    bool locked_ = false;
};

Played playResultScenario(const std::string& name)
{
    const std::string scenario = readBytes(kScenarioDir / (name + ".scn"));
    const std::string catalog = directiveValue(scenario, "catalogue", "results");
    const fs::path programDir = testing_support::makeProgramDirectory("result-scenario-" + name, "");
    const fs::path catalogFile = programDir / "vinalis2008.cdb";
    const std::string source = catalog == "sample" ? kSampleSource.string() : catalog;
    EXPECT_TRUE(testing_support::buildCatalog(source, catalogFile)) << source;
    for (const std::string& sql : directiveValues(scenario, "sql"))
        EXPECT_TRUE(testing_support::runSql(catalogFile, sql)) << sql;
    for (const std::string& table : directiveValues(scenario, "corrupt"))
        testing_support::corruptTable(catalogFile, table);

    std::unique_ptr<LockHolder> lock;
    if (directiveValue(scenario, "locked", "no") == "yes") {
        lock = std::make_unique<LockHolder>(catalogFile);
        EXPECT_TRUE(lock->locked());
    }

    Played played = playScenario(name, scenario, programDir, runStandInProgram, std::getenv("VINALIS_SHOTS_DIR"));
    lock.reset();
    played.transcript += bookmarkTableLine(catalogFile);
    return played;
}

class ResultScenario : public testing::TestWithParam<std::string> {};

TEST_P(ResultScenario, TranscriptAndTableMatch)
{
    const std::string name = GetParam();
    const Played played = playResultScenario(name);
    const fs::path expectedPath = kScenarioDir / (name + ".expected");
    if (updateExpected(expectedPath, played.transcript))
        return;
    const int expectedStatus = std::stoi(directiveValue(readBytes(kScenarioDir / (name + ".scn")), "status", "0"));
    EXPECT_EQ(played.status, expectedStatus);
    EXPECT_EQ(played.transcript, readBytes(expectedPath)) << "scenario " << name;
}

INSTANTIATE_TEST_SUITE_P(ResultBrowser, ResultScenario, testing::ValuesIn(scenarioNames(kScenarioDir)), CaseName());

// Runs only as the helper process of LockHolder: takes the write lock of
// the catalogue named in the environment, says so, and keeps it until its
// standard input closes.
TEST(CatalogueLockHelper, HoldsAWriteTransactionUntilStdinCloses)
{
    const char* path = std::getenv(kLockHelperVariable);
    if (!path)
        GTEST_SKIP() << "only run as the helper of a locked-catalogue scenario";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM Lesezeichen;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::cout << "VINALIS-CATALOGUE-LOCKED" << std::endl;
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// --- what no user action reaches ----------------------------------------------------

// A host without a window: the modal loop runs the test's step on the open
// dialog, then taps OK; message boxes are recorded and answered with OK.
class StepHost final : public Host {
public:
    std::function<void(Dialog*)> inLoop;
    std::vector<std::pair<std::string, std::string>> boxes; // caption, text
    void runModalLoop(Dialog* dialog) override
    {
        if (inLoop)
            inLoop(dialog);
        if (!dialog->ended)
            input::ok(dialog);
    }
    int messageBox(Dialog*, const Text& caption, const Text& text, uint32_t) override
    {
        boxes.emplace_back(toUtf8(caption), toUtf8(text));
        return IDOK;
    }
    bool launchBrowser(const Text&) override { return false; }
    uint64_t now() override { return 0; }
};

class BrowserOnItsOwn : public testing_support::ProgramCatalogTest {
protected:
    void SetUp() override { openProgramCatalog(host, "result-browser-"); }
    std::string table() { return bookmarkTableLine(catalog); }

    StepHost host;
};

// "Speichern" that reaches the browser while no entry is shown in this
// opening (an entry was shown in the one before) touches nothing and asks
// the user to choose a wine.
TEST_F(BrowserOnItsOwn, SaveWithoutShownEntryWritesNothing)
{
    const std::string before = table();
    host.inLoop = [](Dialog* dialog) {
        input::selectTreeItem(dialogItem(dialog, 1001), treeItemAt(dialogItem(dialog, 1001), {0, 0}));
        ASSERT_EQ(resultBrowser->entryIdText, u"1");
    };
    buffer[0] = 0; // bookmark mode
    dialogBox(109, nullptr, resultBrowserDialogProc, 0);

    host.inLoop = [](Dialog* dialog) {
        EXPECT_TRUE(resultBrowser->entryIdText.empty());
        EXPECT_TRUE(resultBrowser->headwordText.empty());
        sendMessage(dialog, WM_COMMAND, makeWParam(1066, BN_CLICKED), 0);
    };
    buffer[0] = 0;
    dialogBox(109, nullptr, resultBrowserDialogProc, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].first, "HINWEIS");
    EXPECT_NE(host.boxes[0].second.find("Wein"), std::string::npos);
    EXPECT_EQ(table(), before);
}

// The statements of a bookmark keep every text as it was typed and store
// the ID as an integer; a second save replaces the row; a failing insert
// (here a statement that the engine refuses because the note column is
// gone) keeps the old row.
TEST_F(BrowserOnItsOwn, WriteBookmarkKeepsTextsAndReplacesInOneTransaction)
{
    const Text tricky = u"O'Neil's ''*100%*'' Öchsle – 🍷 _x_ \\ \"";
    ASSERT_TRUE(writeBookmark(*catalogConnection, u"8", tricky, Text(499, u'n')));
    ASSERT_TRUE(writeBookmark(*catalogConnection, u"8", u"zweite", tricky));
    Text description, note, count;
    fetchValue(*catalogConnection, u"select Beschreibung from Lesezeichen where id_vinalis = 8", 4000, description);
    fetchValue(*catalogConnection, u"select Notiz from Lesezeichen where id_vinalis = 8", 4000, note);
    fetchValue(*catalogConnection, u"select count(*) from Lesezeichen where id_vinalis = 8", 100, count);
    EXPECT_EQ(description, u"zweite");
    EXPECT_EQ(note, tricky);
    EXPECT_EQ(count, u"1");

    ASSERT_FALSE(writeBookmark(*catalogConnection, u"8 OR 1=1", u"x", u"y"));
    // A trigger makes every insert fail after the delete has run.
    ASSERT_FALSE(executeStatement(*catalogConnection, u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Lesezeichen "
                                                      u"BEGIN SELECT RAISE(ABORT, 'nein'); END"));
    EXPECT_FALSE(writeBookmark(*catalogConnection, u"8", u"dritte", u"z"));
    description.clear();
    fetchValue(*catalogConnection, u"select Beschreibung from Lesezeichen where id_vinalis = 8", 4000, description);
    EXPECT_EQ(description, u"zweite");
    // The failed save left no transaction open: the next one works.
    ASSERT_FALSE(executeStatement(*catalogConnection, u"DROP TRIGGER refuse"));
    EXPECT_TRUE(writeBookmark(*catalogConnection, u"8", u"vierte", u""));
}

} // namespace
