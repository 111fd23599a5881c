// data/catalog_connection.h: the program's one connection to the catalogue.
//
// The catalogue file vinalis2008.cdb lies beside the program. Every query of
// the program runs on the one recordset kept here, one at a time, with its
// statement in queryBuffer (executeStatement takes its own text).
#pragma once

#include "platform/database/database.h"
#include "platform/window.h"

#include <cstddef>

constexpr int kQueryBufferChars = 5000;

// The program's side of the catalogue connection: the query buffer. The
// data-access layer's connection and the one recordset that it serves live
// at module level in data/catalog_connection.cpp, reached through the
// operations below, so that they outlive every screen.
struct CatalogConnection {
    // The statement that the next query operation runs; allocated by the main
    // menu when it starts (kQueryBufferChars wide characters) and freed when
    // it ends. Null before and after.
    platform::Char* queryBuffer = nullptr;
};
extern CatalogConnection* catalogConnection; // made and released by app/modules.cpp

// Opens the catalogue beside the program. True when the file was opened and
// holds the entry table vinalis; a missing file, a folder of that name, an
// empty file, a file that is not a database and one without the entry table
// fail. A catalogue that lacks one of the other tables opens, and queries on
// the missing table fail on their own. A catalogue that another program holds
// locked opens after the bounded wait (its entry table is taken as there
// until a query says otherwise).
// Never creates a file. Called while open, the new connection replaces the
// old one, which is released (also when the new open fails: every query then
// reports failure).
bool openCatalog(CatalogConnection& catalog);
// Closes and releases the connection and recordset; false when there was none.
bool closeCatalog(CatalogConnection& catalog);

// Allocates queryBuffer, empty, as the main menu does when it starts (a
// buffer that is there already stays). releaseQueryBuffer frees it again and
// leaves it null.
void createQueryBuffer(CatalogConnection& catalog);
void releaseQueryBuffer(CatalogConnection& catalog);

// Writes statement into queryBuffer when it fits in limit characters
// (terminator included; at most the buffer's size) and returns true. A longer
// statement is never cut, since a cut could split a doubled quote and open or
// close a literal elsewhere: the buffer is emptied instead, which every query
// operation refuses, and the result is false. Nothing is written when there
// is no queryBuffer.
bool putStatement(CatalogConnection& catalog, const platform::Text& statement, size_t limit = kQueryBufferChars);
// The statement now in queryBuffer, up to its terminator and never past the
// buffer's end; empty when there is no buffer.
platform::Text queryText(const CatalogConnection& catalog);
// Runs a statement that returns no rows. Returns true when the engine refused
// it (or there is no usable connection), false when it ran or the text was
// empty (then nothing is sent to the engine).
bool executeStatement(CatalogConnection& catalog, const platform::Char* statement);
// Runs queryBuffer and writes the first column of the first row into
// destination (capacity in characters, terminator included): text cut to
// fit, an integer as its decimal digits, null or empty text as empty text.
// False when the statement failed or there is no queryBuffer (destination
// unchanged); true otherwise, also when there is no row (destination
// unchanged). A capacity below 1 writes nothing.
bool fetchFirstValue(CatalogConnection& catalog, platform::Char* destination, int capacity);
// putStatement, then fetchFirstValue into value with that capacity. As with
// fetchFirstValue, value keeps what it held (cut to the capacity) when the
// statement finds no row or fails; false only when it could not be run.
bool fetchValue(CatalogConnection& catalog, const platform::Text& statement, int capacity, platform::Text& value);
// fetchFirstValue for a look-up that a screen (owner) makes of one value.
// Like a list, it is bounded: when the data-access layer's time limit
// stopped it (a view without end, say), a "FEHLER" box on owner says so,
// what (e.g. "Das Land konnte nicht nachgeschlagen werden") followed by the
// reason, so that its empty result is never taken for an answer. False when
// the statement failed, with or without the box.
bool fetchLookupValue(CatalogConnection& catalog, platform::Window* owner, const platform::Text& what,
                      platform::Char* destination, int capacity);
// Runs queryBuffer and adds the first column of every row that is a text to
// the combo box, in row order (a sorted box sorts them). Neither empties the
// box first nor unscrambles. False when the statement failed, or when there
// is no box or no queryBuffer (then nothing runs). A list is bounded: past
// 10,000 rows, or a statement stopped by the data-access layer's time limit,
// it stops, shows a "FEHLER" box and returns false.
bool fillListFromQuery(CatalogConnection& catalog, platform::Window* comboBox);

// The shared recordset and its connection, for the screens that open their
// own statements on it (the result browser, the entry texts). Both are null
// when the catalogue is not open; otherwise they are the same objects for
// the whole run (openCatalog closes the recordset and opens the connection
// anew, it does not replace the objects).
platform::Recordset* catalogRecordset();
platform::Connection* catalogDatabase();
// Opens the shared recordset on queryBuffer with a static, read-only cursor,
// as the lists of hits and bookmarks read it. Null, with the recordset
// closed, when the catalogue is not open or the statement cannot be opened.
platform::Recordset* openListQuery(CatalogConnection& catalog);
// How the last open of the shared recordset ended (a fault is told apart
// from a refusal).
platform::DbResult lastCatalogResult();
// Why it did not end Ok (a lock, a write-protected file, a damaged one ...).
platform::DbCause lastCatalogCause();
// Whether the open catalogue's file name now stands for another file, or
// for none: another instance of the program replaced the user's copy (by a
// rename over it) or removed it while this one ran. Writes on the old
// connection then fail; openCatalog opens the file that is there now.
bool catalogReplaced();
