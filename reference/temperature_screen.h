// reference/temperature_screen.h: the serving temperature screen (template 129).
#pragma once

#include "platform/dialog.h"

struct TemperatureScreen {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
};

intptr_t temperatureDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second);
