// app/main_menu.cpp: the main menu and the entry function.
//
// The menu shows four rows (picture, label and a white owner-drawn button
// behind them) and three links. A tap on a row's picture, label or button
// opens the same screen, because the statics report taps and all three ids
// stand in the command table below.
#include "app/main_menu.h"

#include "app/modules.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "vinalis_settings.h"

using namespace platform;
using namespace ids::main_menu;

namespace {

constexpr uint32_t kMainMenuDialogFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;

// The white buttons behind the rows; commands from the search row's button
// do not re-assert the full-screen state.
constexpr int kRowButtons[] = {kSearchButton, kGrapesButton, kTemperatureButton, kBookmarksButton};

enum class MenuAction { None, SearchForm, Grapes, Temperature, Bookmarks, Imprint, Help, Guide };

struct MenuCommand {
    int id;
    MenuAction action;
};

// What each row, picture, label and link opens.
constexpr MenuCommand kCommands[] = {
    {kSearchPicture, MenuAction::SearchForm},
    {kSearchButton, MenuAction::SearchForm},
    {kSearchLabel, MenuAction::SearchForm},
    {kGrapesLabel, MenuAction::Grapes},
    {kGrapesButton, MenuAction::Grapes},
    {kGrapesPicture, MenuAction::Grapes},
    {kTemperatureLabel, MenuAction::Temperature},
    {kTemperatureButton, MenuAction::Temperature},
    {kTemperaturePicture, MenuAction::Temperature},
    {kBookmarksLabel, MenuAction::Bookmarks},
    {kBookmarksButton, MenuAction::Bookmarks},
    {kBookmarksPicture, MenuAction::Bookmarks},
    {kImprintLink, MenuAction::Imprint},
    {kHelpLink, MenuAction::Help},
    {kGuideLink, MenuAction::Guide},
};

MenuAction actionFor(int id)
{
    for (const MenuCommand& command : kCommands)
        if (command.id == id)
            return command.action;
    return MenuAction::None;
}

void openScreen(int templateId, DialogProc proc)
{
    dialogBox(templateId, mainMenu->dialog, proc, 0);
}

// The guide's start page lies beside the program: ratgeber/menu.htm.
void openGuide()
{
    Text path = moduleFileName();
    const size_t slash = path.rfind(u'/');
    path.erase(slash == Text::npos ? 0 : slash + 1);
    path += u"ratgeber/menu.htm";
    openInBrowser(path);
}

void runAction(MenuAction action)
{
    switch (action) {
    case MenuAction::SearchForm:
        openScreen(ids::search_form::kTemplate, searchFormDialogProc);
        break;
    case MenuAction::Grapes:
        openScreen(ids::grape_screen::kTemplate, grapeScreenDialogProc);
        break;
    case MenuAction::Temperature:
        openScreen(ids::temperature_screen::kTemplate, temperatureDialogProc);
        break;
    case MenuAction::Bookmarks:
        // An empty statement tells the result browser to list the bookmarks.
        putStatement(*catalogConnection, Text());
        openScreen(ids::result_browser::kTemplate, resultBrowserDialogProc);
        break;
    case MenuAction::Imprint:
        openScreen(ids::imprint::kTemplate, imprintDialogProc);
        break;
    case MenuAction::Help:
        openScreen(ids::help_menu::kTemplate, helpMenuDialogProc);
        break;
    case MenuAction::Guide:
        openGuide();
        break;
    case MenuAction::None:
        break;
    }
}

// The text of the "FEHLER" box shown when the catalogue cannot be opened,
// with this installation's support address and telephone number.
Text catalogErrorText()
{
    Text text = u"Die Datenbank kann nicht geöffnet werden. ";
    text += u"\n\r";
    text += u"Kontaktieren Sie den Hotline Support unter ";
    text += u"\n\r";
    text += VINALIS_SUPPORT_URL;
    text += u" oder ";
    text += u"\n\r";
    text += VINALIS_SUPPORT_PHONE;
    text += u".";
    return text;
}

intptr_t onInitDialog(Window* dialog)
{
    createQueryBuffer(*catalogConnection);
    initDialog(dialog, kMainMenuDialogFlags);

    mainMenu->rowFont = createScreenFont(14, 700, u"Tahoma");
    setControlFonts(dialog, mainMenu->rowFont, {kSearchLabel, kGrapesLabel, kTemperatureLabel, kBookmarksLabel});
    mainMenu->footerFont = createScreenFont(13, 0, u"Tahoma");
    setControlFonts(dialog, mainMenu->footerFont, {kImprintLink, kHelpLink, kGuideLink});

    if (!openCatalog(*catalogConnection))
        messageBox(dialog, catalogErrorText(), u"FEHLER", MB_OK | MB_ICONINFORMATION);

    setInputPanelVisibility(false, true);
    return 0;
}

intptr_t onCommand(Window* dialog, int id, int code)
{
    if (id == IDOK) {
        endDialog(dialog, 1);
        return 0;
    }
    if (id != kSearchButton)
        reassertFullScreen();
    if (code != 0) {
        reassertFullScreen();
        return 0;
    }
    runAction(actionFor(id));
    return 0;
}

intptr_t onDrawItem(const DrawItem* item)
{
    for (int id : kRowButtons)
        if (item->id == id) {
            item->surface->rectangle(item->rect, Pen{Pen::Style::Null, kWhite, 0}, Brush{Brush::Style::Solid, kWhite});
            return 1;
        }
    return 0;
}

intptr_t onDestroy()
{
    setInputPanelVisibility(false, false);
    releaseScreenFont(mainMenu->rowFont);
    releaseScreenFont(mainMenu->footerFont);
    releaseQueryBuffer(*catalogConnection);
    releaseScreenObjects();
    closeCatalog(*catalogConnection);
    releaseModuleObject(catalogConnection);
    releaseModuleObject(mainMenu);
    return 0;
}

} // namespace

intptr_t mainMenuDialogProc(Window* dialog, Message message, WParam first, LParam second)
{
    mainMenu->dialog = dialog;
    if (sharedServices)
        sharedServices->mainMenuDialog = dialog;
    if (reassertOnScreenChange(message))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        return onCommand(dialog, lowWord(first), highWord(first));
    case WM_DRAWITEM:
        return onDrawItem(reinterpret_cast<const DrawItem*>(second));
    case WM_DESTROY:
        return onDestroy();
    default:
        return 0;
    }
}

int entryFunction(ProgramInstance instance, ProgramInstance, const Char*, int)
{
    mainMenu->instance = instance;
    dialogBox(kTemplate, nullptr, mainMenuDialogProc, 0);
    return 0;
}
