// data/statements.cpp: the screens' statements, by table (data/statements.h).
#include "data/statements.h"

#include "data/schema.h"

#include <string>

namespace sql {

namespace {

using namespace schema;

// Whether two names are the same but for the case of ASCII letters, as
// the engine compares names.
constexpr bool sameName(const Char* a, const Char* b)
{
    // Adding 0x20 turns L (0x4C) into l (0x6C); characters outside A to Z, umlauts included, must
    // match exactly.
    const auto lower = [](Char c) { return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 0x20) : c; };
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (lower(*a) != lower(*b)) {
            return false;
        }
    }
    // The loop stops at the shorter name's end, so this is true only when both have ended: Land
    // against Landes compares 0 with e and fails.
    return *a == *b;
}

// Names as the statements spell them where the spelling is not the
// schema's own.
constexpr Char kRegionNameInCapitals[] = u"REGIO_LANG";
// One spelling serves both the region table and the entry table, so renaming either column stops
// the build here instead of failing in a query.
static_assert(sameName(kRegionNameInCapitals, kRegionName) && sameName(kRegionNameInCapitals, kEntryRegion));

Text name(const Char* text)
{
    return Text(text);
}

// "<select> from <table> where <column> = <value>", in the small letters
// of the look-ups.
Text lookUp(const Char* select, const Char* table, const Char* column, const Text& value)
{
    // The value is inserted as it stands: callers pass text through quoted() first, and numeric
    // IDs bare.
    return u"select " + name(select) + u" from " + name(table) + u" where " + name(column) + u" = " + value;
}

// Adds only the outer quotes. Quotes inside must already be doubled by the caller: d''Or becomes
// 'd''Or', whereas a single inner quote would end the literal early.
Text quoted(const Text& doubled)
{
    return u"'" + doubled + u"'";
}

} // namespace

Text countryNames()
{
    return u"SELECT " + name(kCountryName) + u" from " + name(kCountryTable) + u" ORDER by " + name(kCountryName);
}

Text countryCodeForForm(const Text& quotedName)
{
    return lookUp(kCountryCode, kCountryTable, kCountryName, quoted(quotedName));
}

Text countryCodeForSearch(const Text& quotedName)
{
    return u"SELECT " + name(kCountryCode) + u" FROM " + name(kCountryTable) + u" WHERE " + name(kCountryName) +
           u" = " + quoted(quotedName);
}

Text countryName(const Text& quotedCode)
{
    return lookUp(kCountryName, kCountryTable, kCountryCode, quoted(quotedCode));
}

Text allRegionNames()
{
    // The full list follows the region key ID_REGION, unlike regionNamesOf, which sorts by name.
    const Text region = name(kRegionTable);
    return u"SELECT " + region + u"." + kRegionNameInCapitals + u" FROM " + region + u" ORDER BY " + region + u"." +
           kRegionOrder;
}

Text regionNamesOf(const Text& quotedCode)
{
    // The sort clause can be appended because lookUp ends its statement right after the value.
    return lookUp(kRegionName, kRegionTable, kRegionCountry, quoted(quotedCode)) + u" order by " + kRegionName;
}

Text entryRow(const Text& id)
{
    // The star returns columns in table order, on which the positions in schema::entry rely. An
    // empty id would leave the comparison without a right-hand side.
    return u"select * from " + name(kEntryTable) + u" where " + kEntryId + u" = " + id;
}

Text entryCountry(const Text& id)
{
    return lookUp(kEntryCountry, kEntryTable, kEntryId, id);
}

Text entryRegion(const Text& id)
{
    return lookUp(kRegionNameInCapitals, kEntryTable, kEntryId, id);
}

Text entryKeyword(const Text& id)
{
    return lookUp(kEntryKeyword, kEntryTable, kEntryId, id);
}

Text allBookmarks()
{
    return u"SELECT * from " + name(kBookmarkTable);
}

Text bookmarkDescription(const Text& id)
{
    return lookUp(kBookmarkDescription, kBookmarkTable, kBookmarkEntryId, id);
}

Text bookmarkNote(const Text& id)
{
    return lookUp(kBookmarkNote, kBookmarkTable, kBookmarkEntryId, id);
}

Text bookmarkEntryId(const Text& id)
{
    // Selects the very value it filters on, so the answer lies in whether a row comes back at all.
    return lookUp(kBookmarkEntryId, kBookmarkTable, kBookmarkEntryId, id);
}

Text deleteBookmark(const Text& id)
{
    // Matches on the entry's ID, not the bookmark's own key Nr, so duplicate bookmarks of one
    // entry all go together.
    return u"DELETE FROM " + name(kBookmarkTable) + u" WHERE " + kBookmarkEntryId + u" = " + id;
}

Text insertBookmark(const Text& id, const Text& quotedDescription, const Text& quotedNote)
{
    return u"INSERT INTO " + name(kBookmarkTable) + u" (" + kBookmarkEntryId + u", " + kBookmarkDescription + u", " +
           kBookmarkNote + u") VALUES (" + quoted(id) + u", " + quoted(quotedDescription) + u", " + quoted(quotedNote) +
           u")";
}

Text grapeNames(int colour)
{
    // std::to_string yields narrow characters; the iterator pair widens them one by one, which is
    // sound for digits and a minus sign.
    const std::string digits = std::to_string(colour);
    return u"SELECT " + name(kGrapeName) + u" from " + kGrapeTable + u" WHERE " + kGrapeColour + u" = " +
           Text(digits.begin(), digits.end()) + u" ORDER BY " + kGrapeOrder;
}

Text grapeDescription(const Text& quotedName)
{
    // The name goes straight between the quotes instead of through quoted(), since the asterisk
    // must stand inside the literal: Riesling gives LIKE 'Riesling*'.
    return u"SELECT [" + name(kGrapeText) + u"] from " + kGrapeTable + u" WHERE [" + kGrapeName + u"] LIKE '" +
           quotedName + u"*' ";
}

} // namespace sql
