// app/modules.h: the module objects, one per screen module, alive from
// before the entry function until the main menu releases them as it ends.
// Each is declared in its own screen's header; this header gathers them all
// for the main menu (and the tests and tools that drive the program), and
// app/modules.cpp defines them and makes and releases them in their order.
#pragma once

#include "app/main_menu.h"
#include "data/catalog_connection.h"
#include "data/shared_services.h"
#include "reference/grape_screen.h"
#include "reference/help_pages.h"
#include "reference/imprint_screen.h"
#include "reference/temperature_screen.h"
#include "results/result_browser.h"
#include "search/search_form.h"

// Creates the module objects that do not exist, in their fixed order:
// the catalogue connection first, the shared services last. Runs by static
// initialisation before the entry function; a host that runs the program
// again in the same process calls it again.
void createModuleObjects();
// Releases the screen objects (all but the catalogue connection and the
// main menu), as the main menu does when it ends.
void releaseScreenObjects();
// Releases one module object and clears its pointer.
template <typename T> void releaseModuleObject(T*& object)
{
    delete object;
    object = nullptr;
}
