// search/search_query.h: the search query builder, which turns the search
// form's settings into the one statement over the entry table that the
// result browser runs.
#pragma once

#include "data/catalog_connection.h"
#include "search/search_form.h"

#include <cstddef>

// The settings of the search form that the statement is made from, as read
// from its controls at the moment of the search.
struct SearchSettings {
    platform::Text country;     // text of the selected entry of 1013; empty when none is selected
    bool red = false;           // 1015 "Rot"
    bool rose = false;          // 1016 "Rosè"
    bool white = false;         // 1017 "Weiß"
    bool brown = false;         // 1018 "Braun"
    bool dry = false;           // 1037 "Trocken"
    bool sweet = false;         // 1038 "Süß"
    bool mediumSweet = false;   // 1039 "Lieblich"
    bool sparkling = false;     // 1040 "Schäumend"
    platform::Text term;        // text of the term field 1012
    bool fullText = false;      // 1078 "Volltextsuche aktivieren"
    platform::Text region;      // text of the selected entry of 1014; empty when none is selected
    int16_t qualityClass = 0;   // SearchForm.qualityClass: 0 "egal", 1-4 the classes
    bool outstanding = false;   // 1022 "bes.gut"
};

// Reads the settings from the controls of an open search form; a null form
// gives the settings of a clean form (nothing chosen).
SearchSettings readSearchSettings(platform::Window* form, int16_t qualityClass);

// Whether a setting's text names a country or region: the blank first entry
// of each combo and every other text of fewer than 3 characters does not.
bool namesChoice(const platform::Text& text);

// The statement that turns a country's name into its code. The name is cut
// to 199 characters, as the form reads it, and its single quotes are doubled.
platform::Text countryLookupStatement(const platform::Text& countryName);

// The search statement for settings, with countryCode the code that the
// country lookup gave (a single line feed when it found no row, which then
// matches no entry; unused without a country). The clauses follow in the
// fixed order: country, term, region, colour group, taste group, quality,
// each joined by "AND" (after the term by "AND (", since the term clause
// closes the parenthesis opened after WHERE); colours and tastes are tested
// in the order Rot, Weiss, Rose, Braun and Trocken, Lieblich, Suess,
// Schaeumend and joined by OR. The term is cut to 149 characters, and also
// before a zero character or one whose scrambled form would be zero, which
// could not stand in the zero-terminated statement; it is lower-cased, one
// copy of it scrambled for Text_Klein. Every text in a literal, typed or
// from the catalogue, has its single quotes doubled, so no setting can end a
// literal or change a clause. With nothing chosen the statement is
// "SELECT * FROM vinalis WHERE () ORDER by STICHWORT", which the engine
// refuses (the result browser reports no hits).
platform::Text searchStatement(const SearchSettings& settings, const platform::Text& countryCode);

// Writes statement into the catalogue's queryBuffer when it fits in limit
// characters (terminator included; at most the buffer's size) and returns
// true. A longer statement is not cut, which could split a doubled quote and
// open or close a literal elsewhere: the buffer is emptied instead, which
// every query operation refuses, and the result is false. Nothing is written
// when there is no queryBuffer.
bool putStatement(CatalogConnection& catalog, const platform::Text& statement, size_t limit);

// Builds the search statement from the settings of the open form and leaves
// it in catalogConnection's queryBuffer, replacing what was there. With a
// country chosen it first looks the country's code up through queryBuffer
// and fetchFirstValue (at most 150 characters). Reports nothing: a statement
// that the engine refuses or that finds nothing is the result browser's
// "no hits". Runs on the user-interface thread.
void buildSearchQuery(SearchForm& form);
