// results/bookmarks.h: bookmarks with notes, the only data that the program
// writes to the catalogue (table Lesezeichen, at most one row per entry).
//
// They are handled in the result browser: its bookmark mode lists them, and
// its page "Notiz / Lesezeichen" shows the shown entry's description and
// note, the check box 1067 and the button 1066 "Speichern".
#pragma once

#include "data/catalog_connection.h"
#include "platform/window.h"

// Bookmark mode: the tree holds the collapsed item "Lesezeichen" with one
// child per bookmark, the Info page is current with only the info view
// shown, and the check box is labelled "Lesezeichen löschen".
void showBookmarkList();

// Runs the statement in queryBuffer with a static, read-only cursor and
// appends one child of resultBrowser->bookmarkRootItem per row, in the
// table's order: text position 2 (the description, empty when null), item
// data position 1 (the entry's ID, 0 when it is not an integer). False when
// the statement cannot be opened, true otherwise (also without rows).
bool fillBookmarkTree(CatalogConnection& catalog, platform::Window* tree);

// Fills the bookmark page for the entry in resultBrowser->entryIdText: its
// description and note (empty without a bookmark), the check box ticked
// and hasBookmark set when a row for the entry exists or either text is
// non-empty, and "Speichern" shown only then and only while the page is
// current.
void loadBookmarkState();

// "Speichern": stores the shown entry's bookmark with the description and
// note of the page (at most 499 characters each), replacing an earlier row
// of the entry in one transaction. Only when the row is written the user
// is told "Das Lesezeichen wurde gespeichert." and hasBookmark is set; a
// failure (a refused statement, a locked or damaged file) is shown in a
// "FEHLER" box and leaves the table as it was. With no entry shown the
// table is not touched and a "HINWEIS" box asks the user to choose a wine.
void saveBookmark();

// The check box 1067, after it has changed its state. Ticked: "Speichern"
// is shown and the headword is proposed as the description. Cleared while
// the entry counts as bookmarked: after "Soll das Lesezeichen gelöscht
// werden?" and Yes the row is deleted, the page emptied and the tree shows
// the bookmark list; a failed deletion is shown in a "FEHLER" box and leaves
// the page as it was (the box ticked again). Ticking with no entry shown
// clears the box again and asks the user to choose a wine.
void toggleBookmark();

// The statements of saveBookmark on their own, without any box: replaces
// the bookmark of the entry entryId (a decimal ID) by one with the given
// texts, which are stored as they are (their single quotes doubled only in
// the statement). The delete of an earlier row and the insert run in one
// transaction: true only when both (and the commit) worked; otherwise the
// transaction is rolled back and the table is as before. A file that
// another program holds locked fails after the data-access layer's bounded
// wait.
bool writeBookmark(CatalogConnection& catalog, const platform::Text& entryId, platform::Text description,
                   platform::Text note);
