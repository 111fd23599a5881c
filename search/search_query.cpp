// search/search_query.cpp: the search query builder.
//
// The statement is assembled clause by clause, each appended as: the
// statement so far, a blank, the joiner, a blank, the clause. The joiner is
// empty before the first clause, "AND" after most clauses and "AND (" after
// the term clause, which closes the parenthesis opened right after WHERE
// itself; the tail adds the closing parenthesis in every other case. This
// keeps the parentheses balanced in every combination with at least one
// condition. The colour and taste groups begin with a line feed, which the
// engine reads as white space.
//
// Every text that stands in a literal has its single quotes doubled: the
// typed term (both its forms) and also the names and codes that come from
// the catalogue, so that a country or region with an apostrophe neither
// breaks the statement nor changes what it does.
#include "search/search_query.h"

#include "data/schema.h"
#include "data/statements.h"
#include "data/text_codec.h"
#include "platform/text.h"
#include "resources/ids.h"

#include <array>

using namespace platform;
using namespace ids::search_form;

namespace {

// Capacities of the builder's work texts, terminator included.
constexpr size_t kCountryLookupChars = 200; // read limit of the country's name
constexpr size_t kWorkTextChars = 150; // read limit of the term and the region name
constexpr size_t kLookupCopyChars = 200; // how much of the lookup goes into queryBuffer
constexpr size_t kStatementChars = 2000;

// The check boxes of a group: the box, the setting it gives and the
// column it tests. A group's boxes are tested in this order; the first
// chosen one gives its plain condition, every further one is joined with OR.
struct GroupBox {
    int box;
    bool SearchSettings::*chosen;
    const char16_t* column;
};
constexpr std::array<GroupBox, 4> kColourOrder = {{
    {kRedBox, &SearchSettings::red, schema::kEntryRed},
    {kWhiteBox, &SearchSettings::white, schema::kEntryWhite},
    {kRoseBox, &SearchSettings::rose, schema::kEntryRose},
    {kBrownBox, &SearchSettings::brown, schema::kEntryBrown},
}};
constexpr std::array<GroupBox, 4> kTasteOrder = {{
    {kDryBox, &SearchSettings::dry, schema::kEntryDry},
    {kMediumSweetBox, &SearchSettings::mediumSweet, schema::kEntryMediumSweet},
    {kSweetBox, &SearchSettings::sweet, schema::kEntrySweet},
    {kSparklingBox, &SearchSettings::sparkling, schema::kEntrySparkling},
}};

Text cut(const Text& text, size_t capacity)
{
    return text.substr(0, capacity - 1);
}

Text selectedText(Window* form, int comboId)
{
    Window* combo = dialogItem(form, comboId);
    return listItemText(combo, listCurrentSelection(combo));
}

// The group text of the chosen boxes: a line feed, then " (Column > 0)" for
// the first and " OR (Column > 0)" for each further one. Empty when none is
// chosen.
Text groupText(const SearchSettings& settings, const std::array<GroupBox, 4>& order)
{
    Text group = u"\n";
    int chosen = 0;
    for (const GroupBox& box : order) {
        if (!(settings.*box.chosen))
            continue;
        group += chosen == 0 ? u" (" : u" OR (";
        group += box.column;
        group += u" > 0)";
        ++chosen;
    }
    return chosen > 0 ? group : Text();
}

// The term as the clause uses it: at most 149 characters, and only up to a
// character that could not stand in a zero-terminated statement in either
// of its forms.
Text usableTerm(const Text& typed)
{
    const Text term = cut(typed, kWorkTextChars);
    const Text lower = lowerCase(term);
    size_t end = 0;
    while (end < lower.size() && lower[end] != 0 && scrambleChar(lower[end]) != 0)
        ++end;
    return term.substr(0, end);
}

Text termClause(const SearchSettings& settings, const Text& term)
{
    const Text plain = withDoubledQuotes(lowerCase(term));
    Text scrambled = lowerCase(term);
    scrambleText(scrambled);
    scrambled = withDoubledQuotes(scrambled);

    Text clause = u"((" + Text(schema::kEntryKeywordLower) + u" LIKE '*" + plain + u"*')";
    if (settings.fullText) {
        clause += u" OR ([" + Text(schema::kEntryTextLower) + u"] like '*" + scrambled + u"*')";
        clause += u" OR ([" + Text(schema::kEntryRegion) + u"] like '*" + plain + u"*')";
    }
    clause += u")) ";
    return clause;
}

Text qualityCondition(int qualityClass, bool outstanding)
{
    const Text lower = schema::kEntryQuality1;
    const Text upper = schema::kEntryQuality2;
    const Text marked = decimalText(qualityClass + schema::kQualityMarkOffset);
    if (outstanding)
        return u"((" + lower + u" <= " + marked + u") AND (" + upper + u" >= " + marked + u"))";
    const Text plain = decimalText(qualityClass);
    return u"( (((" + lower + u" = " + plain + u") OR (" + upper + u" = " + plain + u")) OR ((" + lower + u" = " +
           marked + u") OR (" + upper + u" = " + marked + u"))))";
}

// The statement that turns a country's name into its code: the name cut as
// the form reads it, its single quotes doubled.
Text countryLookupStatement(const Text& countryName)
{
    return sql::countryCodeForSearch(withDoubledQuotes(cut(countryName, kCountryLookupChars)));
}

} // namespace

bool namesChoice(const Text& text)
{
    return text.size() >= 3;
}

SearchSettings readSearchSettings(Window* form, int16_t qualityClass)
{
    SearchSettings s;
    if (!form)
        return s;
    auto checked = [form](int id) { return isChecked(dialogItem(form, id)); };
    s.country = selectedText(form, kCountryCombo);
    for (const auto* group : {&kColourOrder, &kTasteOrder})
        for (const GroupBox& box : *group)
            s.*box.chosen = checked(box.box);
    s.term = windowText(dialogItem(form, kTermField));
    s.fullText = checked(kFullTextBox);
    s.region = selectedText(form, kRegionCombo);
    s.qualityClass = qualityClass;
    s.outstanding = checked(kOutstandingBox);
    return s;
}

// The clauses follow in a fixed order: country, term, region, colour group,
// taste group, quality, each joined as the head of this file says. The term
// is cut to 149 characters, and also before a zero character or one whose
// scrambled form would be zero, which could not stand in the zero-terminated
// statement; it is lower-cased, one copy of it scrambled for Text_Klein.
// With nothing chosen the statement is
// "SELECT * FROM vinalis WHERE () ORDER by STICHWORT".
Text searchStatement(const SearchSettings& settings, const Text& countryCode)
{
    Text statement;
    Text joiner;
    auto append = [&](const Text& clause) { statement += u" " + joiner + u" " + clause; };

    // 1. Head and country.
    const Text head = u"SELECT * FROM " + Text(schema::kEntryTable) + u" WHERE (";
    if (!namesChoice(settings.country)) {
        statement = head;
    } else {
        statement = head + u"(" + schema::kEntryCountry + u" = '" + withDoubledQuotes(countryCode) + u"')";
        joiner = u"AND";
    }

    // 2., 3. The groups are made now and appended after the region.
    const Text colours = groupText(settings, kColourOrder);
    const Text tastes = groupText(settings, kTasteOrder);

    // 4. Term clause.
    const Text term = usableTerm(settings.term);
    if (!term.empty()) {
        append(termClause(settings, term));
        joiner = u"AND (";
    }

    // 5. Region condition.
    if (namesChoice(settings.region)) {
        append(u"(" + Text(schema::kEntryRegion) + u" LIKE '*" +
               withDoubledQuotes(cut(settings.region, kWorkTextChars)) + u"*')");
        joiner = u"AND";
    }

    // 6., 7. The groups, then the quality condition with two blanks before it.
    if (!colours.empty()) {
        append(u"(" + colours + u")");
        joiner = u"AND";
    }
    if (!tastes.empty()) {
        append(u"(" + tastes + u")");
        joiner = u"AND";
    }
    if (settings.qualityClass != 0) {
        append(u" (" + qualityCondition(settings.qualityClass, settings.outstanding) + u")");
        joiner = u"AND";
    }

    // 8. Tail.
    const Text order = u" ORDER by " + Text(schema::kEntryKeyword);
    statement += joiner == u"AND (" ? order : u")" + order;
    return statement;
}

bool buildSearchQuery(SearchForm& form)
{
    const SearchSettings settings = readSearchSettings(form.dialog, form.qualityClass);

    // The code's work text starts as a line feed, which stays the code when
    // the lookup finds no row (and then matches no entry).
    Text countryCode = u"\n";
    if (namesChoice(settings.country)) {
        std::array<Char, kCountryCodeChars> code{};
        code[0] = u'\n';
        if (putStatement(*catalogConnection, countryLookupStatement(settings.country), kLookupCopyChars) &&
            !fetchLookupValue(*catalogConnection, form.dialog, kCountryLookupFailedText, code.data(),
                              kCountryCodeChars)) {
            // Only a look-up stopped by the time limit ends the search here:
            // one that another program's lock or a damaged file kept from
            // running leaves the search to meet the same fault and tell it.
            if (lastCatalogCause() == DbCause::TooLarge)
                return false;
        }
        countryCode = code.data();
    }
    putStatement(*catalogConnection, searchStatement(settings, countryCode), kStatementChars);
    return true;
}
