// tests/test_failures_told.cpp: what could not be done is told as such,
// never as something else: a search that could not run is no search
// without hits, a bookmark page or list that could not be read is no page
// without a bookmark, a save into a file that no longer has the
// catalogue's name is no save, a search whose rows stop part-way is no
// shorter list, and a catalogue that would give endless rows or an endless
// value is stopped and told.
//
// The program is played through vinalis-scenario (its scenario must run to
// its end with every expect holding), with another process holding a real
// lock, a damaged table or page or a hostile view in the real file; the
// save into a file moved between its first write and its COMMIT runs in
// this process, where a trigger can move the file at that very moment.
#include "app/modules.h"
#include "index/position_sets.h"
#include "platform/database/database.h"
#include "platform/database/statement_hook.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "results/bookmarks.h"
#include "results/result_browser.h"
#include "support/catalog_fixture.h"
#include "support/catalog_source.h"
#include "support/lock_holder.h"
#include "support/program_catalog.h"
#include "support/raw_db.h"
#include "support/stub_host.h"

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr char kBusy[] =
    "Die Datenbank wird gerade von einem anderen Programm benutzt. Bitte versuchen Sie es später noch einmal.";
constexpr char kDamaged[] = "Die Datenbank ist beschädigt oder nicht lesbar.";
constexpr char kTooLarge[] = "Der Katalog liefert mehr, als Vinalis lesen kann. Er ist vermutlich beschädigt.";

// Plays scenario with vinalis-scenario on the program directory dir; the
// transcript, with the exit status at its end.
std::string play(const fs::path& dir, const std::string& scenario, int& status)
{
    QProcess process;
    process.start(QString::fromUtf8(VINALIS_SCENARIO_RUNNER),
                  {"--program-dir", QString::fromStdString(dir.string()), "-"});
    process.waitForStarted();
    process.write(scenario.data(), static_cast<qint64>(scenario.size()));
    process.closeWriteChannel();
    process.waitForFinished(120000);
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput().toStdString();
}

fs::path programWith(const std::string& name, const std::string& catalogue = "results")
{
    return testing_support::makeProgramDirectory("failures-told-" + name, catalogue);
}

// The search for the red wines (which finds hits in the catalogue "results")
// from the main menu.
constexpr char kSearchRed[] = "tap 1007\nexpect dialog 126\ntap 1015\ntap 1011\n";

// A search while another process holds the catalogue exclusively, for longer
// than the wait: the user learns that the catalogue is in use, not that the
// wine does not exist, and is back on the search form. A search that finds
// nothing still gets the zero-hits notice.
TEST(FailuresTold, ASearchThatCouldNotRunIsNoSearchWithoutHits)
{
    const fs::path dir = programWith("search-locked");
    int status = -1;
    {
        testing_support::ChildProcess lock(dir / "vinalis2008.cdb",
                                           testing_support::ChildProcess::holding("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(lock.started());
        const std::string transcript = play(dir,
                                            std::string(kSearchRed) +
                                                "expect box FEHLER \"Die Suche konnte nicht "
                                                "ausgeführt werden: " +
                                                kBusy + "\"\nanswer ok\nexpect dialog 126\n",
                                            status);
        EXPECT_EQ(status, 0) << transcript;
        EXPECT_EQ(transcript.find("0 Ergebnistreffer"), std::string::npos) << transcript;
    }
    const std::string transcript =
        play(dir,
             "tap 1007\ntype 1012 \"kein solcher wein\"\ntap 1011\nexpect box HINWEIS \"Ihre Suche ergab 0 "
             "Ergebnistreffer. Bitte verändern Sie Ihre Suchkriterien.\"\nanswer ok\nexpect dialog 126\n",
             status);
    EXPECT_EQ(status, 0) << transcript;
}

// A search whose rows stop coming part-way: the wines are spread over
// several pages of the file and the second page holding wines is damaged,
// so the search starts well and reading its rows fails after the first
// wines. The user learns that the search could not be done, never sees the
// wines before the damage as the whole answer. Where the catalogue's index
// answers the search, it lists the hits without reading the damaged rows.
TEST(FailuresTold, ASearchWhoseRowsStopPartWayIsNoShorterList)
{
    const fs::path dir = programWith("search-cut", "");
    testing_support::Source source;
    source["laender/laender.json"] =
        testing_support::SourceJson::parse(R"([{"Land": "D", "Bezeichnung": "Deutschland"}])");
    source["regionen/regionen.json"] =
        testing_support::SourceJson::parse(R"([{"ID_REGION": 1, "Land": "D", "Regio_Lang": "Pfalz"}])");
    source["rebsorten/rebsorten.json"] = testing_support::SourceJson::array();
    source["lesezeichen/lesezeichen.json"] = testing_support::SourceJson::array();
    auto& wines = source["weine/d.json"] = testing_support::SourceJson::array();
    for (int id = 1; id <= 60; ++id) {
        const std::string number = (id < 10 ? "0" : "") + std::to_string(id);
        std::string text;
        while (text.size() < 3000) {
            text += "Ein kräftiger Rotwein Nummer " + number + " aus der Pfalz. ";
        }
        wines.push_back({{"ID", id},
                         {"Stichwort", "Wein " + number},
                         {"Zusatz", "Pfalz"},
                         {"Land", "D"},
                         {"Region", "Pfalz"},
                         {"Rot", 1},
                         {"Beschreibung", text}});
    }
    testing_support::writeSource(dir / "quelle", source);
    const fs::path catalog = dir / "vinalis2008.cdb";
    const testing_support::RunResult built =
        testing_support::runCatalogTool({"build", (dir / "quelle").string(), catalog.string()});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    // The catalogue's exact index answers a search from its own tables
    // without reading the entry table: the rows come from the damaged entry
    // table itself only in a copy without it.
    const fs::path indexed = dir / "indexed.cdb";
    fs::copy_file(catalog, indexed);
    ASSERT_TRUE(testing_support::runSql(catalog, std::string("DROP TABLE ") + exact_index::kListTable +
                                                     "; DROP TABLE " + exact_index::kSetTable + "; DROP TABLE " +
                                                     exact_index::kDirectoryTable + "; DROP TABLE " +
                                                     exact_index::kStateTable + "; VACUUM;"));
    const int64_t firstLost = testing_support::corruptSecondLeaf(catalog, "vinalis");
    ASSERT_GT(firstLost, 1);
    ASSERT_LT(firstLost, 60);
    const int64_t firstLostIndexed = testing_support::corruptSecondLeaf(indexed, "vinalis");
    ASSERT_GT(firstLostIndexed, 1);

    int status = -1;
    std::string transcript =
        play(dir,
             std::string(kSearchRed) + "expect box FEHLER \"Die Suche konnte nicht ausgeführt werden: " + kDamaged +
                 "\"\nanswer ok\nexpect dialog 126\n",
             status);
    EXPECT_EQ(status, 0) << transcript;

    // With the index the hits come from it; an entry's own row is read only
    // when it is chosen.
    fs::copy_file(indexed, catalog, fs::copy_options::overwrite_existing);
    transcript = play(dir, "tap 1007\ntype 1012 \"wein 01\"\ntap 1011\nexpect dialog 109\ndump\n", status);
    EXPECT_EQ(status, 0) << transcript;
    EXPECT_NE(transcript.find("\"Wein 01, Pfalz\""), std::string::npos) << transcript;
}

// A damaged table Lesezeichen: the bookmark list, the bookmark page of an
// entry and the refusal of ticking each say that it could not be read; none
// looks like "no bookmarks", and re-selecting is not offered as the cure.
TEST(FailuresTold, ADamagedBookmarkTableIsNoEmptyOne)
{
    const fs::path dir = programWith("bookmarks-damaged");
    testing_support::corruptTable(dir / "vinalis2008.cdb", "Lesezeichen");
    const std::string damaged = kDamaged;
    int status = -1;
    const std::string transcript = play(
        dir,
        "tap 1010\nexpect box FEHLER \"Die Lesezeichen konnten nicht gelesen werden: " + damaged +
            "\"\nanswer ok\nexpect dialog 109\nok\n" + kSearchRed +
            "tree 1001 #0 #0\nexpect box FEHLER \"Der Wein konnte nicht gelesen werden: " + damaged +
            "\"\nanswer ok\nexpect unchecked 1067\ntab 1002 2\ntap 1067\nexpect box FEHLER \"Das Lesezeichen dieses "
            "Weins konnte nicht gelesen werden: " +
            damaged + "\"\nanswer ok\nexpect unchecked 1067\nexpect hidden 1066\n",
        status);
    EXPECT_EQ(status, 0) << transcript;
}

// Hostile catalogues: a country table that is an endless view makes the
// heading of an entry (shown from the bookmark list) a look-up without end,
// and tables of 12,000 bookmarks and of 20,000 red grape varieties lists
// past their limit. Each stops and says so; the screens stay usable.
TEST(FailuresTold, AHostileCatalogueIsStoppedAndTold)
{
    const fs::path dir = programWith("hostile");
    ASSERT_TRUE(testing_support::runSql(
        dir / "vinalis2008.cdb",
        "DROP TABLE Land; CREATE VIEW Land AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
        "SELECT 'L' || x AS Land, 'Land ' || x AS Bezeichnung FROM n;"
        "INSERT INTO Rebsorten (ID_Rebsorte, Rebsorte, Farbe) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT "
        "x + 1 FROM n LIMIT 20000) SELECT 100000 + x, 'Sorte ' || x, 1 FROM n;"
        "INSERT INTO Lesezeichen (id_vinalis, Beschreibung) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT "
        "x + 1 FROM n LIMIT 12000) SELECT 100000 + x, 'Merkzettel ' || x FROM n;"));
    const std::string tooLarge = kTooLarge;
    int status = -1;
    const std::string transcript = play(
        dir,
        "tap 1010\nexpect box FEHLER \"Die Lesezeichen konnten nicht vollständig gelesen werden: " + tooLarge +
            "\"\nanswer ok\ntree 1001 #0 #0\nexpect box FEHLER \"Der Wein konnte nicht gelesen werden: " + tooLarge +
            "\"\nanswer ok\nexpect text 1045 \"\"\nok\n"
            "tap 1008\nexpect box FEHLER \"Die Liste konnte nicht vollständig gelesen werden: " +
            tooLarge + "\"\nanswer ok\nexpect dialog 128\ndump\nok\nexpect dialog 102\n",
        status);
    EXPECT_EQ(status, 0) << transcript.substr(0, 4000);
    // The list holds what it took, up to the limit.
    EXPECT_NE(transcript.find("\"Sorte 100\""), std::string::npos);
    EXPECT_EQ(transcript.find("\"Sorte 10001\""), std::string::npos);
}

// An endless value for a view's column: the look-ups that read the column
// run until the time limit stops them; a list that reads only the other
// columns is quick.
constexpr char kEndless[] = "(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT max(x) FROM n)";

// A country whose code the catalogue never gives (its Land column an
// endless value): choosing it and searching each say that the country
// could not be looked up; the search does not run, so no zero-hits notice
// tells the user that the wines do not exist.
TEST(FailuresTold, AStoppedCountryLookUpIsNoCountryWithoutWines)
{
    const fs::path dir = programWith("country-stopped");
    ASSERT_TRUE(testing_support::runSql(dir / "vinalis2008.cdb",
                                        "CREATE TABLE Land_Zeilen AS SELECT * FROM Land; DROP TABLE Land; "
                                        "CREATE VIEW Land AS SELECT " +
                                            std::string(kEndless) + " AS Land, Bezeichnung FROM Land_Zeilen;"));
    const std::string box = std::string("expect box FEHLER \"Das Land konnte nicht nachgeschlagen werden: ") +
                            kTooLarge + "\"\nanswer ok\n";
    int status = -1;
    const std::string transcript = play(dir,
                                        "tap 1007\nexpect dialog 126\nselect 1013 Deutschland\n" + box +
                                            "expect items 1014 \" \"\ntap 1011\n" + box + "expect dialog 126\n",
                                        status);
    EXPECT_EQ(status, 0) << transcript;
    EXPECT_EQ(transcript.find("0 Ergebnistreffer"), std::string::npos) << transcript;
}

// A grape variety whose description the catalogue never gives: choosing it
// says that the description could not be read, and the field stays empty.
TEST(FailuresTold, AStoppedGrapeDescriptionIsNoEmptyOne)
{
    const fs::path dir = programWith("grape-stopped", "grapes");
    ASSERT_TRUE(testing_support::runSql(dir / "vinalis2008.cdb",
                                        "CREATE TABLE Rebsorten_Zeilen AS SELECT * FROM Rebsorten; DROP TABLE "
                                        "Rebsorten; CREATE VIEW Rebsorten AS SELECT ID_Rebsorte, Rebsorte, Farbe, " +
                                            std::string(kEndless) + " AS Text FROM Rebsorten_Zeilen;"));
    int status = -1;
    const std::string transcript = play(
        dir,
        std::string("tap 1008\nselect 1014 Riesling\nexpect box FEHLER \"Die Beschreibung der Rebsorte konnte "
                    "nicht gelesen werden: ") +
            kTooLarge + "\"\nanswer ok\nexpect selected 1014 Riesling\nexpect text 1047 \"\"\nok\nexpect dialog 102\n",
        status);
    EXPECT_EQ(status, 0) << transcript;
}

// A save or a delete whose catalogue file is moved, deleted or replaced
// between its first write and its COMMIT (a trigger on the program's own
// connection does it inside the insert): the program tells which, keeps the
// typed note, and says "gespeichert" only when the row is in the file that
// has the catalogue's name.
class SaveIntoMovedFile : public testing_support::ProgramCatalogTest {
protected:
    void SetUp() override { openProgramCatalog(host, "failures-told-moved-"); }

    // The program's connection runs move() inside the next insert into
    // Lesezeichen, that is after the save's first write, before its COMMIT.
    void moveDuringTheSave(std::function<void()> move)
    {
        moveNow = std::move(move);
        sqlite3* db = catalogDatabase()->handle();
        ASSERT_EQ(sqlite3_create_function(
                      db, "move_catalogue", 0, SQLITE_UTF8, this,
                      [](sqlite3_context* context, int, sqlite3_value**) {
                          auto* self = static_cast<SaveIntoMovedFile*>(sqlite3_user_data(context));
                          if (self->moveNow) {
                              auto move = std::move(self->moveNow);
                              self->moveNow = nullptr;
                              move();
                          }
                          sqlite3_result_null(context);
                      },
                      nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_FALSE(executeStatement(
            *catalogConnection,
            u"CREATE TEMP TRIGGER move_it AFTER INSERT ON Lesezeichen BEGIN SELECT move_catalogue(); END"));
    }

    // Shows the first bookmark, types a note and saves; the boxes shown.
    std::vector<Text> saveNote(const Text& note)
    {
        host.boxes.clear();
        host.inLoop = [&](Dialog* dialog) {
            Window* tree = dialogItem(dialog, 1001);
            input::selectTreeItem(tree, treeItemAt(tree, {0, 0}));
            input::selectTab(dialogItem(dialog, 1002), kBookmarkPage);
            input::type(dialogItem(dialog, 1065), note);
            input::tap(dialogItem(dialog, 1066));
            noteAfter = windowText(dialogItem(dialog, 1065));
        };
        buffer[0] = 0;
        dialogBox(109, nullptr, resultBrowserDialogProc, 0);
        return host.boxes;
    }

    static int64_t notesLike(const fs::path& file, const std::string& note)
    {
        testing_support::RawDb db(file);
        return db.queryInt("SELECT count(*) FROM Lesezeichen WHERE Notiz = '" + note + "'");
    }

    testing_support::StubHost host;
    std::function<void()> moveNow;
    Text noteAfter;
};

TEST_F(SaveIntoMovedFile, AFileMovedOrDeletedBeforeTheCommitIsNoSave)
{
    struct Case {
        const char* name;
        bool keep; // moved away (kept under another name) or deleted
    };
    for (const Case c : {Case{"moved", true}, Case{"deleted", false}}) {
        SCOPED_TRACE(c.name);
        const fs::path away = programDir / "anderswo.cdb";
        moveDuringTheSave([&] {
            if (c.keep)
                fs::rename(catalog, away);
            else
                fs::remove(catalog);
        });
        const std::vector<Text> boxes = saveNote(u"verschoben");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], u"Das Lesezeichen konnte nicht gespeichert werden: Die Katalogdatei wurde inzwischen "
                            u"verschoben oder gelöscht. Bitte kopieren Sie Ihre Notiz, beenden Sie Vinalis und "
                            u"starten Sie es neu.");
        EXPECT_EQ(noteAfter, u"verschoben");
        // Back for the next case: the catalogue at its name, opened afresh.
        closeCatalog(*catalogConnection);
        if (c.keep)
            fs::rename(away, catalog);
        else
            ASSERT_TRUE(testing_support::buildCatalog("results", catalog));
        ASSERT_TRUE(openCatalog(*catalogConnection));
    }
}

// Replaced by another file under the same name: the save is made again in
// the file that has the name now, and only then told as saved.
TEST_F(SaveIntoMovedFile, AFileReplacedBeforeTheCommitGetsTheSaveInTheNewFile)
{
    const fs::path copy = programDir / "neu.cdb";
    fs::copy_file(catalog, copy);
    const fs::path old = programDir / "alt.cdb";
    moveDuringTheSave([&] {
        fs::rename(catalog, old);
        fs::rename(copy, catalog);
    });
    const std::vector<Text> boxes = saveNote(u"ersetzt");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Das Lesezeichen wurde gespeichert.");
    closeCatalog(*catalogConnection);
    EXPECT_EQ(notesLike(catalog, "ersetzt"), 1);
}

// A count that the engine cannot finish while the rows read well: the
// statement hook gives the search a count statement that never ends, so the
// time limit stops it. The recordset says that the count failed and why,
// the rows still read, and the browser's fill of the hit list fails (so
// the user gets the search's FEHLER box, not 80 hits without the notice).
class CountThatFails : public testing_support::ProgramCatalogTest {
protected:
    void SetUp() override
    {
        openProgramCatalog(host, "failures-told-count-");
        kept = installedStatementRewriter();
        installStatementRewriter([](sqlite3*, const Text& statement) {
            return RewrittenStatement{statement, u"WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                                 u"SELECT count(*) FROM r"};
        });
    }
    void TearDown() override
    {
        installStatementRewriter(kept);
        ProgramCatalogTest::TearDown();
    }

    testing_support::StubHost host;
    StatementRewriter kept = nullptr;
};

TEST_F(CountThatFails, IsToldWithItsCause)
{
    const Text statement = u"SELECT * FROM vinalis";
    std::copy(statement.begin(), statement.end(), buffer.begin());
    Recordset* recordset = openListQuery(*catalogConnection);
    ASSERT_NE(recordset, nullptr);
    ASSERT_FALSE(recordset->isEof());
    EXPECT_EQ(recordset->recordCount(), -1);
    EXPECT_NE(recordset->countResult(), DbResult::Ok);
    EXPECT_EQ(recordset->countCause(), DbCause::TooLarge);
    int rows = 0;
    for (; !recordset->isEof(); recordset->moveNext()) {
        ++rows;
    }
    EXPECT_GT(rows, 1);
    EXPECT_EQ(recordset->stepResult(), DbResult::Ok);
    recordset->close();
    EXPECT_EQ(recordset->countCause(), DbCause::TooLarge) << "kept after close for the browser";

    // The browser itself, on the same search: the box, and no hit list.
    beginUserAction();
    dialogBox(109, nullptr, resultBrowserDialogProc, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(toUtf8(host.boxes[0]), std::string("Die Suche konnte nicht ausgeführt werden: ") + kTooLarge);
}

} // namespace
