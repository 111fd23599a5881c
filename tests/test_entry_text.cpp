// tests/test_entry_text.cpp: the info and vintage texts of a wine entry:
// the quality names, the year lists, every shape of the two texts, and
// formatEntryTexts on a real catalogue, including one whose entry table is
// damaged so that reading it faults.
#include "data/catalog_connection.h"
#include "data/schema.h"
#include "data/text_codec.h"
#include "platform/host.h"
#include "results/entry_text.h"
#include "support/catalog_fixture.h"
#include "support/raw_db.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using platform::Text;
using platform::Value;
namespace entry = schema::entry;
namespace fs = std::filesystem;

namespace {

// The tests fill row positions through this helper and text(), because the kind decides how a
// position is read: an integer in the description position counts as no description.
Value integer(int32_t number)
{
    Value value;
    value.kind = Value::Kind::Integer;
    value.integer = number;
    return value;
}

Value text(const Text& content)
{
    Value value;
    value.kind = Value::Kind::Text;
    value.text = content;
    return value;
}

// Year codes as a vintage column stores them.
Value years(std::initializer_list<int> codes)
{
    // Each code becomes one 16-bit character, so 98, 300, 99 is a text of three characters. A code
    // above 65535 would lose its high bits in the cast.
    Text stored;
    for (int code : codes)
        stored += static_cast<char16_t>(code);
    return text(stored);
}

// A row with every value null, as a catalogue row with nothing set reads.
EntryRow emptyRow()
{
    return EntryRow{};
}

// The name starts out as "vorher", so a qualityText that returned without writing its output would
// show up as a wrong name instead of passing on an empty or leftover text.
Text quality(int16_t code)
{
    Text name = u"vorher";
    qualityText(code, name);
    return name;
}

// UTF-8 lets the results be compared with plain string literals and makes umlauts readable in a
// failure message.
std::string show(const Text& t)
{
    return platform::toUtf8(t);
}

// Codes 0 to 8 have names. The other cases lie just past both ends (9 and -1) and far out (-32768
// and 255), so a lookup that checked only the upper bound would fail here.
TEST(QualityText, NamesEveryCodeAndUnknownOutsideTheTable)
{
    const struct {
        int16_t code;
        Text name;
    } cases[] = {
        {0, u"egal"},
        {1, u"einfach"},
        {2, u"überdurchschnittlich"},
        {3, u"bekannt"},
        {4, u"erstklassig"},
        {5, u"einfach+ besonders gut"},
        {6, u"überdurchschnittlich+besonders gut"},
        {7, u"bekannt+besonders gut"},
        {8, u"erstklassig+besonders gut"},
        {9, u"unbekannt"},
        {-1, u"unbekannt"},
        {-32768, u"unbekannt"},
        {255, u"unbekannt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(show(quality(c.code)), show(c.name));
    }
}

// A code shows its last two digits, with a leading zero: 105 gives 05 and 254 gives 54. From 255
// up a code shows no digits but keeps its comma, so 98, 300, 99 gives "98,,99" and three hidden
// codes give two commas.
TEST(VintageYearList, TwoDigitsPerCodeCommasForEveryCode)
{
    const struct {
        const char* name;
        std::vector<int> codes;
        std::string list;
    } cases[] = {
        {"nothing", {}, ""},
        {"one year", {105}, "05"},
        {"years of two centuries", {98, 99, 100, 101}, "98,99,00,01"},
        {"stored order and duplicates kept", {105, 98, 105}, "05,98,05"},
        {"last code that shows", {254}, "54"},
        {"a single hidden code", {255}, ""},
        {"hidden code between years", {98, 300, 99}, "98,,99"},
        {"hidden codes only", {255, 256, 65535}, ",,"},
        // A text ends at its zero character: a code 0 (which the year 1900
        // would be) ends the list, and the codes after it are not part of it.
        {"a zero code ends the list", {98, 100, 105, 0, 154}, "98,00,05"},
        {"a zero code first", {0, 98}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The codes are appended one at a time so that a 0 becomes a real character inside the
        // text, with the later codes still stored behind it.
        Text codes;
        for (int code : c.codes)
            codes += static_cast<char16_t>(code);
        EXPECT_EQ(show(vintageYearList(codes)), c.list);
    }
}

// A category may hold more years than the 104-character work text of the
// handheld had room for (34): every one of them is listed.
TEST(VintageYearList, ListsEveryYearOfALongCategory)
{
    // 34 years make 101 characters; 35 make 104, which leaves no room for an ending zero in a work
    // text of 104. The larger counts go well past that limit.
    for (int count : {34, 35, 60, 255}) {
        SCOPED_TRACE(count);
        Text codes;
        std::string expected;
        for (int i = 0; i < count; ++i) {
            // The codes run from 100 to 199 and then start again, so none is 0, which would end
            // the list, and none reaches 255, which would hide its digits.
            codes += static_cast<char16_t>(100 + i % 100);
            if (i > 0)
                expected += ',';
            // The code is 100 + i % 100, so its last two digits are i % 100: for i = 107 the code
            // is 107 and the list shows 07.
            const int digits = i % 100;
            expected += static_cast<char>('0' + digits / 10);
            expected += static_cast<char>('0' + digits % 10);
        }
        const Text list = vintageYearList(codes);
        // Two digits for each year and a comma between neighbours make 2n + (n - 1) characters,
        // for example 179 for 60 years.
        EXPECT_EQ(list.size(), static_cast<size_t>(count * 3 - 1));
        EXPECT_EQ(show(list), expected);
    }
}

// A quality line with an empty line after it appears only when at least one code is not 0. Equal
// codes give one name, two different ones give "first -> second", and a 0 beside another code is
// left out. In the type line each taste word brings its own space and the line then ends with one
// more, hence the two spaces after "trocken" and the single one when no taste is set.
TEST(FormatEntryRow, TypeLineAndQualityLine)
{
    const struct {
        const char* name;
        std::vector<int> tastes; // positions set to 1
        int16_t first;
        int16_t second;
        std::string info;
    } cases[] = {
        {"nothing at all", {}, 0, 0, " \r\n"},
        {"dry and sparkling", {entry::kDry, entry::kSparkling}, 0, 0, "trocken schäumend  \r\n"},
        {"all four in fixed order",
         {entry::kSparkling, entry::kSweet, entry::kMediumSweet, entry::kDry},
         0,
         0,
         "trocken lieblich süß schäumend  \r\n"},
        {"equal codes", {}, 3, 3, "bekannt \r\n\r\n \r\n"},
        {"range", {entry::kDry}, 1, 4, "einfach -> erstklassig \r\n\r\ntrocken  \r\n"},
        {"range into the marked classes",
         {},
         2,
         6,
         "überdurchschnittlich -> überdurchschnittlich+besonders gut \r\n\r\n \r\n"},
        {"only the second code", {}, 0, 6, "überdurchschnittlich+besonders gut \r\n\r\n \r\n"},
        {"only the first code", {}, 5, 0, "einfach+ besonders gut \r\n\r\n \r\n"},
        {"code 9", {}, 9, 0, "unbekannt \r\n\r\n \r\n"},
        {"code -1", {}, -1, 0, "unbekannt \r\n\r\n \r\n"},
        {"range with an unknown code", {}, 4, -1, "erstklassig -> unbekannt \r\n\r\n \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRow row = emptyRow();
        // Each flag goes to its own position in the row, so the order within a case has no effect.
        // That is why the case with all four lists them backwards and still expects the fixed
        // order.
        for (int position : c.tastes)
            row[position] = integer(1);
        row[entry::kQuality1] = integer(c.first);
        row[entry::kQuality2] = integer(c.second);
        EXPECT_EQ(show(formatEntryRow(row).info), c.info);
    }
}

// Flags and quality codes are 16-bit values: only their low 16 bits count,
// and any non-zero taste flag is set.
TEST(FormatEntryRow, ReadsFlagsAndCodesAsSixteenBitValues)
{
    EntryRow row = emptyRow();
    row[entry::kDry] = integer(65536); // low 16 bits 0: not set
    row[entry::kSweet] = integer(-2); // non-zero: set
    row[entry::kQuality1] = integer(65539); // reads as 3
    row[entry::kRemarkNoVintage] = integer(131072); // reads as 0
    const EntryTexts texts = formatEntryRow(row);
    // The missing "trocken" shows that 65536 was read as 0. 65539 is 65536 + 3, so code 3 gives
    // "bekannt", and the second code, still null, counts as 0 and adds no range.
    EXPECT_EQ(show(texts.info), "bekannt \r\n\r\nsüß  \r\n");
    EXPECT_EQ(show(texts.vintage), "keine Angabe");
}

// Presence of the description depends on the kind of the value, not on its length: an empty text
// still adds its closing " \r\n", while null or an integer adds nothing.
TEST(FormatEntryRow, InfoTextShapesAndUnscrambledDescription)
{
    Text stored = u"Würzig, mit Noten von Äpfeln.\r\nZweite Zeile.";
    // Scrambling works in place and has to come before the table below, whose cases take their
    // value from this text. The expected strings hold the readable form, which the formatter must
    // restore.
    scrambleText(stored);
    const struct {
        const char* name;
        int16_t quality;
        Value description;
        std::string info;
    } cases[] = {
        {"quality and description", 4, text(stored),
         "erstklassig \r\n\r\ntrocken  \r\nWürzig, mit Noten von Äpfeln.\r\nZweite Zeile. \r\n"},
        {"quality, no description", 4, Value{}, "erstklassig \r\n\r\ntrocken  \r\n"},
        {"description, no quality", 0, text(stored),
         "trocken  \r\nWürzig, mit Noten von Äpfeln.\r\nZweite Zeile. \r\n"},
        {"an empty description is present", 0, text(u""), "trocken  \r\n \r\n"},
        {"an integer is no description", 0, integer(7), "trocken  \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRow row = emptyRow();
        row[entry::kDry] = integer(1);
        row[entry::kQuality1] = integer(c.quality);
        row[entry::kDescription] = c.description;
        EXPECT_EQ(show(formatEntryRow(row).info), c.info);
    }
}

// The numbers are row positions: category 0 is at 13 and category 9 at 22, with the two remarks at
// 32 and 33. A category is left out when its year list comes out empty, so a single 255 gives
// nothing, while 255, 300, 400 gives ",," and keeps its heading. A remark starts with a line break
// and has none after it. "keine Angabe" stands only when neither years nor remarks were written.
TEST(FormatEntryRow, VintageTextShapes)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, Value>> values; // position, value
        std::string vintage;
    } cases[] = {
        {"no years, no remarks", {}, "keine Angabe"},
        {"null and empty categories", {{13, Value{}}, {14, text(u"")}, {15, years({255})}}, "keine Angabe"},
        {"category 0", {{13, years({98, 99, 100, 101})}}, "empfohlener Jahrgang: \r\n98,99,00,01\r\n"},
        {"category 9, the worked shape",
         {{22, years({98, 100})}},
         "empfohlener Jahrgang\r\n  +besonders gut ausgefallen\r\n  +vorläufige Bewertung: \r\n98,00\r\n"},
        {"hidden codes still give commas", {{14, years({255, 300, 400})}}, "genussreifer Jahrgang: \r\n,,\r\n"},
        {"only the no-vintage remark", {{33, integer(1)}}, "\r\nFlasche ohne Jahresangabe"},
        {"both remarks in their order",
         {{33, integer(1)}, {32, integer(1)}},
         "\r\nBaldiger Verbrauch empfohlen\r\nFlasche ohne Jahresangabe"},
        {"German categories after the grid, in order",
         {{27, years({107})}, {25, years({100})}, {24, years({105})}, {26, years({103})}},
         "2008 bevorzugt zu genießender Jahrgang\r\n  +besonders gut ausgefallen\r\n  +vorläufige Bewertung: "
         "\r\n05\r\nnormaler, guter Jahrgang: \r\n00\r\nklassischer, vollreifer Jahrgang: \r\n03\r\n"
         "kühler Jahrgang: \r\n07\r\n"},
        {"years then remark",
         {{15, years({104})}, {32, integer(1)}},
         "2008 bevorzugt zu genießen: \r\n04\r\n\r\nBaldiger Verbrauch empfohlen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRow row = emptyRow();
        // Values land by position, so cases that name them out of order check that the output
        // follows the row and not the order of filling.
        for (const auto& [position, value] : c.values)
            row[position] = value;
        EXPECT_EQ(show(formatEntryRow(row).vintage), c.vintage);
    }
}

// Categories 3 to 11 show each "+" mark on an indented line of its own;
// 0 to 2 and 12 to 14 keep their headings as they are.
TEST(FormatEntryRow, EveryCategoryHeadingInItsShape)
{
    for (int k = 0; k < schema::kVintageCategoryCount; ++k) {
        SCOPED_TRACE(k);
        EntryRow row = emptyRow();
        // Position and heading both come from the schema table, so the expected text follows a
        // changed heading. One year is enough, because a category without years would not show its
        // heading.
        row[schema::kVintageCategories[k].position] = years({98});
        std::string heading = show(schema::kVintageCategories[k].heading);
        if (k >= 3 && k <= 11) {
            // Without this check a heading that had lost its mark would pass unnoticed, since the
            // replacement below would then change nothing.
            EXPECT_NE(heading.find('+'), std::string::npos);
            heading = [&] {
                std::string broken;
                // "a+b" becomes "a", a line break, two spaces and "+b". Both branches build a
                // std::string because the conditional needs one common type.
                for (char c : heading)
                    broken += c == '+' ? std::string("\r\n  +") : std::string(1, c);
                return broken;
            }();
        } else {
            EXPECT_EQ(heading.find('+'), std::string::npos);
        }
        EXPECT_EQ(show(formatEntryRow(row).vintage), heading + "\r\n98\r\n");
    }
}

// --- formatEntryTexts on a catalogue ------------------------------------------------

// Records the program's debug lines; nothing else is needed of a host here.
class DebugHost final : public platform::Host {
public:
    std::vector<std::string> lines;
    // These overrides return fixed answers at once, so no test can block waiting for a user.
    void runModalLoop(platform::Dialog*) override {}
    int messageBox(platform::Dialog*, const Text&, const Text&, uint32_t) override { return platform::IDOK; }
    void debugLine(const Text& line) override { lines.push_back(show(line)); }
    bool launchBrowser(const Text&) override { return false; }
    uint64_t now() override { return 0; }
};

// Each test gets its own folder and a newly built catalogue, with host, query buffer and views
// connected to it. The catalogue is left closed, because some tests change or damage the file
// before opening it and one needs it never opened.
class FormatEntryTexts : public testing::Test {
protected:
    void SetUp() override
    {
        // The name of the running test is part of the folder name, so a table changed or corrupted
        // by one test cannot reach another.
        folder = testing_support::makeProgramDirectory(
            std::string("entry-texts-") + testing::UnitTest::GetInstance()->current_test_info()->name(), "");
        catalogFile = folder / "vinalis2008.cdb";
        ASSERT_TRUE(testing_support::buildCatalog("results", catalogFile));
        platform::installHost(&host, platform::fromUtf8(folder.string()));
        // The connection holds only a pointer to the fixture's array. It must be set before the
        // first putStatement, and the array must outlive its use.
        catalog.queryBuffer = buffer.data();
        infoView.controlClass = vintageView.controlClass = platform::ControlClass::Edit;
        // Both views start with recognisable texts, so that expectViewsUntouched can tell "not
        // written" from "written as empty".
        infoView.text = u"info vorher";
        vintageView.text = u"jahrgänge vorher";
    }
    void TearDown() override
    {
        // The catalogue is closed while its buffer and the host still exist. The host is a member
        // of the fixture, so the installed pointer has to be dropped before the fixture is
        // destroyed.
        closeCatalog(catalog);
        catalog.queryBuffer = nullptr;
        platform::installHost(nullptr, u"/tmp/");
    }
    bool format(const Text& statement)
    {
        // formatEntryTexts takes no statement of its own and runs the one put into the connection
        // here. An ASSERT macro cannot be used in a function that returns a value, hence EXPECT.
        EXPECT_TRUE(putStatement(catalog, statement));
        return formatEntryTexts(catalog, &infoView, &vintageView);
    }
    void expectViewsUntouched()
    {
        EXPECT_EQ(show(infoView.text), "info vorher");
        EXPECT_EQ(show(vintageView.text), "jahrgänge vorher");
        // There may be no recordset at all, and then there is nothing to check. If there is one,
        // it must have been closed again, also on the paths that fail or find no row.
        if (platform::Recordset* recordset = catalogRecordset()) {
            EXPECT_FALSE(recordset->isOpen());
        }
    }

    DebugHost host;
    fs::path folder;
    fs::path catalogFile;
    std::array<platform::Char, kQueryBufferChars> buffer{};
    CatalogConnection catalog;
    platform::Window infoView;
    platform::Window vintageView;
};

TEST_F(FormatEntryTexts, FillsBothViewsFromTheEntryRow)
{
    // Codes that no source file can hold reach the view too.
    ASSERT_TRUE(testing_support::runSql(catalogFile, "UPDATE vinalis SET Jg_Kuehl = char(98, 300, 99) WHERE ID = 3"));
    ASSERT_TRUE(openCatalog(catalog));
    ASSERT_TRUE(format(u"select * from vinalis where ID = 8"));
    EXPECT_EQ(show(infoView.text),
              "erstklassig -> erstklassig+besonders gut \r\n\r\ntrocken  \r\nEin großer, lagerfähiger Rotwein. "
              "Dunkle Frucht, feine Tannine und ein langer Abgang. \r\n");
    EXPECT_EQ(show(vintageView.text),
              "empfohlener Jahrgang: \r\n98,99,00,01\r\n2008 bevorzugt zu genießen: \r\n90\r\n"
              "genussreifer Jahrgang\r\n  +besonders gut ausgefallen: \r\n95,96\r\n"
              "empfohlener Jahrgang\r\n  +besonders gut ausgefallen\r\n  +vorläufige Bewertung: \r\n98,00\r\n"
              "2008 bevorzugt zu genießender Jahrgang\r\n  +besonders gut ausgefallen\r\n  +vorläufige "
              "Bewertung: \r\n05\r\nkühler Jahrgang: \r\n07\r\n\r\nBaldiger Verbrauch empfohlen");
    // The second entry goes into the same views, so this also shows that a new text replaces the
    // old one and is not appended to it.
    ASSERT_TRUE(format(u"select * from vinalis where ID = 3"));
    EXPECT_EQ(show(vintageView.text), "kühler Jahrgang: \r\n98,,99\r\n\r\nFlasche ohne Jahresangabe");
    EXPECT_TRUE(host.lines.empty());
}

// An entry that is not found is no error: the call returns true, and only the unchanged views show
// that nothing was read.
TEST_F(FormatEntryTexts, NoRowLeavesTheViewsAndSucceeds)
{
    ASSERT_TRUE(openCatalog(catalog));
    EXPECT_TRUE(format(u"select * from vinalis where ID = 999"));
    expectViewsUntouched();
}

// A syntax error and an unknown table are both ordinary failures. The empty list of debug lines
// sets them apart from a fault, which writes "in filter".
TEST_F(FormatEntryTexts, RefusedStatementFailsWithoutDiagnostic)
{
    ASSERT_TRUE(openCatalog(catalog));
    EXPECT_FALSE(format(u"select * from vinalis where"));
    expectViewsUntouched();
    EXPECT_FALSE(format(u"select * from keine_tabelle where ID = 1"));
    expectViewsUntouched();
    EXPECT_TRUE(host.lines.empty());
}

// putStatement still succeeds here, as format() expects, so the failure comes from
// formatEntryTexts on a connection that was never opened.
TEST_F(FormatEntryTexts, NoCatalogueFails)
{
    EXPECT_FALSE(format(u"select * from vinalis where ID = 1"));
    expectViewsUntouched();
}

// A damaged entry table faults while the row is opened: the diagnostic
// line, a fresh connection (a temporary table of the old one is gone, the
// catalogue answers again) and both views as they were.
TEST_F(FormatEntryTexts, FaultWritesDiagnosticAndReopensTheCatalogue)
{
    testing_support::corruptTable(catalogFile, "vinalis");
    ASSERT_TRUE(openCatalog(catalog));
    // A temporary table belongs to the connection that created it, which makes it a marker: it can
    // be found only as long as that same connection is in use.
    ASSERT_FALSE(executeStatement(catalog, u"CREATE TEMP TABLE alte_verbindung (x INTEGER)"));
    EXPECT_FALSE(format(u"select * from vinalis where ID = 1"));
    expectViewsUntouched();
    EXPECT_EQ(host.lines, std::vector<std::string>{"in filter"});
    Text value;
    // The marker must be gone, which proves that the connection was replaced. The query on Land
    // then shows that the new one works, using a table that was not corrupted.
    EXPECT_FALSE(fetchValue(catalog, u"select count(*) from alte_verbindung", 100, value));
    EXPECT_TRUE(fetchValue(catalog, u"select Bezeichnung from Land where Land = 'A'", 100, value));
    EXPECT_EQ(show(value), "Österreich");
}

} // namespace
