// tests/test_catalog_locks.cpp: the program while another process holds
// the catalogue locked or replaces its file.
//
// The lock holder is a child process with its own SQLite connection. With
// BEGIN EXCLUSIVE it is a writer in its commit: no reader gets in. The
// cases check that one user action waits once and briefly, that the
// window is painted meanwhile, that the bookmark page never writes what it
// could not read, that a busy catalogue still opens, and that a save follows
// a file that another instance of the program replaced.
#include "app/modules.h"
#include "platform/database/database.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "results/bookmarks.h"
#include "results/result_browser.h"
#include "support/catalog_fixture.h"
#include "support/lock_holder.h"
#include "support/paint_counter.h"
#include "support/program_catalog.h"
#include "support/raw_db.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ChildProcess;
using testing_support::PaintCounter;

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A host without a window: the modal loop runs the test's step on the open
// dialog, then taps OK; message boxes are recorded and answered with OK, or
// with yesNoAnswer for a question.
class StepHost final : public Host {
public:
    std::function<void(Dialog*)> inLoop;
    std::vector<std::pair<std::string, std::string>> boxes; // caption, text
    int yesNoAnswer = IDNO;
    void runModalLoop(Dialog* dialog) override
    {
        if (inLoop)
            inLoop(dialog);
        if (!dialog->ended)
            input::ok(dialog);
    }
    int messageBox(Dialog*, const Text& caption, const Text& text, uint32_t flags) override
    {
        boxes.emplace_back(toUtf8(caption), toUtf8(text));
        return (flags & 0xF) == MB_YESNO ? yesNoAnswer : IDOK;
    }
    bool launchBrowser(const Text&) override { return false; }
    uint64_t now() override { return 0; }
};

// The rows of Lesezeichen, read with the plain API: "id:description:note;".
std::string bookmarkRows(const fs::path& catalog)
{
    std::string rows;
    testing_support::RawDb(catalog, testing_support::RawOpen::ReadOnly)
        .eachRow("SELECT id_vinalis, Beschreibung, Notiz FROM Lesezeichen ORDER BY id_vinalis",
                 [&](sqlite3_stmt* stmt) {
                     for (int column = 0; column < 3; ++column) {
                         const auto* text = sqlite3_column_text(stmt, column);
                         rows += text ? reinterpret_cast<const char*>(text) : "NULL";
                         rows += column < 2 ? ":" : ";";
                     }
                 });
    return rows;
}

class CatalogUnderLock : public testing_support::ProgramCatalogTest {
protected:
    void SetUp() override { openProgramCatalog(host, "catalogue-locks-"); }
    // The browser in bookmark mode, with step run in its modal loop.
    void inBookmarkBrowser(const std::function<void(Dialog*)>& step)
    {
        host.inLoop = step;
        buffer[0] = 0;
        dialogBox(109, nullptr, resultBrowserDialogProc, 0);
        host.inLoop = nullptr;
    }
    static Window* item(Dialog* dialog, int id) { return dialogItem(dialog, id); }
    static void selectBookmark(Dialog* dialog, int index)
    {
        Window* tree = item(dialog, 1001);
        input::selectTreeItem(tree, treeItemAt(tree, {0, index}));
    }

    StepHost host;
};

// Showing an entry is eight statements. Under an exclusive lock the
// selection waits once (not eight times), shows one "FEHLER" box and no
// heading; the bookmark page then refuses ticking and saving, so that the
// stored description cannot be overwritten by the empty one the page
// shows. Once the lock has ended and the entry has been shown again, the
// page is the stored bookmark and a save keeps its description.
TEST_F(CatalogUnderLock, ASelectionWaitsOnceAndThePageRefusesWhatItCouldNotRead)
{
    const std::string before = bookmarkRows(catalog);
    ASSERT_NE(before.find("1:Mein Riesling:Zum Spargel;"), std::string::npos);
    inBookmarkBrowser([&](Dialog* dialog) {
        ChildProcess lock(catalog, ChildProcess::holding("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(lock.started());
        input::selectTab(item(dialog, 1002), kBookmarkPage);

        const auto start = Clock::now();
        selectBookmark(dialog, 0);
        const long long waited = millisecondsSince(start);
        std::cout << "[ measured ] one selection under an exclusive lock took " << waited << " ms\n";
        EXPECT_GE(waited, kLockWaitMs / 2) << "it did not wait for the lock at all";
        EXPECT_LT(waited, 2 * kLockWaitMs) << "it waited more than once";
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].first, "FEHLER");
        EXPECT_EQ(host.boxes[0].second, "Der Wein konnte nicht gelesen werden: Die Datenbank wird gerade von einem "
                                        "anderen Programm benutzt. Bitte versuchen Sie es später noch einmal.");
        EXPECT_EQ(windowText(item(dialog, 1045)), u"");
        EXPECT_FALSE(isChecked(item(dialog, 1067)));
        EXPECT_FALSE(item(dialog, 1066)->visible);

        // Ticking is refused (the box goes back), and so is a save that
        // reaches the browser all the same.
        input::tap(item(dialog, 1067));
        EXPECT_FALSE(isChecked(item(dialog, 1067)));
        sendMessage(dialog, WM_COMMAND, makeWParam(1066, BN_CLICKED), 0);
        ASSERT_EQ(host.boxes.size(), 3u);
        for (size_t i : {1u, 2u}) {
            EXPECT_EQ(host.boxes[i].first, "FEHLER");
            EXPECT_NE(host.boxes[i].second.find("konnte nicht gelesen werden"), std::string::npos);
        }

        lock.stop();
        // Shown again, now readable: the stored bookmark, and a save keeps it.
        selectBookmark(dialog, 1);
        selectBookmark(dialog, 0);
        EXPECT_EQ(host.boxes.size(), 3u);
        EXPECT_TRUE(isChecked(item(dialog, 1067)));
        EXPECT_EQ(windowText(item(dialog, 1064)), u"Mein Riesling");
        input::type(item(dialog, 1065), u"Zum Spargel, neu");
        input::tap(item(dialog, 1066));
        ASSERT_EQ(host.boxes.size(), 4u);
        EXPECT_EQ(host.boxes[3].first, "HINWEIS");
    });
    EXPECT_NE(bookmarkRows(catalog).find("1:Mein Riesling:Zum Spargel, neu;"), std::string::npos);
}

// Whatever makes a save fail, the box says that it could not be saved and
// why, and the typed note stays on the page.
TEST_F(CatalogUnderLock, AFailedSaveSaysWhyAndKeepsTheTypedNote)
{
    struct Case {
        const char* name;
        const char* begin; // the lock another process holds, or null
        const char* trigger; // a temporary trigger that refuses the insert, or null
        const char* expected;
    };
    const Case cases[] = {
        {"locked for writing", "BEGIN IMMEDIATE", nullptr,
         "Das Lesezeichen konnte nicht gespeichert werden: Die Datenbank wird gerade von einem anderen Programm "
         "benutzt. Bitte versuchen Sie es später noch einmal."},
        {"locked exclusively", "BEGIN EXCLUSIVE", nullptr,
         "Das Lesezeichen konnte nicht gespeichert werden: Die Datenbank wird gerade von einem anderen Programm "
         "benutzt. Bitte versuchen Sie es später noch einmal."},
        {"refused by the engine", nullptr, "SELECT RAISE(ABORT, 'nein')",
         "Das Lesezeichen konnte nicht gespeichert werden."},
    };
    const std::string before = bookmarkRows(catalog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.boxes.clear();
        inBookmarkBrowser([&](Dialog* dialog) {
            selectBookmark(dialog, 0);
            input::selectTab(item(dialog, 1002), kBookmarkPage);
            input::type(item(dialog, 1065), u"getippt");
            std::unique_ptr<ChildProcess> lock;
            if (c.begin) {
                lock = std::make_unique<ChildProcess>(catalog, ChildProcess::holding(c.begin));
                ASSERT_TRUE(lock->started());
            }
            if (c.trigger)
                ASSERT_FALSE(executeStatement(
                    *catalogConnection,
                    (u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Lesezeichen BEGIN " + fromUtf8(c.trigger) + u"; END")
                        .c_str()));
            input::tap(item(dialog, 1066));
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].first, "FEHLER");
            EXPECT_EQ(host.boxes[0].second, c.expected);
            EXPECT_EQ(windowText(item(dialog, 1065)), u"getippt");
            if (c.trigger)
                executeStatement(*catalogConnection, u"DROP TRIGGER refuse");
        });
        EXPECT_EQ(bookmarkRows(catalog), before);
    }
}

// A catalogue that another process holds exclusively while the program
// starts is busy, not missing: it opens after one wait, and its queries
// work once the lock has ended.
TEST_F(CatalogUnderLock, ABusyCatalogueOpensAtStartUp)
{
    closeCatalog(*catalogConnection);
    ChildProcess lock(catalog, ChildProcess::holding("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(lock.started());
    beginUserAction();
    const auto start = Clock::now();
    EXPECT_TRUE(openCatalog(*catalogConnection));
    std::cout << "[ measured ] opening under an exclusive lock took " << millisecondsSince(start) << " ms\n";
    EXPECT_LT(millisecondsSince(start), 2 * kLockWaitMs);
    lock.stop();
    beginUserAction();
    Text count;
    EXPECT_TRUE(fetchValue(*catalogConnection, u"select count(*) from Lesezeichen", 100, count));
    EXPECT_EQ(count, u"2");
}

// Another instance of the program saves in a loop, each commit holding
// the file for a while (a slow disk), while this one starts again and
// again: every start opens the catalogue.
TEST_F(CatalogUnderLock, StartsWhileAnotherInstanceSavesInALoop)
{
    closeCatalog(*catalogConnection);
    ChildProcess saver(catalog, [](sqlite3* db, int ready) {
        const char started = 'L';
        if (::write(ready, &started, 1) != 1)
            return false;
        sqlite3_busy_timeout(db, 10000);
        for (int round = 0;; ++round) {
            sqlite3_exec(db,
                         "BEGIN EXCLUSIVE; DELETE FROM Lesezeichen WHERE id_vinalis = 3; "
                         "INSERT INTO Lesezeichen (id_vinalis, Beschreibung, Notiz) VALUES ('3', 'x', 'y');",
                         nullptr, nullptr, nullptr);
            ::usleep(round % 2 == 0 ? 2600 * 1000 : 30 * 1000);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            ::usleep(5 * 1000);
        }
        return true;
    });
    ASSERT_TRUE(saver.started());
    for (int start = 0; start < 4; ++start) {
        beginUserAction(); // each start is a new run
        EXPECT_TRUE(openCatalog(*catalogConnection)) << "start " << start;
        closeCatalog(*catalogConnection);
        ::usleep(400 * 1000);
    }
}

// Another instance upgrades the user's copy (a new file renamed over it)
// while this one shows a bookmark with a typed note: the save or the
// delete opens the new file and happens there; a file that is gone leaves
// the page as it is and says that the program must be restarted.
TEST_F(CatalogUnderLock, AWriteFollowsAFileThatAnotherInstanceReplaced)
{
    struct Case {
        const char* name;
        bool remove; // the file is gone instead of replaced
        bool deleteIt; // clear the box and delete instead of saving
        const char* caption;
        const char* text; // the one box's text
        const char* rowsAfter; // the rows of the file at the catalogue's name
    };
    const Case cases[] = {
        {"save, replaced", false, false, "HINWEIS", "Das Lesezeichen wurde gespeichert.",
         "1:Mein Riesling:getippt;3:NULL:NULL;"},
        {"delete, replaced", false, true, "FRAGE", "Soll das Lesezeichen gelöscht werden?", "3:NULL:NULL;"},
        // Nothing has the name: the file was moved or deleted, which is what
        // the box says (no other instance renewed it).
        {"save, removed", true, false, "FEHLER",
         "Das Lesezeichen konnte nicht gespeichert werden: Die Katalogdatei wurde inzwischen verschoben oder "
         "gelöscht. Bitte kopieren Sie Ihre Notiz, beenden Sie Vinalis und starten Sie es neu.",
         ""},
    };
    const fs::path pristine = programDir / "pristine.cdb";
    fs::copy_file(catalog, pristine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(pristine, catalog, fs::copy_options::overwrite_existing);
        beginUserAction();
        ASSERT_TRUE(openCatalog(*catalogConnection));
        host.boxes.clear();
        inBookmarkBrowser([&](Dialog* dialog) {
            selectBookmark(dialog, 0);
            input::selectTab(item(dialog, 1002), kBookmarkPage);
            input::type(item(dialog, 1065), u"getippt");
            // The other instance's upgrade: a new file under the same name.
            const fs::path upgraded = programDir / "vinalis2008.cdb.tmp-upgrade";
            fs::copy_file(pristine, upgraded, fs::copy_options::overwrite_existing);
            if (c.remove) {
                fs::remove(catalog);
                fs::remove(upgraded);
            } else {
                fs::rename(upgraded, catalog);
            }
            host.yesNoAnswer = IDYES;
            input::tap(item(dialog, c.deleteIt ? 1067 : 1066)); // the box cleared: the question
            host.yesNoAnswer = IDNO;
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].first, c.caption);
            EXPECT_EQ(host.boxes[0].second, c.text);
            // A deletion empties the page; otherwise the typed note stays.
            EXPECT_EQ(windowText(item(dialog, 1065)), c.deleteIt ? u"" : u"getippt");
        });
        if (!c.remove)
            EXPECT_EQ(bookmarkRows(catalog), c.rowsAfter);
        closeCatalog(*catalogConnection);
    }
}

// --- the program's window while a statement waits -------------------------------

// While a statement waits for another program's exclusive lock, the Qt
// host keeps painting the window, handles no input meanwhile, and the
// statement gives up after the bounded wait with the lock as its reason.
TEST_F(CatalogUnderLock, TheWindowIsPaintedWhileAStatementWaits)
{
    closeCatalog(*catalogConnection);
    DeviceWindow window;
    QtHost qtHost(window);
    installHost(&qtHost, fromUtf8(programDir.string()));
    beginUserAction();
    ASSERT_TRUE(openCatalog(*catalogConnection));
    window.show();
    QElapsedTimer shown;
    shown.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && shown.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    ChildProcess lock(catalog, ChildProcess::holding("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(lock.started());
    PaintCounter counter;
    window.installEventFilter(&counter);
    bool inputHandled = false;
    QMetaObject::invokeMethod(
        &window, [&] { inputHandled = true; }, Qt::QueuedConnection);

    beginUserAction();
    Recordset* recordset = catalogRecordset();
    ASSERT_NE(recordset, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(
        recordset->open(catalogDatabase(), u"select count(*) from vinalis", CursorType::Dynamic, LockType::Optimistic),
        DbResult::Refused);
    const long long waited = millisecondsSince(start);
    EXPECT_EQ(recordset->openCause(), DbCause::Locked);
    window.removeEventFilter(&counter);
    std::cout << "[ measured ] " << counter.paints << " repaints in a wait of " << waited << " ms\n";
    EXPECT_GE(counter.paints, 5);
    EXPECT_FALSE(inputHandled);
    QApplication::processEvents();
    EXPECT_TRUE(inputHandled);

    // The same action meets the lock again without waiting.
    const auto again = Clock::now();
    EXPECT_EQ(
        recordset->open(catalogDatabase(), u"select count(*) from Land", CursorType::Dynamic, LockType::Optimistic),
        DbResult::Refused);
    EXPECT_LT(millisecondsSince(again), kLockWaitMs / 4);
    recordset->close();
    lock.stop();
    closeCatalog(*catalogConnection);
    installHost(&host, fromUtf8(programDir.string()));
}

} // namespace
