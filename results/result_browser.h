// results/result_browser.h: the result browser (template 109): search hits or bookmarks.
#pragma once

#include "platform/dialog.h"

struct ResultBrowser {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
};

intptr_t resultBrowserDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second);
