// search/search_form.cpp: the wine search form "Weine von A - Z" (template 126).
//
// The form offers a search term with a full-text switch, a country and a
// region from the catalogue, four colour and four taste boxes on coloured
// panels, and a quality class on a five-position slider with "bes.gut".
// "Suche starten" starts the busy animation, builds the statement and opens
// the result browser over the form; the form keeps its settings for the
// next search. The input panel follows the focus: shown for the term field,
// hidden for every other control.
#include "search/search_form.h"

#include "data/catalog_connection.h"
#include "data/schema.h"
#include "data/shared_services.h"
#include "data/statements.h"
#include "data/text_codec.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "search/search_animation.h"
#include "search/search_query.h"

#include <array>

using namespace platform;
using namespace ids::search_form;

namespace {

constexpr int kHighestQualityClass = schema::kQualityClassCount;
constexpr std::array<const char16_t*, kHighestQualityClass + 1> kQualityLabels = {
    u"egal", u"einfach (*)", u"überdurchschnittlich (**)", u"bekannt (***)", u"erstklassig (****)",
};

// How much of a country's name the region list reads, and how much of its
// statements goes into queryBuffer (terminators included).
constexpr size_t kRegionCountryChars = 100;
constexpr size_t kStatementCopyChars = 200;

// The three groups: their panel, their colour and the controls painted on it.
struct Group {
    int panel;
    Color colour;
    std::array<int, 8> members; // unused places hold 0
};
constexpr std::array<Group, 3> kGroups = {{
    {kColourPanel,
     Color{216, 224, 224},
     {kRedBox, kRoseBox, kWhiteBox, kBrownBox, kRedLabel, kRoseLabel, kWhiteLabel, kBrownLabel}},
    {kTastePanel,
     Color{255, 224, 192},
     {kDryBox, kSweetBox, kMediumSweetBox, kSparklingBox, kDryLabel, kMediumSweetLabel, kSweetLabel, kSparklingLabel}},
    {kQualityPanel, Color{247, 251, 192}, {kQualityCaption, kQualityLabel, kOutstandingBox, kOutstandingLabel}},
}};

const Group* groupOfPanel(int id)
{
    for (const Group& group : kGroups)
        if (group.panel == id)
            return &group;
    return nullptr;
}

const Group* groupOfMember(int id)
{
    for (const Group& group : kGroups)
        for (int member : group.members)
            if (member != 0 && member == id)
                return &group;
    return nullptr;
}

void showQualityClass(Window* dialog, int position)
{
    scrollSetPosition(dialogItem(dialog, kQualitySlider), position);
    setWindowText(dialogItem(dialog, kQualityLabel), kQualityLabels[position]);
    searchForm->qualityClass = static_cast<int16_t>(position);
}

intptr_t onInitDialog(Window* dialog)
{
    initDialog(dialog, kScreenDialogFlags);
    searchForm->qualityClass = 0;

    searchForm->titleFont = createScreenFont(20, 700, u"Tahoma");
    setControlFonts(dialog, searchForm->titleFont, {kTitle});
    searchForm->labelFont = createScreenFont(13, 700, u"Tahoma");
    setControlFonts(dialog, searchForm->labelFont,
                    {kQualityCaption, kTermLabel, kCountryLabel, kRegionLabel, kFullTextLabel, kSearchButton});

    setInputPanelVisibility(false, true);

    Window* slider = dialogItem(dialog, kQualitySlider);
    scrollSetRange(slider, 0, kHighestQualityClass);
    scrollSetPosition(slider, 0);
    setWindowText(dialogItem(dialog, kQualityLabel), kQualityLabels[0]);

    Window* countries = dialogItem(dialog, kCountryCombo);
    listResetContent(countries);
    listAddString(countries, u" ");
    putStatement(*catalogConnection, sql::countryNames());
    fillListFromQuery(*catalogConnection, countries);

    refreshRegionList(true);
    return 0;
}

// "Suche starten": the animation runs while the statement is built and the
// result browser runs it; the browser stops it as soon as its list is
// filled, and the form stops it in any case once the browser has closed.
void runSearch(Window* dialog)
{
    startSearchAnimation();
    if (buildSearchQuery(*searchForm) && searchForm->resultScreen)
        dialogBox(ids::result_browser::kTemplate, dialog, searchForm->resultScreen, 0);
    stopSearchAnimation();
}

intptr_t onCommand(Window* dialog, int id, int code)
{
    if (id == IDOK) {
        endDialog(dialog, 1);
        return 0;
    }
    if (id == kSearchButton) {
        runSearch(dialog);
        return 0;
    }
    if (id == kCountryCombo && code == CBN_SELCHANGE) {
        Window* countries = dialogItem(dialog, kCountryCombo);
        const Text country = listItemText(countries, listCurrentSelection(countries));
        refreshRegionList(country.size() < 2);
    }
    // The input panel follows the control the user works with.
    setInputPanelVisibility(id == kTermField, true);
    return 0;
}

intptr_t onHorizontalScroll(Window* dialog, WParam first, LParam second)
{
    const auto* bar = reinterpret_cast<const Window*>(second);
    if (!bar || bar->id != kQualitySlider)
        return 0;
    const uint16_t code = lowWord(first);
    const int reported = static_cast<int16_t>(highWord(first));
    int position = reported;
    switch (code) {
    case SB_ENDSCROLL:
        return 0;
    case SB_LINERIGHT:
        position = reported + 1;
        break;
    case SB_LINELEFT:
        position = reported - 1;
        break;
    default:
        break;
    }
    if (position < 0 || position > kHighestQualityClass)
        return 0;
    showQualityClass(dialog, position);
    return 0;
}

intptr_t onDrawItem(const DrawItem* item)
{
    const Group* group = item ? groupOfPanel(item->id) : nullptr;
    if (!group)
        return 0;
    item->surface->rectangle(item->rect, Pen{Pen::Style::Solid, kBlack, 1}, Brush{Brush::Style::Solid, group->colour});
    return 1;
}

intptr_t onControlColour(StaticColors* colours, const Window* control)
{
    const Group* group = control ? groupOfMember(control->id) : nullptr;
    if (!group || !colours)
        return 0;
    colours->background = group->colour;
    colours->transparent = false;
    return 1;
}

intptr_t onDestroy()
{
    // No frame may be drawn into the form once it has gone.
    stopSearchAnimation();
    setInputPanelVisibility(false, true);
    releaseScreenFont(searchForm->titleFont);
    releaseScreenFont(searchForm->labelFont);
    searchForm->dialog = nullptr;
    return 0;
}

} // namespace

// The region list: with allRegions every region in the order of ID_REGION,
// else the regions of the chosen country in alphabetical order (none when the
// country has no row in Land). The country's name, as the list reads it, and
// its code from the catalogue reach the statements with their single quotes
// doubled. The combo shows no selection afterwards.
void refreshRegionList(bool allRegions)
{
    Window* dialog = searchForm->dialog;
    if (!dialog)
        return;
    Window* countries = dialogItem(dialog, kCountryCombo);
    const Text country = listItemText(countries, listCurrentSelection(countries)).substr(0, kRegionCountryChars - 1);

    if (allRegions) {
        putStatement(*catalogConnection, sql::allRegionNames());
    } else {
        std::array<Char, kCountryCodeChars> code{};
        if (putStatement(*catalogConnection, sql::countryCodeForForm(withDoubledQuotes(country)), kStatementCopyChars))
            fetchLookupValue(*catalogConnection, dialog, kCountryLookupFailedText, code.data(), kCountryCodeChars);
        putStatement(*catalogConnection, sql::regionNamesOf(withDoubledQuotes(code.data())), kStatementCopyChars);
    }

    Window* regions = dialogItem(dialog, kRegionCombo);
    listResetContent(regions);
    listAddString(regions, u" ");
    fillListFromQuery(*catalogConnection, regions);
}

intptr_t searchFormDialogProc(Window* dialog, Message message, WParam first, LParam second)
{
    searchForm->dialog = dialog;
    if (reassertOnScreenChange(message))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        return onCommand(dialog, lowWord(first), highWord(first));
    case WM_HSCROLL:
        return onHorizontalScroll(dialog, first, second);
    case WM_DRAWITEM:
        return onDrawItem(reinterpret_cast<const DrawItem*>(second));
    case WM_CTLCOLORSTATIC:
        return onControlColour(reinterpret_cast<StaticColors*>(first), reinterpret_cast<const Window*>(second));
    case WM_DESTROY:
        return onDestroy();
    default:
        return 0;
    }
}
