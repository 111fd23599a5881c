// results/bookmarks.h: bookmarks with notes, the only data that the program
// writes to the catalogue (table Lesezeichen, at most one row per entry).
//
// They are handled in the result browser: its bookmark mode lists them, and
// its page "Notiz / Lesezeichen" shows the shown entry's description and
// note, the check box 1067 and the button 1066 "Speichern".
#pragma once

#include "data/catalog_connection.h"
#include "platform/window.h"

// Bookmark mode: the tree lists the bookmarks under "Lesezeichen", only the
// info view is shown and the check box reads "Lesezeichen löschen". A list
// that cannot be read whole is told in a "FEHLER" box.
void showBookmarkList();

// Fills the bookmark page for the shown entry: its description and note,
// the check box and "Speichern" as the entry's bookmark stands, and returns
// true. When any of its reads fails, the page is emptied and marked not
// loaded instead, and the result is false with cause saying why; the caller
// tells the user.
bool loadBookmarkState(platform::DbCause& cause);

// The bookmark page stands for no entry's bookmark: emptied, box cleared,
// "Speichern" hidden, not loaded.
void clearBookmarkPage();

// The text of a "FEHLER" box: what failed ("Das Lesezeichen konnte nicht
// gespeichert werden"), then the reason where the engine told one.
platform::Text failureText(const platform::Text& what, platform::DbCause cause);

// "Speichern": stores the shown entry's bookmark with the page's texts. The
// user is told it was saved only when the row was written; a failure is
// shown in a "FEHLER" box and leaves the table and the page as they were.
// Refused while the page is not loaded. When another instance of the
// program has replaced the catalogue file meanwhile, the new file is opened
// and the bookmark saved there; when that cannot be done, the box tells the
// user to restart the program.
void saveBookmark();

// The check box 1067 after it changed its state: ticked, it offers
// "Speichern"; cleared on a bookmarked entry, it deletes the bookmark after
// the user agrees. A failed deletion is shown and leaves the page as it was.
// While the page is not loaded, the box goes back and a "FEHLER" box says
// why.
void toggleBookmark();

// The statements of saveBookmark on their own: replaces the bookmark of the
// entry entryId (a decimal ID) by one with the given texts, in one
// transaction. True only when all of it worked; otherwise the table is as
// before.
// On failure, cause (when given) says why, as far as the engine told.
bool writeBookmark(CatalogConnection& catalog, const platform::Text& entryId, platform::Text description,
                   platform::Text note, platform::DbCause* cause = nullptr);
