// reference/help_pages.h: the help menu "Hilfe" (template 136) and its four
// help pages, which share template 137: a title and fixed German rows in a
// list that the user scrolls.
#pragma once

#include "platform/dialog.h"

struct HelpMenu {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
    const platform::Font* titleFont = nullptr; // Tahoma 20 px bold, for the title 1058; only while open
};
extern HelpMenu* helpMenu; // made and released by app/modules.cpp

// One help page; the four pages share this shape.
struct HelpPage {
    platform::Window* dialog = nullptr; // the open page; null while none is open
    const platform::Font* titleFont = nullptr; // Tahoma bold (20 px, 16 px on the temperature page); only while open
};
// The module objects of the four pages, made and released by app/modules.cpp.
extern HelpPage* bookmarksHelpPage;
extern HelpPage* temperatureHelpPage;
extern HelpPage* grapesHelpPage;
extern HelpPage* winesHelpPage;

// The dialog procedure of the help menu (template 136). Its four buttons
// each run one page as a modal dialog owned by the menu; OK ends the menu
// with 1. Returns 0 for every message.
intptr_t helpMenuDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                            platform::LParam second);

// The dialog procedures of the four pages on template 137: each sets its
// title and rows when it opens and ends with 1 on OK. Each returns 0 for
// every message.
intptr_t bookmarksHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                           platform::LParam second);
intptr_t temperatureHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                             platform::LParam second);
intptr_t grapesHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                        platform::LParam second);
intptr_t winesHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                       platform::LParam second);
