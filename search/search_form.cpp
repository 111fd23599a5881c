// search/search_form.cpp: the wine search form (template 126).
// Until its own content is built the screen shows its template and follows
// the screen conventions: OK returns to the main menu.
#include "search/search_form.h"

#include "app/modules.h"
#include "app/shared_services.h"

intptr_t searchFormDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second)
{
    return conventionalScreenProc(searchForm->dialog, dialog, message, first, second);
}
