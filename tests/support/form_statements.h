// tests/support/form_statements.h: the search form's statement for a term
// under one of the settings that the index tests vary, as the query builder
// writes it.
#pragma once

#include "search/search_query.h"

#include <cstdint>

namespace testing_support {

// The settings a test varies besides the term.
struct FormSetting {
    bool fullText;
    bool countryAndRegion; // the country with code, and the first four characters of region
    bool colours; // "Rot" and "Trocken"
    int16_t quality;
    bool outstanding; // "bes.gut"
};

// The statement for term under setting. With countryAndRegion the country's
// code is code and the region the first four characters of region (a region
// of that country: the builder matches it with LIKE).
inline platform::Text formStatement(const FormSetting& setting, const platform::Text& term,
                                    const platform::Text& region, const platform::Text& code)
{
    SearchSettings s;
    s.term = term;
    s.fullText = setting.fullText;
    if (setting.countryAndRegion) {
        s.country = u"Land";
        s.region = region.substr(0, 4);
    }
    s.red = s.dry = setting.colours;
    s.qualityClass = setting.quality;
    s.outstanding = setting.outstanding;
    return searchStatement(s, setting.countryAndRegion ? code : platform::Text(u"\n"));
}

} // namespace testing_support
