// data/shared_services.cpp: input panel, browser launch and the screen
// conventions shared by every screen.
#include "data/shared_services.h"

using namespace platform;

bool setInputPanelVisibility(int showPanel, int showButton)
{
    Window* panel = findWindow(u"SipWndClass");
    Window* button = findWindow(u"MS_SIPBUTTON");
    // A flag of 0x100 hides its window because the low byte is zero, while 0x101 shows it.
    if (panel)
        showWindow(panel, (showPanel & 0xFF) ? Show::Show : Show::Hide);
    if (button)
        showWindow(button, (showButton & 0xFF) ? Show::Show : Show::Hide);
    return true;
}

bool openInBrowser(const Text& documentPath)
{
    return launchBrowser(documentPath);
}

void reassertFullScreen()
{
    // The module object is made and released at run time, so its pointer is tested before the
    // dialog is read through it.
    if (sharedServices && sharedServices->mainMenuDialog)
        setFullScreen(sharedServices->mainMenuDialog, SHFS_SHOWSIPBUTTON);
}

bool reassertOnScreenChange(Message message)
{
    if (message != WM_SIZE && message != WM_PAINT && message != WM_SETTINGCHANGE)
        return false;
    reassertFullScreen();
    // True tells only that the message was one of the three, even if there was no dialog to
    // re-assert.
    return true;
}

const Font* createScreenFont(int cellHeight, int weight, const char16_t* face)
{
    return createFont(cellHeight, weight, face);
}

void setControlFonts(Window* dialog, const Font* font, std::initializer_list<int> ids)
{
    // WM_SETFONT hands over the handle without ownership, so the font must outlive its use by
    // these controls.
    for (int id : ids)
        sendMessage(dialogItem(dialog, id), WM_SETFONT, reinterpret_cast<WParam>(font), 1);
}

// Taking the handle by reference clears the caller's own variable, which makes a second call
// harmless; other copies of the handle are not cleared.
void releaseScreenFont(const Font*& font)
{
    if (!font)
        return;
    deleteFont(font);
    font = nullptr;
}
