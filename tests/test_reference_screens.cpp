// tests/test_reference_screens.cpp: the grape varieties screen, the help
// menu's pages and the imprint, opened directly on a small host, and the
// grape screen's description lookup for names that the catalogue builder
// refuses (a single quote, very long names) on a catalogue changed by SQL.
#include "app/modules.h"
#include "data/text_codec.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/script/scenario.h"
#include "reference/grape_screen.h"
#include "reference/help_pages.h"
#include "reference/imprint_screen.h"
#include "support/catalog_fixture.h"
#include "support/raw_db.h"
#include "support/scenario_support.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sstream>

using namespace platform;
using testing_support::runProgram;
namespace fs = std::filesystem;

namespace {

// A host without a window: the modal loop runs the test's checks on the
// open dialog, then taps OK in its title bar.
class CheckHost final : public Host {
public:
    std::function<void(Dialog*)> inLoop;
    void runModalLoop(Dialog* dialog) override
    {
        if (inLoop)
            inLoop(dialog);
        if (!dialog->ended)
            input::ok(dialog);
    }
    int messageBox(Dialog*, const Text&, const Text&, uint32_t) override { return IDOK; }
    bool launchBrowser(const Text&) override { return false; }
    uint64_t now() override { return 0; }
};

class ReferenceScreen : public testing::Test {
protected:
    CheckHost host;
    void SetUp() override
    {
        // A scenario played earlier in this process has released them.
        createModuleObjects();
        installHost(&host, u"/tmp/");
    }
    void TearDown() override
    {
        installHost(nullptr, u"/tmp/");
        state().panelShown = false;
        state().buttonShown = false;
    }
};

std::string utf8(const Text& text)
{
    return toUtf8(text);
}

// The widest row of a list in the dialog font of its template, and the room
// that the list leaves for its rows: its width less the border, the
// vertical scroll bar and the margins of the rows.
struct RowFit {
    int widest = 0;
    std::string widestRow;
    int room = 0;
};
RowFit rowFit(const Window* list, int templateId)
{
    const DialogTemplate* tpl = findTemplate(templateId);
    const Font dialogFont{templateFontCellHeight(*tpl), 0, tpl->fontFace};
    const QFontMetrics metrics(qtFont(&dialogFont, dialogFont.cellHeight));
    RowFit fit;
    for (const Text& row : list->items) {
        const int width = metrics.horizontalAdvance(QString::fromStdU16String(row));
        if (width > fit.widest) {
            fit.widest = width;
            fit.widestRow = utf8(row);
        }
    }
    // The presenter's list: a frame of 1 px, a scroll bar of 14 px and a
    // margin of 3 px on either side of a row's text.
    constexpr int kBorders = 2;
    constexpr int kScrollBar = 14;
    constexpr int kRowMargins = 6;
    fit.room = list->rect.width - kBorders - kScrollBar - kRowMargins;
    return fit;
}

// Whether a title fits its static in the font that the screen gave it.
bool titleFits(const Window* title)
{
    const QFontMetrics metrics(qtFont(title->font, 13));
    return metrics.horizontalAdvance(QString::fromStdU16String(title->text)) <= title->rect.width;
}

bool startsWith(const Text& text, const char16_t* prefix)
{
    return text.starts_with(prefix);
}

// --- help pages ---------------------------------------------------------------

// A row whose text is fixed: exactly, or only its beginning.
struct FixedRow {
    int row; // 1-based
    const char16_t* text;
    bool prefixOnly = false;
};

struct HelpPageCase {
    const char* name;
    DialogProc proc;
    HelpPage** object;
    const char16_t* title;
    int titleFontHeight;
    int rowCount;
    std::vector<int> blankRows; // rows holding one space
    std::vector<int> emptyRows; // rows with the empty text
    std::vector<FixedRow> fixed;
};

std::vector<HelpPageCase> helpPageCases()
{
    return {
        {"bookmarks",
         bookmarksHelpProc,
         &bookmarksHelpPage,
         u"Hilfe zu 'Lesezeichen'",
         20,
         21,
         {2, 13, 16, 20, 21},
         {},
         {{1, u"Lesezeichen"}}},
        {"temperature",
         temperatureHelpProc,
         &temperatureHelpPage,
         u"Hilfe zu 'Die richtige Temperatur'",
         16,
         22,
         {2, 21, 22},
         {},
         {{1, u"Die richtige Temperatur"}}},
        {"grapes", grapesHelpProc, &grapesHelpPage, u"Hilfe zu 'Rebsorten'", 20, 5, {4, 5}, {}, {{1, u"Rebsorten"}}},
        {"wines",
         winesHelpProc,
         &winesHelpPage,
         u"Hilfe für 'Weine von A - Z'",
         20,
         94,
         {29, 93, 94},
         {2, 4, 9, 13, 18, 23, 40, 55, 61, 75, 80, 85},
         {
             {1, u"Weine von A-Z"},
             {3, u"Angaben in den Suchergebnissen"},
             {10, u"1. Typ: "},
             {14, u"2. Qualität: "},
             {19, u"einfach:", true},
             {20, u"überdurchschnittlich:", true},
             {21, u"bekannt:", true},
             {22, u"erstklassig:", true},
             {30, u"3. Jahrgang:"},
             {31, u"a) International: ", true},
             {41, u"- ", true},
             {56, u"b) Deutschland: ", true},
             {62, u"- ", true},
             {81, u"(*) QmP - Qualitätswein mit Prädikat"},
             {86, u"(**) QbA - Qualitätswein bestimmter "},
             {87, u"Anbaugebiete", true},
         }},
    };
}

TEST_F(ReferenceScreen, HelpPagesHoldTheirTitlesFontsAndFixedRows)
{
    for (const HelpPageCase& c : helpPageCases()) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        host.inLoop = [&](Dialog* dialog) {
            looked = true;
            EXPECT_EQ(*c.object && (*c.object)->dialog == dialog, true);
            const Window* title = dialogItem(dialog, 1057);
            EXPECT_EQ(utf8(title->text), utf8(c.title));
            ASSERT_NE(title->font, nullptr);
            EXPECT_EQ(title->font->cellHeight, c.titleFontHeight);
            EXPECT_EQ(title->font->weight, 700);
            EXPECT_EQ(utf8(title->font->face), "Tahoma");
            EXPECT_TRUE(titleFits(title)) << utf8(title->text);

            const Window* list = dialogItem(dialog, 1046);
            ASSERT_EQ(static_cast<int>(list->items.size()), c.rowCount);
            for (int row = 1; row <= c.rowCount; ++row) {
                const Text& text = list->items[row - 1];
                const bool blank = std::ranges::count(c.blankRows, row) > 0;
                const bool empty = std::ranges::count(c.emptyRows, row) > 0;
                // The separators stand exactly where they belong, and no
                // prose row is a separator.
                EXPECT_EQ(text == u" ", blank) << "row " << row << " \"" << utf8(text) << "\"";
                EXPECT_EQ(text.empty(), empty) << "row " << row;
            }
            for (const FixedRow& fixed : c.fixed) {
                const Text& text = list->items[fixed.row - 1];
                if (fixed.prefixOnly)
                    EXPECT_TRUE(startsWith(text, fixed.text)) << "row " << fixed.row << ": " << utf8(text);
                else
                    EXPECT_EQ(utf8(text), utf8(fixed.text)) << "row " << fixed.row;
            }
            const RowFit fit = rowFit(list, 137);
            EXPECT_LE(fit.widest, fit.room) << "too wide: " << fit.widestRow;
        };
        EXPECT_EQ(dialogBox(137, nullptr, c.proc, 0), 1);
        EXPECT_TRUE(looked);
        // The page's font belongs to its open dialog only.
        EXPECT_EQ((*c.object)->titleFont, nullptr);
        EXPECT_EQ((*c.object)->dialog, nullptr);
    }
}

TEST_F(ReferenceScreen, HelpPagesLeaveTheInputPanelAlone)
{
    state().panelShown = true;
    state().buttonShown = false;
    EXPECT_EQ(dialogBox(137, nullptr, winesHelpProc, 0), 1);
    EXPECT_TRUE(state().panelShown);
    EXPECT_FALSE(state().buttonShown);
}

// --- imprint --------------------------------------------------------------------

TEST_F(ReferenceScreen, ImprintHoldsSevenBlocksOfCreditsThatCannotBeSelected)
{
    bool looked = false;
    host.inLoop = [&](Dialog* dialog) {
        looked = true;
        const Window* title = dialogItem(dialog, 1057);
        EXPECT_EQ(utf8(title->text), "IMPRESSUM");
        ASSERT_NE(title->font, nullptr);
        EXPECT_EQ(title->font->cellHeight, 20);
        EXPECT_EQ(title->font->weight, 700);

        Window* list = dialogItem(dialog, 1046);
        ASSERT_EQ(list->items.size(), 28u);
        const std::vector<int> separators = {5, 11, 16, 20, 23, 26};
        for (int row = 1; row <= 28; ++row) {
            const Text& text = list->items[row - 1];
            EXPECT_EQ(text == u" ", std::ranges::count(separators, row) > 0) << "row " << row;
            EXPECT_FALSE(text.empty()) << "row " << row;
        }
        const auto rowText = [&](int row) { return list->items[row - 1]; };
        EXPECT_EQ(utf8(rowText(12)), "Programmierung");
        EXPECT_EQ(utf8(rowText(17)), "Konzept:");
        EXPECT_EQ(utf8(rowText(24)), "Programmierung:");
        EXPECT_EQ(utf8(rowText(27)), "Grafiken:");
        EXPECT_TRUE(startsWith(rowText(6), u"Englische Buchausgabe: "));
        EXPECT_TRUE(startsWith(rowText(8), u"Deutsche Übersetzung: "));
        EXPECT_TRUE(startsWith(rowText(21), u"Projektleitung ") && rowText(21).ends_with(u':'));
        EXPECT_TRUE(rowText(18).ends_with(u','));
        EXPECT_NE(rowText(25).find(u", "), Text::npos);

        const RowFit fit = rowFit(list, 132);
        EXPECT_LE(fit.widest, fit.room) << "too wide: " << fit.widestRow;

        // Tapping a row selects nothing.
        EXPECT_EQ(input::select(list, 3), input::Outcome::NotApplicable);
        EXPECT_EQ(list->selected, -1);
    };
    EXPECT_EQ(dialogBox(132, nullptr, imprintDialogProc, 0), 1);
    EXPECT_TRUE(looked);
    EXPECT_EQ(imprintScreen->titleFont, nullptr);
}

// --- grape varieties: the introduction --------------------------------------------

TEST_F(ReferenceScreen, GrapeIntroductionIsTheEssayInFortySixLines)
{
    bool looked = false;
    host.inLoop = [&](Dialog* dialog) {
        looked = true;
        Window* list = dialogItem(dialog, 1046);
        ASSERT_EQ(list->items.size(), 46u);
        EXPECT_EQ(utf8(list->items.front()), "In den vergangenen zwei Jahrzehnten");
        EXPECT_EQ(utf8(list->items.back()), "Sangiovese, Tempranillo");
        EXPECT_EQ(std::ranges::count(list->items, Text(u"insbesondere in Frankreich und Italien, be-")), 1);

        // Read as running text (lines joined, the split word mended), it
        // names the term and every variety it is about.
        Text essay;
        for (const Text& line : list->items) {
            if (!essay.empty() && essay.back() == u'-' && essay.ends_with(u" be-"))
                essay.pop_back();
            else if (!essay.empty())
                essay += u' ';
            essay += line;
        }
        EXPECT_NE(essay.find(u" berühmte "), Text::npos);
        for (const char16_t* named : {u"«sortenreiner Wein»",
                                      u"Cabernet Sauvignon",
                                      u"Pinot noir",
                                      u"Riesling",
                                      u"Sauvignon blanc",
                                      u"Chardonnay",
                                      u"Gewürztraminer",
                                      u"Muskat",
                                      u"Merlot",
                                      u"Malbec",
                                      u"Syrah",
                                      u"Sémillon",
                                      u"Chenin blanc",
                                      u"Pinot blanc",
                                      u"Pinot gris",
                                      u"Silvaner",
                                      u"Viognier",
                                      u"Nebbiolo",
                                      u"Sangiovese",
                                      u"Tempranillo"})
            EXPECT_NE(essay.find(named), Text::npos) << utf8(named);

        const RowFit fit = rowFit(list, 128);
        EXPECT_LE(fit.widest, fit.room) << "too wide: " << fit.widestRow;
        // The introduction only scrolls.
        EXPECT_EQ(input::select(list, 0), input::Outcome::NotApplicable);

        const Window* title = dialogItem(dialog, 1080);
        ASSERT_NE(title->font, nullptr);
        EXPECT_EQ(title->font->cellHeight, 20);
        EXPECT_EQ(title->font->weight, 700);
    };
    EXPECT_EQ(dialogBox(128, nullptr, grapeScreenDialogProc, 0), 1);
    EXPECT_TRUE(looked);
    EXPECT_EQ(grapeScreen->titleFont, nullptr);
}

// --- grape varieties: the description statement -----------------------------------

TEST(GrapeDescriptionStatement, DoublesQuotesAndRefusesWhatDoesNotFit)
{
    const Text head = u"SELECT [Text] from Rebsorten WHERE [Rebsorte] LIKE '";
    const Text tail = u"*' ";
    struct Case {
        Text name;
        Text expected; // empty: refused
    };
    const size_t room = kGrapeStatementChars - head.size() - tail.size();
    const Case cases[] = {
        {u"Riesling", head + u"Riesling" + tail},
        {u"Nero d'Avola", head + u"Nero d''Avola" + tail},
        {u"''", head + u"''''" + tail},
        {u"", head + tail},
        // Exactly the longest statement that fits, and one character more.
        {Text(room, u'x'), head + Text(room, u'x') + tail},
        {Text(room + 1, u'x'), u""},
        // A quote that fits only undoubled must not be cut in half.
        {Text(room - 1, u'x') + u"'", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(grapeDescriptionStatement(c.name)), utf8(c.expected)) << utf8(c.name);
}

// --- grape varieties: names the catalogue builder refuses ---------------------------

// Adds a variety to a built catalogue, its description scrambled as the
// catalogue stores it.
void addVariety(const fs::path& catalog, int id, const Text& name, int colour, const Text& description)
{
    Text stored = description;
    scrambleText(stored);
    testing_support::RawDb(catalog, testing_support::RawOpen::Existing)
        .run("INSERT INTO Rebsorten (ID_Rebsorte, Rebsorte, Farbe, Text) VALUES (?, ?, ?, ?)",
             {int64_t{id}, name, int64_t{colour}, stored});
}

TEST(GrapeScreenLookup, NamesWithQuotesAndLongNamesShowTheirDescriptions)
{
    struct Case {
        const char* what;
        int colour;
        Text name;
        Text description;
        Text shown; // what the description field shows
    };
    const Text longText = [] {
        Text t;
        while (t.size() < 2500)
            t += u"Ein sehr langer Text über eine Rebsorte. ";
        return t;
    }();
    const Text quotes(99, u'\'');
    const Case cases[] = {
        {"one quote", 1, u"Nero d'Avola", u"Die wichtigste rote Traube Siziliens.",
         u"Die wichtigste rote Traube Siziliens."},
        {"two quotes in a row", 2, u"Vieille''Vigne", u"Zwei Anführungszeichen im Namen.",
         u"Zwei Anführungszeichen im Namen."},
        // Read with its first 99 characters, found by its beginning.
        {"a name of 120 characters", 2, Text(120, u'L'), u"Ein langer Name.", u"Ein langer Name."},
        // 99 doubled quotes make a statement longer than 200 characters: it
        // is not run, and the field stays empty.
        {"a name of quotes only", 1, quotes + u"x", u"Nie gezeigt.", u""},
        {"a description of 2500 characters", 1, u"Langtext", longText, longText.substr(0, 2000)},
    };

    const fs::path dir = testing_support::makeProgramDirectory("grapes-lookup", "grapes");
    int id = 900;
    for (const Case& c : cases)
        addVariety(dir / "vinalis2008.cdb", ++id, c.name, c.colour, c.description);

    platform::script::ScenarioOptions options;
    options.programDirectory = dir.string() + "/";
    options.shotsDirectory = dir.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int list = c.colour == 1 ? 1013 : 1014;
        // No name here holds a double quote or a backslash, so each stands
        // in a scenario's quotes as it is.
        std::ostringstream play;
        play << "tap 1008\n"
             << "select " << list << " \"" << utf8(c.name) << "\"\n"
             << "expect text 1047 \"" << utf8(c.shown) << "\"\n"
             << "ok\n";
        std::ostringstream transcript;
        EXPECT_EQ(platform::script::runScenario(options, play.str(), runProgram, transcript), 0) << transcript.str();
    }
}

} // namespace
