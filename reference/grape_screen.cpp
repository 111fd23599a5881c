// reference/grape_screen.cpp: the grape varieties screen (template 128).
// Until its own content is built the screen shows its template and follows
// the screen conventions: OK returns to the main menu.
#include "reference/grape_screen.h"

#include "app/modules.h"
#include "app/shared_services.h"

intptr_t grapeScreenDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second)
{
    return conventionalScreenProc(grapeScreen->dialog, dialog, message, first, second);
}
