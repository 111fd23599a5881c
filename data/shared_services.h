// data/shared_services.h: the device services that the screens call
// (input panel, browser) and the conventions every screen follows (full-screen
// set-up, fonts, re-asserting the main menu's full-screen state, OK).
#pragma once

#include "platform/dialog.h"

// The module object of the shared services.
struct SharedServices {
    // The main menu's dialog, whose full-screen state every screen
    // re-asserts; the main menu's procedure sets it with every message.
    platform::Window* mainMenuDialog = nullptr;
};
extern SharedServices* sharedServices; // made and released by app/modules.cpp

// Shows or hides the input panel and, independently, its button. Only the
// low 8 bits of each flag count. A shell window that does not exist is
// skipped. Always returns true.
bool setInputPanelVisibility(int showPanel, int showButton);

// Starts the browser with the document path as its one argument, unchanged
// (no quotes added, no shell). Returns whether the browser could be started.
bool openInBrowser(const platform::Text& documentPath);

// Screen conventions.
// The full-screen set-up of every screen but the main menu: OK button, full screen.
constexpr uint32_t kScreenDialogFlags = platform::SHIDIF_DONEBUTTON | platform::SHIDIF_SIZEDLGFULLSCREEN;
// Re-asserts the full-screen state of the main menu's dialog, whichever
// screen calls it; nothing while the main menu has no dialog.
void reassertFullScreen();
// Every screen re-asserts that state on a size change, a repaint and a
// setting change: for these messages it does so and returns true, for every
// other message it returns false.
bool reassertOnScreenChange(platform::Message message);
// A font of the screens: cell height in pixels, weight (700 bold, 0 or 400
// normal), face; every other attribute zero.
const platform::Font* createScreenFont(int cellHeight, int weight, const char16_t* face);
// Gives a font to the listed controls of a dialog, with redraw.
void setControlFonts(platform::Window* dialog, const platform::Font* font, std::initializer_list<int> ids);
// Releases a screen font and clears the handle; a null handle is left alone.
void releaseScreenFont(const platform::Font*& font);
