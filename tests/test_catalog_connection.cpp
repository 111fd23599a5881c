// tests/test_catalog_connection.cpp: the catalogue connection and its three
// query operations, on a small catalogue made in a temporary program folder.
#include "data/catalog_connection.h"
#include "platform/host.h"
#include "support/raw_db.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <string>
#include <vector>

using platform::DbResult;
using platform::Text;
using namespace testing_support;

namespace {

// Fills a program folder with a catalogue that holds the five tables.
void makeCatalog(const fs::path& folder, const Text& countryName)
{
    // The database has to carry this exact file name: the failed-open cases put their damaged
    // files under the same name, and openCatalog looks for it in the program folder.
    RawDb db(folder / "vinalis2008.cdb");
    // The collation german is not one of SQLite's built-in ones, so a connection needs it
    // registered before it can create, compare or sort these columns.
    db.exec("CREATE TABLE vinalis (ID INTEGER PRIMARY KEY, STICHWORT TEXT COLLATE german, "
            "Stichwort_Klein TEXT, Regio_Lang TEXT, Land TEXT, Qualitaet1 INTEGER)");
    db.exec("CREATE TABLE Land (Land TEXT, Bezeichnung TEXT COLLATE german)");
    db.exec("CREATE TABLE Region (Regio_Lang TEXT, Land TEXT, ID_REGION INTEGER)");
    // The INTEGER affinity of id_vinalis turns a quoted '1' into the number 1 on insert, which the
    // bookmark test checks with typeof.
    db.exec("CREATE TABLE Lesezeichen (Nr INTEGER PRIMARY KEY, id_vinalis INTEGER, Beschreibung TEXT, "
            "Notiz TEXT)");
    db.exec("CREATE TABLE Rebsorten (Rebsorte TEXT, Farbe INTEGER, ID_Rebsorte INTEGER, [Text] TEXT)");
    // The name is a parameter so that a test can tell two catalogues apart by one query, as with
    // Österreich and Austria.
    db.run("INSERT INTO Land VALUES ('A', ?1)", {countryName});
    db.exec("INSERT INTO Land VALUES ('P', 'Portugal'), ('NZ', 'Neuseeland')");
    // The rows go in out of ID_REGION order (2, 1, 3), so a result starting with Burgenland proves
    // that ORDER BY took effect.
    db.exec("INSERT INTO Region VALUES ('Wachau', 'A', 2), ('Burgenland', 'A', 1), ('Douro', 'P', 3)");
    // Only this entry has a Stichwort_Klein, so a LIKE on that column can match no other row. Its
    // Qualitaet1 of 0 must be read as "0", not as empty.
    db.run("INSERT INTO vinalis VALUES (1, 'Grüner Veltliner', 'grüner veltliner', 'Wachau', 'A', 0)", {});
    // The 150 characters exceed the capacity of 100 used by the cutting test, and -7 supplies the
    // negative integer.
    db.run("INSERT INTO vinalis VALUES (2, ?1, NULL, NULL, 'P', -7)", {Text(150, u'w')});
    // An empty text and a null in one row: both must come out as an empty destination.
    db.exec("INSERT INTO vinalis VALUES (3, '', NULL, 'Douro', 'P', NULL)");
    db.exec("INSERT INTO Rebsorten VALUES ('Riesling', 2, 1, 'x'), (NULL, 2, 2, 'y'), ('Merlot', 1, 3, 'z')");
}

// Gives each test a fresh catalogue and a connection that is not open yet; a test calls
// openCatalog itself. The recordset, the database and the last result are reached through
// functions without arguments, so they are shared state and not part of the catalog member.
class CatalogConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = uniqueDirectory("catalog");
        makeCatalog(folder, u"Österreich");
        useFolder(folder);
        // fetchFirstValue and fillListFromQuery take their statement from this buffer, which
        // setQuery fills; executeStatement gets its text as an argument instead. The buffer
        // belongs to the fixture, the connection only points to it.
        catalog.queryBuffer = buffer.data();
        box.controlClass = platform::ControlClass::ComboBox;
    }

    void TearDown() override
    {
        // The result is ignored because a test may have closed the catalogue already. Closing here
        // keeps the shared recordset from reaching the next test, whose first closeCatalog may
        // expect nothing to be open.
        closeCatalog(catalog);
        catalog.queryBuffer = nullptr;
    }

    // The program directory is global state that openCatalog uses to find the file, so a test that
    // changes folder has to open again afterwards.
    static void useFolder(const fs::path& path) { platform::state().programDirectory = pathText(path) + u"/"; }

    void setQuery(const Text& statement)
    {
        // The strict comparison keeps room for the terminating zero. A failed ASSERT leaves only
        // this helper, not the calling test, and the buffer then still holds the previous
        // statement.
        ASSERT_LT(statement.size(), buffer.size());
        // Clearing the whole buffer removes the tail of a longer earlier statement and leaves the
        // new one terminated.
        std::fill(buffer.begin(), buffer.end(), u'\0');
        std::copy(statement.begin(), statement.end(), buffer.begin());
    }

    // The first value of a statement, or "<failed>".
    Text fetch(const Text& statement, int capacity = 100)
    {
        setQuery(statement);
        // Starts as all zeros, so a query without rows also returns an empty text here: fetch
        // cannot tell no row, null and empty text apart. The capacity passed in must not exceed
        // the 4001 characters.
        std::array<platform::Char, 4001> destination{};
        if (!fetchFirstValue(catalog, destination.data(), capacity)) {
            return u"<failed>";
        }
        return Text(destination.data());
    }

    // Each operation closes the shared recordset before it returns.
    void expectRecordsetClosed()
    {
        // The pointer is null after a close or a failed open; there is then no recordset to check.
        if (platform::Recordset* rs = catalogRecordset()) {
            EXPECT_FALSE(rs->isOpen());
        }
    }

    fs::path folder;
    std::array<platform::Char, kQueryBufferChars> buffer{};
    CatalogConnection catalog;
    platform::Window box;
};

TEST_F(CatalogConnectionTest, OpensTheCatalogueBesideTheProgram)
{
    // The return value tells whether there was anything to close, hence false here, true for the
    // first close after the open and false again for the second.
    EXPECT_FALSE(closeCatalog(catalog)); // nothing was opened yet
    ASSERT_TRUE(openCatalog(catalog));
    ASSERT_NE(catalogRecordset(), nullptr);
    ASSERT_NE(catalogDatabase(), nullptr);
    EXPECT_EQ(fetch(u"select Bezeichnung from Land where Land = 'A'"), u"Österreich");
    EXPECT_TRUE(closeCatalog(catalog));
    EXPECT_FALSE(closeCatalog(catalog));
    EXPECT_EQ(catalogRecordset(), nullptr);
    // The query buffer is still set at this point, so it is the closed connection that makes the
    // query fail.
    EXPECT_EQ(fetch(u"select Bezeichnung from Land where Land = 'A'"), u"<failed>");
}

TEST_F(CatalogConnectionTest, FetchFirstValueWritesTextIntegerOrEmpty)
{
    ASSERT_TRUE(openCatalog(catalog));
    struct Case {
        const char* name;
        Text statement;
        Text expected;
    } cases[] = {
        {"text", u"SELECT STICHWORT FROM vinalis WHERE ID = 1", u"Grüner Veltliner"},
        {"integer", u"select ID from vinalis where STICHWORT = 'Grüner Veltliner'", u"1"},
        {"zero", u"SELECT Qualitaet1 FROM vinalis WHERE ID = 1", u"0"},
        {"negative", u"SELECT Qualitaet1 FROM vinalis WHERE ID = 2", u"-7"},
        {"null", u"SELECT Qualitaet1 FROM vinalis WHERE ID = 3", u""},
        {"empty text", u"SELECT STICHWORT FROM vinalis WHERE ID = 3", u""},
        {"first of several rows", u"SELECT Regio_Lang FROM Region ORDER BY ID_REGION", u"Burgenland"},
        {"mixed-case names", u"SELECT [Regio_Lang] FROM REGION WHERE region.ID_REGION = 2", u"Wachau"},
        {"star LIKE", u"SELECT ID FROM vinalis WHERE Stichwort_Klein LIKE '*VELT*'", u"1"},
    };
    // In the star case '*VELT*' has to find 'grüner veltliner'. SQLite's own LIKE takes a star
    // literally, so the pattern must be translated before it runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fetch(c.statement), c.expected);
        expectRecordsetClosed();
    }
}

TEST_F(CatalogConnectionTest, FetchFirstValueCutsTextToTheCapacity)
{
    ASSERT_TRUE(openCatalog(catalog));
    setQuery(u"SELECT STICHWORT FROM vinalis WHERE ID = 2"); // 150 characters
    std::array<platform::Char, 160> destination;
    // The filler shows exactly how far the call writes, which a zeroed array would hide.
    destination.fill(u'#');
    // The capacity counts the terminator: 100 gives 99 characters and a zero at index 99. Cutting
    // the text still counts as success.
    ASSERT_TRUE(fetchFirstValue(catalog, destination.data(), 100));
    EXPECT_EQ(Text(destination.data()), Text(99, u'w'));
    EXPECT_EQ(destination[99], u'\0');
    EXPECT_EQ(destination[100], u'#'); // nothing written past the capacity

    destination.fill(u'#');
    // The smallest case: a capacity of 1 has room for the terminator alone.
    ASSERT_TRUE(fetchFirstValue(catalog, destination.data(), 1));
    EXPECT_EQ(destination[0], u'\0');
    EXPECT_EQ(destination[1], u'#');
}

TEST_F(CatalogConnectionTest, NoRowLeavesTheDestinationAsItWas)
{
    ASSERT_TRUE(openCatalog(catalog));
    // The bookmark lookup of an entry without bookmark, destination emptied first.
    setQuery(u"select id_vinalis from Lesezeichen where id_vinalis = 1");
    platform::Char destination[100] = {};
    EXPECT_TRUE(fetchFirstValue(catalog, destination, 100));
    EXPECT_EQ(Text(destination), u"");

    platform::Char kept[100] = u"vorher";
    // The buffer still holds the bookmark query, so it runs again. Finding no row is a success
    // that writes nothing, which is why a caller who wants an empty result must empty the
    // destination first.
    EXPECT_TRUE(fetchFirstValue(catalog, kept, 100));
    EXPECT_EQ(Text(kept), u"vorher");

    setQuery(u"select id_vinalis from Lesezeichen where"); // refused
    EXPECT_FALSE(fetchFirstValue(catalog, kept, 100));
    EXPECT_EQ(Text(kept), u"vorher");
    EXPECT_EQ(lastCatalogResult(), DbResult::Refused);
    expectRecordsetClosed();
}

TEST_F(CatalogConnectionTest, FillListAddsTheTextsOfTheFirstColumnInRowOrder)
{
    ASSERT_TRUE(openCatalog(catalog));
    // An entry added beforehand must stay in front, since filling appends to the list and does not
    // reset it.
    platform::listAddString(&box, u"Alle Regionen");
    setQuery(u"SELECT Regio_Lang FROM Region ORDER BY ID_REGION");
    EXPECT_TRUE(fillListFromQuery(catalog, &box));
    EXPECT_EQ(box.items, (std::vector<Text>{u"Alle Regionen", u"Burgenland", u"Wachau", u"Douro"}));
    expectRecordsetClosed();

    // Only texts are listed: the null and the integer rows are left out.
    platform::listResetContent(&box);
    // In ID_Rebsorte order the rows yield the text Riesling, a null (the row without a name) and
    // the integer 1 (Merlot has Farbe 1), so one query covers all three kinds.
    setQuery(u"select case when Farbe = 1 then Farbe else Rebsorte end from Rebsorten order by ID_Rebsorte");
    EXPECT_TRUE(fillListFromQuery(catalog, &box));
    EXPECT_EQ(box.items, std::vector<Text>{u"Riesling"});

    // No rows: the caller's entries stay.
    platform::listResetContent(&box);
    platform::listAddString(&box, u"Alle Länder");
    setQuery(u"SELECT Bezeichnung FROM Land WHERE Land = 'XX'");
    EXPECT_TRUE(fillListFromQuery(catalog, &box));
    EXPECT_EQ(box.items, std::vector<Text>{u"Alle Länder"});

    // Refused: nothing added.
    setQuery(u"SELECT Bezeichnung FROM Laender");
    EXPECT_FALSE(fillListFromQuery(catalog, &box));
    EXPECT_EQ(box.items, std::vector<Text>{u"Alle Länder"});
    expectRecordsetClosed();

    // The countries in German dictionary order.
    platform::listResetContent(&box);
    setQuery(u"select Bezeichnung from Land order by Bezeichnung");
    EXPECT_TRUE(fillListFromQuery(catalog, &box));
    // By plain character codes Ö would sort after P and Österreich would come last; the german
    // collation files it under O.
    EXPECT_EQ(box.items, (std::vector<Text>{u"Neuseeland", u"Österreich", u"Portugal"}));
}

TEST_F(CatalogConnectionTest, ExecuteStatementReportsFailureAsTrue)
{
    // The return value is the reverse of the other operations: true means failure. Deleting a
    // bookmark that does not exist is no failure, so the save can always delete first and then
    // insert.
    ASSERT_TRUE(openCatalog(catalog));
    // The bookmark save: id as a quoted decimal, user text with doubled quotes.
    EXPECT_FALSE(executeStatement(catalog, u"DELETE FROM Lesezeichen WHERE id_vinalis = 1"));
    EXPECT_FALSE(executeStatement(catalog, u"INSERT INTO Lesezeichen (id_vinalis, Beschreibung, Notiz) "
                                           u"VALUES ('1', 'Grüner Veltliner', 'Winzer''s Liebling')"));
    expectRecordsetClosed();
    // The quoted '1' was stored as a number, so the unquoted comparison in the next query finds
    // it.
    EXPECT_EQ(fetch(u"select typeof(id_vinalis) from Lesezeichen"), u"integer");
    EXPECT_EQ(fetch(u"select Notiz from Lesezeichen where id_vinalis = 1"), u"Winzer's Liebling");
    EXPECT_EQ(lastCatalogResult(), DbResult::Ok);

    // An empty text runs nothing: the last open's result stays as it was.
    EXPECT_FALSE(executeStatement(catalog, u""));
    EXPECT_EQ(lastCatalogResult(), DbResult::Ok);

    EXPECT_TRUE(executeStatement(catalog, u"INSERT INTO Lesezeichen (Unbekannt) VALUES ('1')"));
    EXPECT_EQ(lastCatalogResult(), DbResult::Refused);
    expectRecordsetClosed();
    // Still the one row from the save: the refused insert added nothing.
    EXPECT_EQ(fetch(u"select count(*) from Lesezeichen"), u"1");
}

TEST_F(CatalogConnectionTest, FailedOpenLeavesEveryQueryFailingUntouched)
{
    struct Case {
        const char* name;
        // A plain function pointer suffices because none of the lambdas captures anything.
        void (*prepare)(const fs::path& folder);
    } cases[] = {
        {"missing file", [](const fs::path&) {}},
        {"folder of that name", [](const fs::path& f) { fs::create_directories(f / "vinalis2008.cdb"); }},
        {"empty file", [](const fs::path& f) { writeBytes(f / "vinalis2008.cdb", ""); }},
        {"random bytes",
         [](const fs::path& f) {
             std::string noise(3000, '\0');
             for (size_t i = 0; i < noise.size(); ++i) {
                 // A fixed formula gives the same bytes on each run. The first is 13, the second
                 // (7919 + 13) % 251 = 151, so the file cannot begin with SQLite's header text.
                 noise[i] = static_cast<char>((i * 7919 + 13) % 251);
             }
             writeBytes(f / "vinalis2008.cdb", noise);
         }},
        {"database without tables",
         [](const fs::path& f) {
             RawDb db(f / "vinalis2008.cdb");
             db.exec("CREATE TABLE Anderes (x)");
         }},
        {"database with every table but the entry table",
         [](const fs::path& f) {
             makeCatalog(f, u"Österreich");
             RawDb db(f / "vinalis2008.cdb");
             // The other four tables and their rows remain, so only the lack of the entry table
             // can make this open fail.
             db.exec("DROP TABLE vinalis");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bad = uniqueDirectory("catalog-bad");
        c.prepare(bad);
        // Open the good catalogue first, so a failed open must also drop it.
        useFolder(folder);
        ASSERT_TRUE(openCatalog(catalog));
        useFolder(bad);
        EXPECT_FALSE(openCatalog(catalog));
        // No recordset is handed out after a failed open, although closeCatalog below still
        // returns true because there are objects to release.
        EXPECT_EQ(catalogRecordset(), nullptr);

        // Were the good catalogue still connected, this would empty its Land table; the count of 3
        // after the loop shows that it did not.
        EXPECT_TRUE(executeStatement(catalog, u"DELETE FROM Land"));
        setQuery(u"select Bezeichnung from Land");
        platform::Char destination[100] = u"vorher";
        EXPECT_FALSE(fetchFirstValue(catalog, destination, 100));
        EXPECT_EQ(Text(destination), u"vorher");
        platform::listResetContent(&box);
        platform::listAddString(&box, u"Alle Länder");
        EXPECT_FALSE(fillListFromQuery(catalog, &box));
        EXPECT_EQ(box.items, std::vector<Text>{u"Alle Länder"});
        EXPECT_TRUE(closeCatalog(catalog)); // the objects were made
    }
    // The good catalogue was never written to.
    useFolder(folder);
    ASSERT_TRUE(openCatalog(catalog));
    EXPECT_EQ(fetch(u"select count(*) from Land"), u"3");
    // A missing file is never created.
    const fs::path empty = uniqueDirectory("catalog-none");
    useFolder(empty);
    // SQLite creates a missing file by default when it opens one, so the open has to rule that
    // out.
    EXPECT_FALSE(openCatalog(catalog));
    EXPECT_FALSE(fs::exists(empty / "vinalis2008.cdb"));
}

// A database with the entry table is the catalogue, whichever of the other
// four tables it lacks: it opens, and only the queries on the missing table
// fail (a catalogue without grape varieties can still be searched).
TEST_F(CatalogConnectionTest, CatalogueWithoutOneOfTheOtherTablesOpens)
{
    const struct {
        const char* table;
        const char16_t* query; // on that table
    } cases[] = {
        {"Land", u"select Bezeichnung from Land order by Bezeichnung"},
        {"Region", u"select Regio_Lang from Region order by ID_REGION"},
        {"Lesezeichen", u"select id_vinalis from Lesezeichen"},
        {"Rebsorten", u"select Rebsorte from Rebsorten order by ID_Rebsorte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const fs::path lacking = uniqueDirectory("catalog-lacking");
        makeCatalog(lacking, u"Österreich");
        // The temporary RawDb is destroyed at the end of this statement, before openCatalog opens
        // the same file.
        RawDb(lacking / "vinalis2008.cdb").exec(std::string("DROP TABLE ") + c.table);
        useFolder(lacking);
        ASSERT_TRUE(openCatalog(catalog));
        EXPECT_NE(catalogRecordset(), nullptr);
        EXPECT_EQ(fetch(u"select STICHWORT from vinalis where (Stichwort_Klein LIKE '*veltliner*') ORDER by STICHWORT"),
                  u"Grüner Veltliner");
        // The missing table shows up only when it is queried, as Refused, while the entry search
        // above works.
        EXPECT_EQ(fetch(c.query), u"<failed>");
        EXPECT_EQ(lastCatalogResult(), DbResult::Refused);
        expectRecordsetClosed();
        EXPECT_TRUE(closeCatalog(catalog));
    }
}

TEST_F(CatalogConnectionTest, OpeningAgainReplacesTheConnection)
{
    const fs::path second = uniqueDirectory("catalog-second");
    makeCatalog(second, u"Austria");
    ASSERT_TRUE(openCatalog(catalog));
    platform::Recordset* shared = catalogRecordset();
    EXPECT_EQ(fetch(u"select Bezeichnung from Land where Land = 'A'"), u"Österreich");
    useFolder(second);
    ASSERT_TRUE(openCatalog(catalog));
    EXPECT_EQ(fetch(u"select Bezeichnung from Land where Land = 'A'"), u"Austria");
    // The address survives a direct re-open; after closeCatalog or a failed open the function
    // returns null instead.
    EXPECT_EQ(catalogRecordset(), shared); // the screens' pointer stays valid
    // Nothing holds the replaced file any more: another connection can take
    // an exclusive lock on it at once.
    {
        RawDb other(folder / "vinalis2008.cdb");
        // An exclusive lock cannot be had while another connection holds a lock on the file, so a
        // leftover reader would make this fail.
        other.exec("BEGIN EXCLUSIVE");
        other.exec("DELETE FROM Land");
        other.exec("COMMIT");
    }
    // Re-opening while a screen still has the recordset open closes it first.
    setQuery(u"select Bezeichnung from Land");
    // Opened directly on the shared recordset, because the query operations would close it again
    // before returning.
    ASSERT_EQ(shared->open(catalogDatabase(), u"select Bezeichnung from Land", platform::CursorType::Static,
                           platform::LockType::ReadOnly),
              DbResult::Ok);
    useFolder(folder);
    ASSERT_TRUE(openCatalog(catalog));
    EXPECT_FALSE(shared->isOpen());
    // The 0 proves that the first file is read again: its countries were deleted above, while the
    // second catalogue still has three.
    EXPECT_EQ(fetch(u"select count(*) from Land"), u"0");
}

TEST_F(CatalogConnectionTest, CorruptTableIsAFaultAndASyntaxErrorIsRefused)
{
    corruptTable(folder / "vinalis2008.cdb", "vinalis");
    ASSERT_TRUE(openCatalog(catalog)); // the tables are still listed
    // The statement itself is valid and fails only on reading the damaged table, hence Fault;
    // Refused is for a statement the database does not accept.
    EXPECT_EQ(fetch(u"select STICHWORT from vinalis where ID = 1"), u"<failed>");
    EXPECT_EQ(lastCatalogResult(), DbResult::Fault);
    expectRecordsetClosed();
    // SQLite takes frm as an alias for the column and then stumbles over Land, so this is a syntax
    // error and not a missing table.
    EXPECT_EQ(fetch(u"select Bezeichnung frm Land"), u"<failed>");
    EXPECT_EQ(lastCatalogResult(), DbResult::Refused);
    // Neither failure spoils the connection: an intact table can still be read, and the last
    // result returns to Ok.
    EXPECT_EQ(fetch(u"select Bezeichnung from Land where Land = 'P'"), u"Portugal");
    EXPECT_EQ(lastCatalogResult(), DbResult::Ok);
}

TEST_F(CatalogConnectionTest, WithoutQueryBufferQueriesFail)
{
    ASSERT_TRUE(openCatalog(catalog));
    // The connection stays open, so the missing buffer alone accounts for the failures.
    catalog.queryBuffer = nullptr;
    platform::Char destination[10] = u"vorher";
    EXPECT_FALSE(fetchFirstValue(catalog, destination, 10));
    EXPECT_EQ(Text(destination), u"vorher");
    EXPECT_FALSE(fillListFromQuery(catalog, &box));
    EXPECT_TRUE(box.items.empty());
}

// A program ended with the catalogue open (from outside its main menu) tears
// the connection, its recordset and its kept statements down at process end,
// in whatever order they were first used: it ends with status 0, not with a
// use after free, and leaves the file sound.
TEST_F(CatalogConnectionTest, ProgramEndsCleanlyWithTheCatalogueOpen)
{
    const std::string program = VINALIS_EXIT_WITH_CATALOG_OPEN;
    const std::string folderArgument = folder.string();
    // posix_spawn wants a null-terminated array of non-const pointers. They point into the two
    // strings above, which must therefore outlive the call.
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folderArgument.c_str()), nullptr};
    pid_t child = 0;
    // A separate process is needed because teardown at process end cannot be observed from within
    // the test. posix_spawn returns an error number directly, with 0 for success.
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status is meaningful only after a normal exit, so a child killed by a signal stops
    // the test here and the message names the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(openCatalog(catalog));
    EXPECT_EQ(fetch(u"PRAGMA integrity_check"), u"ok");
}

} // namespace
