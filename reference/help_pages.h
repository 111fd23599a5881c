// reference/help_pages.h: the help menu "Hilfe" (template 136) and its four
// help pages, which share template 137: a title and fixed German rows in a
// list that the user scrolls.
#pragma once

#include "platform/dialog.h"

struct HelpMenu {
    platform::Window* dialog = nullptr;        // the open dialog; null while none is open
    const platform::Font* titleFont = nullptr; // Tahoma 20 px bold, for the title 1058; only while open
};

// One help page; the four pages share this shape.
struct HelpPage {
    platform::Window* dialog = nullptr;        // the open page; null while none is open
    const platform::Font* titleFont = nullptr; // Tahoma bold (20 px, 16 px on the temperature page); only while open
};

// The dialog procedure of the help menu (template 136). Its four buttons
// each run one page as a modal dialog owned by the menu; after every
// command but OK (a page that has just closed included) the main menu's
// full-screen state is re-asserted, as on size changes, repaints and
// setting changes. OK ends the menu with 1. Returns 0 for every message.
intptr_t helpMenuDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                            platform::LParam second);

// The dialog procedures of the four pages on template 137: each sets its
// title and rows when it opens, ends with 1 on OK and does nothing else (it
// neither re-asserts the full-screen state nor touches the input panel).
// Each returns 0 for every message.
intptr_t bookmarksHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                           platform::LParam second);
intptr_t temperatureHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                             platform::LParam second);
intptr_t grapesHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                        platform::LParam second);
intptr_t winesHelpProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                       platform::LParam second);
