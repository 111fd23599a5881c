// results/entry_text.h: the two texts that the result browser shows for one
// wine entry: the info text (quality line, type line, description) and the
// vintage text (the fifteen vintage categories with their two-digit years
// and the two remarks).
//
// formatEntryTexts reads the entry's row through the catalogue connection;
// the formatting itself is the pure formatEntryRow, so that every shape of
// the texts can be checked without a catalogue.
#pragma once

#include "data/catalog_connection.h"
#include "data/schema.h"
#include "platform/database.h"
#include "platform/window.h"

#include <array>
#include <cstdint>

// One entry row as formatEntryTexts fetches it: the values of positions 1
// to 34 of the entry table (index = position; index 0, the ID, stays null).
using EntryRow = std::array<platform::Value, schema::entry::kLastFetched + 1>;

struct EntryTexts {
    platform::Text info;    // quality line, type line and description
    platform::Text vintage; // the categories and remarks; "keine Angabe" when there is nothing
};

// Writes the class name of a quality code into text, replacing what it held:
// 0 "egal", 1 "einfach", 2 "überdurchschnittlich", 3 "bekannt",
// 4 "erstklassig", 5 "einfach+ besonders gut" (with the blank after the
// plus that this class has always shown), 6 to 8 the classes 2 to 4 with
// "+besonders gut". Codes are compared as unsigned 16-bit values, so a
// negative code, like any code above 8, reads "unbekannt".
void qualityText(int16_t code, platform::Text& text);

// One vintage category's year codes as the comma-separated list of their
// two-digit years: a code below 255 shows as the two digits of code mod 100
// (98 "98", 100 "00", 105 "05"), a code of 255 or more shows nothing but
// still gets its comma (98, 300, 99 give "98,,99"). The codes are taken in
// stored order, without sorting or removing duplicates, and every one of
// them is listed, however many there are. Empty when the list is empty (no
// codes, or one single code of 255 or more); a null value read from the
// catalogue is passed as an empty text.
platform::Text vintageYearList(const platform::Text& codes);

// The info text and the vintage text of a row, exactly as the result
// browser's two views show them, with "\r\n" as line break:
// - type line: "trocken ", "lieblich ", "süß ", "schäumend " for the set
//   taste flags (positions 9 to 12, read as 16-bit values, non-zero = set);
// - quality line from positions 28 and 30: one class name when only one is
//   set or both are equal, "q1 -> q2" when both are set and differ, empty
//   when both are 0;
// - the description (position 2) unscrambled; a null (or non-text) value is
//   no description, an empty text is a present one;
// - the info text in one of four shapes by quality line and description,
//   never empty (at least the type line and " \r\n");
// - the vintage text: each category with years under its heading (the
//   headings of categories 3 to 11 broken before each "+" mark onto an
//   indented line), categories 12 to 14 after the grid, then the remarks
//   "Baldiger Verbrauch empfohlen" (position 32) and "Flasche ohne
//   Jahresangabe" (position 33), each after a line break; "keine Angabe"
//   when none of this is there.
EntryTexts formatEntryRow(const EntryRow& row);

// Runs the statement in queryBuffer (the caller writes "select * from
// vinalis where ID = n"), reads positions 1 to 34 of its first row and sets
// the info view's and the vintage view's texts to formatEntryRow's texts.
// - A statement that the catalogue refuses (or no open catalogue): false,
//   both views keep their texts.
// - A fault of the database while the row is opened (a corrupt file, an
//   I/O error): the line "in filter" goes to the debug output, the
//   recordset is closed and the catalogue is opened afresh (openCatalog),
//   so that later queries run on a new connection; both views keep their
//   texts; false.
// - No row: neither view is touched; true.
// The recordset is closed when the operation returns.
bool formatEntryTexts(CatalogConnection& catalog, platform::Window* infoView, platform::Window* vintageView);
