// reference/imprint_screen.cpp: the imprint (template 132).
// Until its own content is built the screen shows its template and follows
// the screen conventions: OK returns to the main menu.
#include "reference/imprint_screen.h"

#include "app/modules.h"
#include "app/shared_services.h"

intptr_t imprintDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second)
{
    return conventionalScreenProc(imprintScreen->dialog, dialog, message, first, second);
}
