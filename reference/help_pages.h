// reference/help_pages.h: the help menu (template 136) and its four help
// pages (template 137).
#pragma once

#include "platform/dialog.h"

struct HelpMenu {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
};

// One help page; the four pages share this shape.
struct HelpPage {
    platform::Window* dialog = nullptr;
};

intptr_t helpMenuDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second);
