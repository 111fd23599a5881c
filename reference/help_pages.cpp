// reference/help_pages.cpp: the help menu and its pages.
// Until their own content is built the help menu shows its template and
// follows the screen conventions: OK returns to the main menu.
#include "reference/help_pages.h"

#include "app/modules.h"
#include "app/shared_services.h"

intptr_t helpMenuDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second)
{
    return conventionalScreenProc(helpMenu->dialog, dialog, message, first, second);
}
