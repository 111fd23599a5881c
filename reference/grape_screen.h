// reference/grape_screen.h: the grape varieties screen (template 128).
#pragma once

#include "platform/dialog.h"

struct GrapeScreen {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
};

intptr_t grapeScreenDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second);
