// search/search_form.h: the wine search form (template 126).
#pragma once

#include "platform/dialog.h"

struct SearchForm {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
};

intptr_t searchFormDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second);
