// results/result_browser.cpp: the result browser (template 109): search hits or bookmarks.
// Until its own content is built the screen shows its template and follows
// the screen conventions: OK returns to the main menu.
#include "results/result_browser.h"

#include "app/modules.h"
#include "app/shared_services.h"

intptr_t resultBrowserDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first, platform::LParam second)
{
    return conventionalScreenProc(resultBrowser->dialog, dialog, message, first, second);
}
