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

// The controls of template 109.
namespace browser_control {
inline constexpr int kDescriptionEdit = 1064; // the bookmark's description
inline constexpr int kNoteEdit = 1065;        // the bookmark's note
inline constexpr int kBookmarkBox = 1067;     // "Lesezeichen setzen" / "Lesezeichen löschen"
inline constexpr int kSaveButton = 1066;      // "Speichern"
inline constexpr int kTree = 1001;            // hits or bookmarks
inline constexpr int kInfoView = 1034;        // the info text
inline constexpr int kVintageView = 1035;     // the vintage text
inline constexpr int kTabs = 1002;            // the three pages
inline constexpr int kHeading = 1045;         // "country: region"
} // namespace browser_control

// The tab pages, by index.
inline constexpr int kInfoPage = 0;
inline constexpr int kVintagePage = 1;
inline constexpr int kBookmarkPage = 2;

// The most hits that the tree lists; the count of all hits is still told.
inline constexpr int kMaxListedHits = 80;

// The module object of the result browser; it lives from start-up until the
// main menu ends, and its texts are emptied each time the dialog opens.
struct ResultBrowser {
    platform::Window* dialog = nullptr;             // the open dialog; null while none is open
    platform::TreeItem* redItem = nullptr;          // top-level "Rot" (search mode)
    platform::TreeItem* whiteItem = nullptr;        // top-level "Weiß"
    platform::TreeItem* roseItem = nullptr;         // top-level "Rosè"
    platform::TreeItem* brownItem = nullptr;        // top-level "Braun"
    platform::TreeItem* keywordItem = nullptr;      // top-level "Stichwort": entries without colour
    platform::TreeItem* bookmarkRootItem = nullptr; // top-level "Lesezeichen" (bookmark list)
    const platform::Font* titleFont = nullptr;      // bold, 15 px, "Tahoma": heading and tree items
    platform::Text headwordText;                    // the shown entry's headword (STICHWORT)
    platform::Text entryIdText;                     // the shown entry's ID in decimal; empty: none shown
    bool hasBookmark = false;                       // the shown entry counts as bookmarked
};

// The dialog procedure of template 109, opened modally by the search form
// (search mode) and by the main menu's bookmark row (bookmark mode). Ends
// with 1 on OK; a search without hits ends it during its initialisation,
// after the notice, so that the browser is never shown.
intptr_t resultBrowserDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                                 platform::LParam second);

// Fills the tree for the statement in queryBuffer: the five colour items,
// up to 80 hits under them, the notices for no hits (then the dialog ends
// and false is returned) and for more than 80, the removal of empty groups
// and the colour filter of the search form's boxes. True when the browser
// goes on.
bool showSearchResults();

// Runs the statement in queryBuffer with a static, read-only cursor and
// appends up to 80 rows under the colour items of resultBrowser (red,
// white, rosé, brown for each colour flag above 0; "Stichwort" when none
// is), each as "name, second part" with the entry's ID as item data. A row
// whose name is null gets no item but counts towards the 80. hitCount gets
// the number of all hits (0 when it cannot be read). False, with hitCount
// untouched, when the statement cannot be opened; false also when it finds
// no row.
bool fillResultTree(CatalogConnection& catalog, platform::Window* tree, int& hitCount);

// Shows the entry with that ID on the three pages and in the heading, and
// loads its bookmark state. An ID of 0 (a top-level item) changes nothing.
void showEntry(intptr_t entryId);
