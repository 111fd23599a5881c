// reference/temperature_screen.cpp: the serving temperature screen (template 129).
// Until its own content is built the screen shows its template and follows
// the screen conventions: OK returns to the main menu.
#include "reference/temperature_screen.h"

#include "app/modules.h"
#include "app/shared_services.h"

intptr_t temperatureDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second)
{
    return conventionalScreenProc(temperatureScreen->dialog, dialog, message, first, second);
}
