// reference/help_pages.cpp: the help menu and its four help pages.
//
// The menu's four buttons open the pages on the one shared template 137.
// Each page is a title and its rows, one printed line per row of a list box
// in the dialog font; rows holding one blank (and, on the page of the wine
// search, rows with the empty text) separate the paragraphs, and every page
// ends with two rows holding one blank so that its last line can be
// scrolled clear of the list's lower edge. The pages are data below.
#include "reference/help_pages.h"

#include "data/shared_services.h"
#include "reference/text_rows.h"
#include "resources/ids.h"

#include <iterator>
#include <span>

using namespace platform;

namespace {

// One template serves all four pages, so the two page ids below are valid in whichever page is
// open. The menu has a dialog of its own, and its title id is used only there.
constexpr int kHelpPageTemplate = ids::help_page::kTemplate;
constexpr int kMenuTitle = ids::help_menu::kTitle;
constexpr int kPageTitle = ids::help_page::kTitle;
constexpr int kPageRows = ids::help_page::kRows;

// --- the page texts ---------------------------------------------------------

constexpr const char16_t* kBookmarksRows[] = {
    u"Lesezeichen",
    u" ",
    u"Mit Lesezeichen erreichen Sie Ihre",
    u"Lieblingsweine und andere wichtige",
    u"Einträge schneller.",
    u"Um ein Lesezeichen zu setzen, wählen Sie",
    u"in den Suchergebnissen einen Eintrag aus",
    u"und tippen auf die Schaltfläche",
    u"NOTIZ/LESEZEICHEN. Setzen Sie dort ein",
    u"Häkchen bei 'Lesezeichen setzen' und",
    u"tippen Sie auf SPEICHERN: Der Eintrag",
    u"steht nun in der Liste der Lesezeichen.",
    u" ",
    u"Zu jedem Lesezeichen können Sie eine",
    u"eigene Notiz eingeben.",
    u" ",
    u"Die Liste der gespeicherten Lesezeichen",
    u"öffnen Sie im Hauptmenü mit der",
    u"Schaltfläche LESEZEICHEN.",
    u" ",
    u" ",
};
// The count is checked at compile time because a lost comma goes unnoticed otherwise: two
// neighbouring literals would merge into one long row, and the array would come out one row short.
// Whoever adds or removes a row has to change the number too.
static_assert(std::size(kBookmarksRows) == 21);

// The first row is a heading inside the list and belongs to the row data; the title above the list
// is a separate control, filled from the page's PageContent.
constexpr const char16_t* kTemperatureRows[] = {
    u"Die richtige Temperatur",
    u" ",
    u"Erst bei der richtigen Temperatur zeigt",
    u"ein Wein, was in ihm steckt. Wird ein",
    u"Weißwein zu warm serviert, schmeckt er",
    u"flach und müde, denn die Frische seiner",
    u"Säure geht verloren. Ein zu kalt",
    u"servierter Rotwein dagegen verschließt",
    u"sich: Er zeigt wenig Duft und Aroma,",
    u"und sein Körper wirkt dünn, während die",
    u"Gerbstoffe hart hervortreten. In diesem",
    u"Kapitel finden Sie die empfohlenen",
    u"Trinktemperaturen für viele verschiedene",
    u"Weine, vom leichten Weißwein bis zum",
    u"schweren Rotwein. Tippen Sie auf einen",
    u"Bereich des Thermometers: Die",
    u"Schriftrolle daneben zeigt dann die",
    u"Weine, die bei dieser Temperatur am",
    u"besten schmecken. Sie rollt sich bei",
    u"jeder neuen Wahl auf und wieder ab.",
    u" ",
    u" ",
};
static_assert(std::size(kTemperatureRows) == 22);

// Several rows share a source line here, but each literal is still a row of its own: three with
// text and two holding a blank make the five checked below.
constexpr const char16_t* kGrapesRows[] = {
    u"Rebsorten", u"Dieses Kapitel informiert Sie über die", u"besten und beliebtesten Rebsorten.", u" ", u" ",
};
static_assert(std::size(kGrapesRows) == 5);

// Line breaks are part of the data, so a changed sentence has to be broken again by hand. Rows
// that continue a "- " entry start with two blanks, which lines their text up behind the dash.
constexpr const char16_t* kWinesRows[] = {
    u"Weine von A-Z",
    u"",
    u"Angaben in den Suchergebnissen",
    u"",
    u"Bitte beachten Sie: Nicht jeder Eintrag",
    u"enthält alle Angaben, die im Folgenden",
    u"beschrieben werden. Fehlt eine Angabe,",
    u"so liegt sie für diesen Wein nicht vor.",
    u"",
    u"1. Typ: ",
    u"Farbe und Geschmack des Weines oder der",
    u"Weine, zum Beispiel rot und trocken.",
    u"",
    u"2. Qualität: ",
    u"Eine grobe Einordnung nach dem heutigen",
    u"Ansehen des Weines, wie es sich auch im",
    u"Preis widerspiegelt:",
    u"",
    u"einfach: solide Weine für jeden Tag",
    u"überdurchschnittlich: mehr als Alltagsware",
    u"bekannt: Weine mit Namen und gutem Ruf",
    u"erstklassig: die Spitze ihrer Art",
    u"",
    u"Setzen Sie im Suchformular zusätzlich",
    u"das Häkchen bei 'bes.gut', so erhalten",
    u"Sie nur die besonders guten und",
    u"preiswerten Weine der gewählten Klasse.",
    u"Im Ergebnis steht bei ihnen 'besonders gut'.",
    u" ",
    u"3. Jahrgang:",
    u"a) International: Angegeben sind die",
    u"empfehlenswerten unter den erhältlichen",
    u"Jahrgängen, darunter solche, die schon",
    u"jetzt trinkreif sind, und solche, die",
    u"sich noch weiter entwickeln werden. Wo",
    u"Rot- und Weißwein angegeben sind, ist,",
    u"wenn nicht anders vermerkt, der Rotwein",
    u"gemeint. Die Jahrgänge sind in die",
    u"folgenden Kategorien eingeteilt:",
    u"",
    u"- empfohlener Jahrgang: die allgemein",
    u"  erhältlichen, empfehlenswerten Jahrgänge",
    u"- besonders gut ausgefallen: ein Jahrgang,",
    u"  der nach Angaben der Erzeuger besonders",
    u"  gut gelungen ist",
    u"- genussreifer Jahrgang: jetzt trinkreif;",
    u"  andere Jahrgänge sollten noch lagern",
    u"- 2008 bevorzugt zu genießen: der Wein",
    u"  steht auf seinem Höhepunkt und sollte",
    u"  jetzt getrunken werden, denn auch große",
    u"  Weine bauen irgendwann wieder ab",
    u"- vorläufige Bewertung: ein erstes Urteil",
    u"- Baldiger Verbrauch empfohlen: möglichst",
    u"  jung trinken",
    u"",
    u"b) Deutschland: Für die deutschen Weine",
    u"(Einträge unter einem Stichwort) werden",
    u"die Jahrgänge nach einem anderen Schema",
    u"beurteilt. Es kennt die folgenden drei",
    u"Kategorien:",
    u"",
    u"- klassischer, vollreifer Jahrgang: die",
    u"  Trauben sind voll ausgereift; der Anteil",
    u"  an Prädikatsweinen, vom Kabinett bis zur",
    u"  Auslese, ist besonders hoch",
    u"- normaler, guter Jahrgang: ein guter",
    u"  Jahrgang ohne besonders hohen Anteil",
    u"  an Prädikatsweinen",
    u"- kühler Jahrgang: geringere Reife, aber",
    u"  ein ordentlicher Anteil an soliden",
    u"  Qualitätsweinen, oft mit hoher Säure;",
    u"  weniger QmP(*)- und mehr QbA(**)-Weine,",
    u"  die sich manchmal besser entwickeln,",
    u"  als man es erwartet",
    u"",
    u"Jahrgänge, die nicht genannt werden, sind",
    u"in der Regel nicht zu empfehlen; die",
    u"meisten von ihnen haben ihren Höhepunkt",
    u"bereits überschritten.",
    u"",
    u"(*) QmP - Qualitätswein mit Prädikat",
    u"Die höchste Stufe: Weine, die ohne",
    u"Zusatz von Zucker bleiben, vom Kabinett",
    u"bis zur Trockenbeerenauslese.",
    u"",
    u"(**) QbA - Qualitätswein bestimmter ",
    u"Anbaugebiete",
    u"Die mittlere Qualitätsstufe des deutschen",
    u"Weins. Hier darf dem Most vor der Gärung",
    u"Zucker zugesetzt werden; wie viel, ist",
    u"nach Rebsorte und Anbaugebiet genau",
    u"geregelt.",
    u" ",
    u" ",
};
static_assert(std::size(kWinesRows) == 94);

// One page: its title, the cell height of its title font and its rows.
struct PageContent {
    // Set as the title control's text when the page opens, since the shared template cannot carry
    // four different titles.
    const char16_t* title;
    // Handed to setTitleFont() in place of the default that the menu's call uses.
    int titleFontHeight;
    // A view that owns nothing: it points into the constant arrays above, which exist for the
    // whole run. It carries its own length, so pages of 5 and of 94 rows pass through the same
    // code without an end marker.
    std::span<const char16_t* const> rows;
};

constexpr PageContent kBookmarksPage{u"Hilfe zu 'Lesezeichen'", 20, kBookmarksRows};
// The long title of this page needs the smaller font to fit its line.
constexpr PageContent kTemperaturePage{u"Hilfe zu 'Die richtige Temperatur'", 16, kTemperatureRows};
constexpr PageContent kGrapesPage{u"Hilfe zu 'Rebsorten'", 20, kGrapesRows};
constexpr PageContent kWinesPage{u"Hilfe für 'Weine von A - Z'", 20, kWinesRows};

// --- the pages --------------------------------------------------------------

// The dialog procedure that the four pages share; page is the page's
// module object. A page neither re-asserts the full-screen state nor
// touches the input panel.
intptr_t helpPageProc(HelpPage* page, const PageContent& content, Window* dialog, Message message, WParam first)
{
    // Stored before the switch so that the pointer is already set while WM_INITDIALOG is handled.
    // This repeats for each message, so WM_DESTROY has to be the last one: a later message would
    // store the pointer again. The page object must exist before the page is opened, as it is used
    // without a null check.
    page->dialog = dialog;
    switch (message) {
    case WM_INITDIALOG: {
        initDialog(dialog, kScreenDialogFlags);
        // A window keeps only a pointer to its font, so the page object holds the font for as long
        // as the dialog is open; WM_DESTROY gives it back.
        page->titleFont = setTitleFont(dialog, kPageTitle, content.titleFontHeight);
        setWindowText(dialogItem(dialog, kPageTitle), content.title);
        addTextRows(dialog, kPageRows, content.rows);
        return 0;
    }
    case WM_COMMAND:
        // Only the control id in the low word counts. The notification code in the high word is
        // not looked at, and commands from other controls, such as the list of rows, have no
        // effect.
        if (lowWord(first) == IDOK)
            endDialog(dialog, 1);
        return 0;
    case WM_DESTROY:
        releaseScreenFont(page->titleFont);
        // The dialog does not outlive WM_DESTROY, so a pointer kept beyond this point would
        // dangle.
        page->dialog = nullptr;
        return 0;
    default:
        return 0;
    }
}

// --- the menu ---------------------------------------------------------------

struct MenuButton {
    // Compared with the control id of the command; the first match wins, so each id may appear
    // only once.
    int id;
    // The procedure alone decides which page appears, because the template is the same for every
    // entry.
    DialogProc page;
};

// Which button opens which page.
constexpr MenuButton kMenuButtons[] = {
    {ids::help_menu::kBookmarksButton, bookmarksHelpProc},
    {ids::help_menu::kTemperatureButton, temperatureHelpProc},
    {ids::help_menu::kGrapesButton, grapesHelpProc},
    {ids::help_menu::kWinesButton, winesHelpProc},
};

// An id without an entry in the table does nothing. The OK button relies on this: its click also
// comes through here before the menu ends.
void runPage(Window* menu, int buttonId)
{
    for (const MenuButton& button : kMenuButtons)
        if (button.id == buttonId) {
            // The menu waits here until the page is closed.
            dialogBox(kHelpPageTemplate, menu, button.page, 0);
            return;
        }
}

// Unlike a page, the menu does not set its title text here, only the title's font. The input panel
// is set here as well, which the pages leave to the menu.
intptr_t onMenuInit(Window* dialog)
{
    initDialog(dialog, kScreenDialogFlags);
    helpMenu->titleFont = setTitleFont(dialog, kMenuTitle);
    setInputPanelVisibility(false, true);
    return 0;
}

// The order matters. With the grapes button, runPage() returns only after that page has closed,
// and reassertFullScreen() then runs for the menu. With OK, runPage() finds no entry and the
// dialog ends with 1.
intptr_t onMenuCommand(Window* dialog, int id, int code)
{
    // The click test guards only the opening of a page; the test for OK below accepts any
    // notification code.
    if (code == BN_CLICKED)
        runPage(dialog, id);
    // A page that has just closed leaves the full-screen state restored.
    if (id == IDOK)
        endDialog(dialog, 1);
    else
        reassertFullScreen();
    return 0;
}

} // namespace

intptr_t helpMenuDialogProc(Window* dialog, Message message, WParam first, LParam)
{
    helpMenu->dialog = dialog;
    // This check sees every message first, WM_INITDIALOG and WM_DESTROY included. When it returns
    // true the message counts as handled and the switch is skipped.
    if (reassertOnScreenChange(message))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return onMenuInit(dialog);
    case WM_COMMAND:
        return onMenuCommand(dialog, lowWord(first), highWord(first));
    case WM_DESTROY:
        // Pairs with setTitleFont() in onMenuInit(); the font is released while the dialog's
        // controls still exist.
        releaseScreenFont(helpMenu->titleFont);
        helpMenu->dialog = nullptr;
        return 0;
    default:
        return 0;
    }
}

// A DialogProc is a plain function pointer and cannot carry data, so each page has a small
// procedure that binds its module object to its content. A new page needs such a procedure, a
// module object, a PageContent and an entry in kMenuButtons.
intptr_t bookmarksHelpProc(Window* dialog, Message message, WParam first, LParam)
{
    return helpPageProc(bookmarksHelpPage, kBookmarksPage, dialog, message, first);
}

intptr_t temperatureHelpProc(Window* dialog, Message message, WParam first, LParam)
{
    // Object and content must belong to the same page: the object receives the font made with this
    // content's height, here 16 instead of 20.
    return helpPageProc(temperatureHelpPage, kTemperaturePage, dialog, message, first);
}

intptr_t grapesHelpProc(Window* dialog, Message message, WParam first, LParam)
{
    return helpPageProc(grapesHelpPage, kGrapesPage, dialog, message, first);
}

intptr_t winesHelpProc(Window* dialog, Message message, WParam first, LParam)
{
    return helpPageProc(winesHelpPage, kWinesPage, dialog, message, first);
}
