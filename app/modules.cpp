// app/modules.cpp: the module objects, created in their fixed order.
//
// They are defined in this one file so that the order of their creation is
// the order of the definitions below: the catalogue connection first, the
// shared services last.
#include "app/modules.h"
#include "index/search_index.h"

CatalogConnection* catalogConnection = nullptr;
HelpMenu* helpMenu = nullptr;
HelpPage* bookmarksHelpPage = nullptr;
HelpPage* temperatureHelpPage = nullptr;
HelpPage* grapesHelpPage = nullptr;
HelpPage* winesHelpPage = nullptr;
ImprintScreen* imprintScreen = nullptr;
MainMenu* mainMenu = nullptr;
SearchForm* searchForm = nullptr;
GrapeScreen* grapeScreen = nullptr;
ResultBrowser* resultBrowser = nullptr;
TemperatureScreen* temperatureScreen = nullptr;
SharedServices* sharedServices = nullptr;

namespace {
template <typename T> void create(T*& object)
{
    if (!object)
        object = new T();
}
} // namespace

void createModuleObjects()
{
    create(catalogConnection);
    // Every statement on the catalogue passes the catalogue's rewriter: the
    // exact comparison of the scrambled description, the search index.
    search_index::installCatalogRewriter();
    create(helpMenu);
    create(bookmarksHelpPage);
    create(temperatureHelpPage);
    create(grapesHelpPage);
    create(winesHelpPage);
    create(imprintScreen);
    create(mainMenu);
    create(searchForm);
    // The search form shows its hits in the result browser; it is handed the
    // browser's procedure here, so that search/ does not depend on results/.
    searchForm->resultScreen = resultBrowserDialogProc;
    create(grapeScreen);
    create(resultBrowser);
    create(temperatureScreen);
    create(sharedServices);
}

void releaseScreenObjects()
{
    releaseModuleObject(searchForm);
    releaseModuleObject(sharedServices);
    releaseModuleObject(resultBrowser);
    releaseModuleObject(grapeScreen);
    releaseModuleObject(helpMenu);
    releaseModuleObject(bookmarksHelpPage);
    releaseModuleObject(temperatureHelpPage);
    releaseModuleObject(grapesHelpPage);
    releaseModuleObject(winesHelpPage);
    releaseModuleObject(temperatureScreen);
    releaseModuleObject(imprintScreen);
}

namespace {
// Static initialisation creates the objects before the entry function runs.
const bool moduleObjectsCreated = (createModuleObjects(), true);
} // namespace
