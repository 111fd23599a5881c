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
#include "platform/database/database.h"
#include "platform/window.h"

#include <array>
#include <cstdint>

// One entry row as formatEntryTexts fetches it: the values of positions 1
// to 34 of the entry table (index = position; index 0, the ID, stays null).
using EntryRow = std::array<platform::Value, schema::entry::kLastFetched + 1>;

struct EntryTexts {
    platform::Text info; // quality line, type line and description
    platform::Text vintage; // the categories and remarks; "keine Angabe" when there is nothing
};

// Writes the class name of a quality code into text, replacing what it held:
// "egal", a class name, a class name with "besonders gut", or "unbekannt"
// for a code outside 0 to 8 (codes are compared as unsigned 16-bit values).
void qualityText(int16_t code, platform::Text& text);

// One vintage category's year codes as the comma-separated list of their
// two-digit years, in stored order; a code of 255 or more shows nothing but
// keeps its comma. The codes end at a code 0, as a text ends at its zero
// character. Empty when nothing is shown.
platform::Text vintageYearList(const platform::Text& codes);

// The info text and the vintage text of a row, exactly as the result
// browser's two views show them, with "\r\n" as line break. The info text is
// never empty; the vintage text reads "keine Angabe" when the row has
// neither years nor remarks.
EntryTexts formatEntryRow(const EntryRow& row);

// Runs the statement in queryBuffer (the caller writes "select * from
// vinalis where ID = n") and sets both views to formatEntryRow's texts of
// its first row. False, with both views as they were, when the statement is
// refused or the database faults (then the catalogue is opened afresh);
// true, with neither view touched, when there is no row.
bool formatEntryTexts(CatalogConnection& catalog, platform::Window* infoView, platform::Window* vintageView);
