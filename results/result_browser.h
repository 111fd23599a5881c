// results/result_browser.h: the result browser (template 109), the screen
// on which the user looks at wines: a tree of entries, the heading with the
// shown entry's country and region, and three tab pages: "Info",
// "Jahrgänge" and "Notiz / Lesezeichen".
//
// The browser has two modes, chosen by queryBuffer when it opens: a search
// statement left there by the search form lists the hits under colour
// items; an empty buffer (the main menu's bookmark row) lists the bookmarks
// (results/bookmarks.h).
#pragma once

#include "data/catalog_connection.h"
#include "platform/dialog.h"

// The tab pages, by index.
inline constexpr int kInfoPage = 0;
inline constexpr int kVintagePage = 1;
inline constexpr int kBookmarkPage = 2;

// The module object of the result browser; it lives from start-up until the
// main menu ends, and its texts are emptied each time the dialog opens.
struct ResultBrowser {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
    platform::TreeItem* redItem = nullptr; // top-level "Rot" (search mode)
    platform::TreeItem* whiteItem = nullptr; // top-level "Weiß"
    platform::TreeItem* roseItem = nullptr; // top-level "Rosè"
    platform::TreeItem* brownItem = nullptr; // top-level "Braun"
    platform::TreeItem* keywordItem = nullptr; // top-level "Stichwort": entries without colour
    platform::TreeItem* bookmarkRootItem = nullptr; // top-level "Lesezeichen" (bookmark list)
    const platform::Font* titleFont = nullptr; // bold, 15 px, "Tahoma": heading and tree items
    platform::Text headwordText; // the shown entry's headword (STICHWORT)
    platform::Text entryIdText; // the shown entry's ID in decimal; empty: none shown
    bool hasBookmark = false; // the shown entry counts as bookmarked
    // Every read of the bookmark page of the shown entry worked, so that the
    // page shows what the table holds; until then ticking, clearing and
    // saving are refused.
    bool bookmarkLoaded = false;
};
extern ResultBrowser* resultBrowser; // made and released by app/modules.cpp

// The dialog procedure of template 109, opened modally by the search form
// (search mode) and by the main menu's bookmark row (bookmark mode). Ends
// with 1 on OK; a search without hits ends it during its initialisation,
// after the notice, so that the browser is never shown.
intptr_t resultBrowserDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                                 platform::LParam second);

// Fills the tree for the statement in queryBuffer: the hits under their
// colour items, the notices for no hits (then the dialog ends and false is
// returned) and for more than 80, and the colour filter of the search form.
// True when the browser goes on.
bool showSearchResults();

// Empties the tree and puts the five colour items of search mode in it, as
// showSearchResults does before it fills them.
void startSearchTree(platform::Window* tree);

// Runs the statement in queryBuffer and appends up to 80 rows under the
// colour items, each with the entry's ID as item data; hitCount gets the
// number of all hits. False, with hitCount untouched, when the statement
// cannot be opened or finds no row, and when reading its rows fails
// part-way or counting them fails (the tree then holds the rows read before
// the fault, which the caller must not show as the search's answer).
bool fillResultTree(CatalogConnection& catalog, platform::Window* tree, int& hitCount);

// Shows the entry with that ID on the three pages and in the heading, and
// loads its bookmark state. An ID of 0 (a top-level item) changes nothing.
// When a read of the entry itself fails (another program's lock, a damaged
// file), one "FEHLER" box says so after all reads, and the heading stays
// empty rather than showing the entry as if it were empty.
void showEntry(intptr_t entryId);

// The browser's state as its bookmark page changes it.
// The control id of the open browser.
platform::Window* browserControl(int id);
// Empties the tree and forgets every top-level item.
void clearResultTree(platform::Window* tree);
// The top-level item "Lesezeichen" of the bookmark list.
void setBookmarkRoot(platform::TreeItem* item);
// Whether the shown entry counts as bookmarked.
void setEntryBookmarked(bool bookmarked);
