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
    platform::Text country; // text of the selected entry of 1013; empty when none is selected
    bool red = false; // 1015 "Rot"
    bool rose = false; // 1016 "Rosè"
    bool white = false; // 1017 "Weiß"
    bool brown = false; // 1018 "Braun"
    bool dry = false; // 1037 "Trocken"
    bool sweet = false; // 1038 "Süß"
    bool mediumSweet = false; // 1039 "Lieblich"
    bool sparkling = false; // 1040 "Schäumend"
    platform::Text term; // text of the term field 1012
    bool fullText = false; // 1078 "Volltextsuche aktivieren"
    platform::Text region; // text of the selected entry of 1014; empty when none is selected
    int16_t qualityClass = 0; // SearchForm.qualityClass: 0 "egal", 1-4 the classes
    bool outstanding = false; // 1022 "bes.gut"
};

// How much of a country's code a lookup in Land reads, terminator included.
inline constexpr int kCountryCodeChars = 150;

// Reads the settings from the controls of an open search form; a null form
// gives the settings of a clean form (nothing chosen).
SearchSettings readSearchSettings(platform::Window* form, int16_t qualityClass);

// Whether a setting's text names a country or region: the blank first entry
// of each combo and every other text of fewer than 3 characters does not.
bool namesChoice(const platform::Text& text);

// The search statement for settings, with countryCode the code that the
// country lookup gave (a single line feed when it found no row, which then
// matches no entry; unused without a country). Every text in a literal,
// typed or from the catalogue, has its single quotes doubled, so no setting
// can end a literal or change a clause. With nothing chosen the statement
// is one that the engine refuses (the result browser reports no hits).
platform::Text searchStatement(const SearchSettings& settings, const platform::Text& countryCode);

// Builds the search statement from the settings of the open form and leaves
// it in queryBuffer, replacing what was there (with a country chosen, after
// looking its code up). A statement that the engine refuses or that finds
// nothing is the result browser's "no hits". False only when the country's
// look-up was stopped by the time limit: its "FEHLER" box has said so, and
// there is no search to run (without the code it would find nothing and be
// told as a search without hits).
bool buildSearchQuery(SearchForm& form);

// What the box of a stopped country look-up says first.
inline constexpr char16_t kCountryLookupFailedText[] = u"Das Land konnte nicht nachgeschlagen werden";
