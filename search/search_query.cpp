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

#include "app/modules.h"
#include "data/text_codec.h"
#include "platform/text.h"

#include <algorithm>
#include <array>

using namespace platform;

namespace {

// Control ids of the form's settings.
constexpr int kCountryCombo = 1013;
constexpr int kRegionCombo = 1014;
constexpr int kTermField = 1012;
constexpr int kFullTextBox = 1078;
constexpr int kOutstandingBox = 1022;

// Capacities of the builder's work texts, terminator included.
constexpr size_t kCountryNameChars = 200;
constexpr size_t kWorkTextChars = 150;     // read limit of the term and the region name
constexpr size_t kLookupCopyChars = 200;   // how much of the lookup goes into queryBuffer
constexpr int kCountryCodeChars = 150;     // fetchFirstValue's limit for the code
constexpr size_t kStatementChars = 2000;

// A group of check boxes, tested in this order; the first chosen one gives
// its plain condition, every further one is joined with OR.
struct GroupBox {
    bool SearchSettings::*chosen;
    const char16_t* column;
};
constexpr std::array<GroupBox, 4> kColourOrder = {{
    {&SearchSettings::red, u"Rot"},
    {&SearchSettings::white, u"Weiss"},
    {&SearchSettings::rose, u"Rose"},
    {&SearchSettings::brown, u"Braun"},
}};
constexpr std::array<GroupBox, 4> kTasteOrder = {{
    {&SearchSettings::dry, u"Trocken"},
    {&SearchSettings::mediumSweet, u"Lieblich"},
    {&SearchSettings::sweet, u"Suess"},
    {&SearchSettings::sparkling, u"Schaeumend"},
}};

Text withDoubledQuotes(Text text)
{
    doubleQuotes(text);
    return text;
}

Text cut(const Text& text, size_t capacity)
{
    return text.substr(0, capacity - 1);
}

Text number(int value)
{
    const std::string digits = std::to_string(value);
    return Text(digits.begin(), digits.end());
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

    Text clause = u"((Stichwort_Klein LIKE '*" + plain + u"*')";
    if (settings.fullText) {
        clause += u" OR ([Text_Klein] like '*" + scrambled + u"*')";
        clause += u" OR ([Regio_Lang] like '*" + plain + u"*')";
    }
    clause += u")) ";
    return clause;
}

Text qualityCondition(int qualityClass, bool outstanding)
{
    const Text marked = number(qualityClass + 4);
    if (outstanding)
        return u"((Qualitaet1 <= " + marked + u") AND (Qualitaet2 >= " + marked + u"))";
    const Text plain = number(qualityClass);
    return u"( (((Qualitaet1 = " + plain + u") OR (Qualitaet2 = " + plain + u")) OR ((Qualitaet1 = " + marked +
           u") OR (Qualitaet2 = " + marked + u"))))";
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
    s.red = checked(1015);
    s.rose = checked(1016);
    s.white = checked(1017);
    s.brown = checked(1018);
    s.dry = checked(1037);
    s.sweet = checked(1038);
    s.mediumSweet = checked(1039);
    s.sparkling = checked(1040);
    s.term = windowText(dialogItem(form, kTermField));
    s.fullText = checked(kFullTextBox);
    s.region = selectedText(form, kRegionCombo);
    s.qualityClass = qualityClass;
    s.outstanding = checked(kOutstandingBox);
    return s;
}

Text countryLookupStatement(const Text& countryName)
{
    return u"SELECT Land FROM Land WHERE Bezeichnung = '" + withDoubledQuotes(cut(countryName, kCountryNameChars)) +
           u"'";
}

Text searchStatement(const SearchSettings& settings, const Text& countryCode)
{
    Text statement;
    Text joiner;
    auto append = [&](const Text& clause) { statement += u" " + joiner + u" " + clause; };

    // 1. Head and country.
    if (!namesChoice(settings.country)) {
        statement = u"SELECT * FROM vinalis WHERE (";
    } else {
        statement = u"SELECT * FROM vinalis WHERE ((Land = '" + withDoubledQuotes(countryCode) + u"')";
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
        append(u"(Regio_Lang LIKE '*" + withDoubledQuotes(cut(settings.region, kWorkTextChars)) + u"*')");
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
    statement += joiner == u"AND (" ? u" ORDER by STICHWORT" : u") ORDER by STICHWORT";
    return statement;
}

bool putStatement(CatalogConnection& catalog, const Text& statement, size_t limit)
{
    if (!catalog.queryBuffer)
        return false;
    limit = std::min(limit, static_cast<size_t>(kQueryBufferChars));
    if (statement.size() + 1 > limit) {
        catalog.queryBuffer[0] = 0;
        return false;
    }
    std::copy(statement.begin(), statement.end(), catalog.queryBuffer);
    catalog.queryBuffer[statement.size()] = 0;
    return true;
}

void buildSearchQuery(SearchForm& form)
{
    const SearchSettings settings = readSearchSettings(form.dialog, form.qualityClass);

    // The code's work text starts as a line feed, which stays the code when
    // the lookup finds no row (and then matches no entry).
    Text countryCode = u"\n";
    if (namesChoice(settings.country)) {
        std::array<Char, kCountryCodeChars> code{};
        code[0] = u'\n';
        if (putStatement(*catalogConnection, countryLookupStatement(settings.country), kLookupCopyChars))
            fetchFirstValue(*catalogConnection, code.data(), kCountryCodeChars);
        countryCode = code.data();
    }
    putStatement(*catalogConnection, searchStatement(settings, countryCode), kStatementChars);
}
