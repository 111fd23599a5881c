// reference/imprint_screen.h: the imprint (template 132).
#pragma once

#include "platform/dialog.h"

struct ImprintScreen {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
};

intptr_t imprintDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second);
