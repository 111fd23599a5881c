// reference/imprint_screen.h: the imprint "Impressum" (template 132): the
// publishing and production credits of the guide in a list under a title,
// with the publisher's logo strip below.
#pragma once

#include "platform/dialog.h"

struct ImprintScreen {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
    const platform::Font* titleFont = nullptr; // Tahoma 20 px bold, for the title 1057; only while open
};
extern ImprintScreen* imprintScreen; // made and released by app/modules.cpp

// The dialog procedure of template 132. Opening fills the 28 credit rows;
// OK ends the dialog with 1. Returns 0 for every message.
intptr_t imprintDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                           platform::LParam second);
