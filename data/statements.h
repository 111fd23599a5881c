// data/statements.h: the statements that the screens send to the catalogue,
// gathered by table, built from data/schema.h's names.
//
// Every text is the one the screens have always sent, letter for letter
// (the engine matches names without regard to case, so a statement may
// spell a name in capitals where the schema does not; such a spelling is
// checked against the schema's name when the program is compiled). Values
// that come from the catalogue or the user enter as the caller passes them:
// an entry id as its bare decimal digits, a text already with its single
// quotes doubled (doubleQuotes, withDoubledQuotes). The search form's
// statement is built by the query builder (search/search_query.cpp) from
// the same names. tests/test_statements.cpp checks every name of every
// statement against the schema.
#pragma once

#include "platform/types.h"

namespace sql {

using platform::Text;

// --- Land ---------------------------------------------------------------------
// The countries' names, in order, for the search form's list.
Text countryNames();
// The code of the country with this name, as the search form looks it up.
Text countryCodeForForm(const Text& quotedName);
// The same look-up as the query builder writes it (in capitals).
Text countryCodeForSearch(const Text& quotedName);
// The name of the country with this code, for an entry's heading.
Text countryName(const Text& quotedCode);

// --- Region -------------------------------------------------------------------
// Every region's name in the catalogue's order of regions.
Text allRegionNames();
// The names of the regions of the country with this code, in order.
Text regionNamesOf(const Text& quotedCode);

// --- vinalis ------------------------------------------------------------------
// The whole row of the entry (read by position, data/schema.h).
Text entryRow(const Text& id);
// The entry's country code, region and headword, for its heading.
Text entryCountry(const Text& id);
Text entryRegion(const Text& id);
Text entryKeyword(const Text& id);

// --- Lesezeichen --------------------------------------------------------------
// Every bookmark row (read by position).
Text allBookmarks();
// The bookmark of an entry: its description, its note, its entry id (found
// only when the entry has a bookmark).
Text bookmarkDescription(const Text& id);
Text bookmarkNote(const Text& id);
Text bookmarkEntryId(const Text& id);
// Removes the entry's bookmark row.
Text deleteBookmark(const Text& id);
// Adds the entry's bookmark row; description and note with their quotes
// doubled.
Text insertBookmark(const Text& id, const Text& quotedDescription, const Text& quotedNote);

// --- Rebsorten ----------------------------------------------------------------
// The names of the varieties of one colour (schema::kGrapeRed or
// kGrapeWhite), in the varieties' order.
Text grapeNames(int colour);
// The description of the variety whose name starts with this name.
Text grapeDescription(const Text& quotedName);

} // namespace sql
