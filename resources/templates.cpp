// resources/templates.cpp: the dialog templates of every screen, as data.
//
// Each screen is a modal dialog made from one of these templates. A template
// lists its controls in the order in which the dialog creates them, with
// their ids, classes, texts or pictures, rectangles in dialog units and the
// styles that change how a control looks or behaves. Controls without an id
// carry -1. The dialog procedures of the screens rely on these ids and on the
// order; the platform maps the dialog units to pixels (platform/resources.h).
//
// Texts are German as the user sees them. Blank texts that a screen fills at
// run time are given as null; texts that are empty in the template itself
// are given as u"".
#include "resources/program_resources.h"
#include "platform/resources.h"
#include "resources/ids.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

using namespace ids;
using enum ControlClass;
using enum Initially;

// Styles shared by several templates.
constexpr uint32_t kFullScreenPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// A picture of the main menu's rows: taps open the row's screen.
constexpr uint32_t kRowPicture = SS_BITMAP | SS_NOTIFY | WS_BORDER | SS_SUNKEN;
// The description and note fields of a bookmark: one line that scrolls sideways.
constexpr uint32_t kLineEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER;
// The multi-line text views: a vertical scroll bar and a border; the user may type
// into them, but what is typed there is never kept.
constexpr uint32_t kTextView = ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER;

// Main menu "Vinalis - Weinführer" (template 102).
constexpr ControlTemplate kMainMenu[] = {
    {main_menu::kTitle, Static, u"VINALIS Weinführer", 0, {2, 1, 71, 8}, SS_LEFT, Shown},
    {main_menu::kSearchPicture, Static, nullptr, bitmap::kSearchRow, {2, 10, 21, 17}, kRowPicture, Shown},
    {main_menu::kSearchLabel, Static, u"Weine von A - Z", 0, {25, 14, 50, 8}, SS_LEFT | SS_NOTIFY, Shown},
    {main_menu::kSearchButton, Button, nullptr, 0, {0, 10, 75, 17}, BS_OWNERDRAW, Shown},
    {main_menu::kGrapesPicture, Static, nullptr, bitmap::kGrapesRow, {2, 27, 21, 18}, kRowPicture, Shown},
    {main_menu::kTemperaturePicture, Static, nullptr, bitmap::kTemperatureRow, {2, 44, 21, 18}, kRowPicture, Shown},
    {main_menu::kBookmarksPicture, Static, nullptr, bitmap::kBookmarksRow, {2, 61, 21, 18}, kRowPicture, Shown},
    {main_menu::kGrapesLabel, Static, u"Rebsorten", 0, {25, 30, 50, 8}, SS_LEFT | SS_NOTIFY, Shown},
    // A left-aligned static wraps its text, so this label takes two lines.
    {main_menu::kTemperatureLabel, Static, u"Die richtige Temperatur", 0, {25, 48, 33, 13}, SS_LEFT | SS_NOTIFY, Shown},
    {main_menu::kBookmarksLabel, Static, u"Lesezeichen", 0, {25, 64, 50, 8}, SS_LEFT | SS_NOTIFY, Shown},
    {main_menu::kGuideLink, Static, u"Ratgeber", 0, {4, 80, 17, 8}, SS_LEFT | SS_NOTIFY, Shown},
    {main_menu::kImprintLink, Static, u"Impressum", 0, {21, 80, 18, 8}, SS_LEFT | SS_NOTIFY, Shown},
    {main_menu::kHelpLink, Static, u"Hilfe", 0, {64, 80, 11, 8}, SS_LEFT | SS_NOTIFY, Shown},
    {main_menu::kGrapesButton, Button, nullptr, 0, {0, 27, 75, 17}, BS_OWNERDRAW, Shown},
    {main_menu::kTemperatureButton, Button, nullptr, 0, {0, 44, 75, 17}, BS_OWNERDRAW, Shown},
    {main_menu::kBookmarksButton, Button, nullptr, 0, {0, 61, 75, 17}, BS_OWNERDRAW, Shown},
};

// Result browser "Vinalis - Suchergebnis" (template 109).
constexpr ControlTemplate kResultBrowser[] = {
    {result_browser::kDescriptionEdit, Edit, u"", 0, {2, 67, 153, 12}, kLineEdit, Hidden},
    {result_browser::kNoteEdit, Edit, u"", 0, {2, 81, 153, 46}, kLineEdit, Hidden},
    {result_browser::kBookmarkBox, CheckBox, u"Lesezeichen setzen", 0, {10, 128, 91, 10}, BS_AUTOCHECKBOX, Hidden},
    {result_browser::kSaveButton, Button, u"Speichern", 0, {101, 128, 46, 11}, BS_PUSHBUTTON, Hidden},
    {result_browser::kTree,
     TreeView,
     u"Tree1",
     0,
     {2, 2, 153, 54},
     WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
     Shown},
    {result_browser::kInfoView, Edit, u"", 0, {2, 66, 153, 75}, kTextView, Shown},
    {result_browser::kVintageView, Edit, u"", 0, {2, 67, 153, 74}, kTextView, Shown},
    {result_browser::kTabs, TabControl, u"Tab1", 0, {2, 141, 153, 11}, TCS_BOTTOM | TCS_RAGGEDRIGHT, Shown},
    {result_browser::kHeading, Static, u"", 0, {2, 56, 153, 10}, SS_LEFT, Shown},
};

// Search form "Weine von A - Z" (template 126). The check boxes are 10 x 10
// units, which hides their own texts; the statics beside them carry the names.
constexpr ControlTemplate kSearchForm[] = {
    {search_form::kAnimation,
     Static,
     nullptr,
     bitmap::kFirstAnimationFrame,
     {27, 72, 107, 66},
     SS_BITMAP | WS_BORDER,
     Hidden},
    {search_form::kSearchButton, Button, u"Suche starten", 0, {4, 151, 58, 12}, BS_PUSHBUTTON, Shown},
    {search_form::kTitle, Static, u"Weine von A - Z", 0, {4, 0, 150, 12}, SS_CENTER, Shown},
    {search_form::kFullTextLabel, Static, u"Volltext:", 0, {2, 13, 46, 8}, SS_RIGHT, Hidden},
    {search_form::kFullTextBox, CheckBox, u"Volltextsuche aktivieren", 0, {57, 12, 96, 12}, BS_AUTOCHECKBOX, Shown},
    {search_form::kTermField, Edit, nullptr, 0, {57, 24, 97, 12}, kLineEdit, Shown},
    {search_form::kTermLabel, Static, u"Suchbegriff:", 0, {4, 28, 46, 8}, SS_RIGHT, Shown},
    {search_form::kCountryLabel, Static, u"Land:", 0, {4, 41, 46, 11}, SS_RIGHT, Shown},
    {search_form::kRegionLabel, Static, u"Region:", 0, {4, 54, 46, 9}, SS_RIGHT, Shown},
    {search_form::kCountryCombo, ComboBox, nullptr, 0, {57, 38, 97, 66}, CBS_DROPDOWNLIST | WS_VSCROLL, Shown},
    {search_form::kRegionCombo, ComboBox, nullptr, 0, {57, 52, 97, 80}, CBS_DROPDOWNLIST | WS_VSCROLL, Shown},
    {search_form::kRedBox, CheckBox, u"Rot", 0, {13, 71, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kRoseBox, CheckBox, u"Rosè", 0, {47, 71, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kWhiteBox, CheckBox, u"Weiß", 0, {79, 71, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kBrownBox, CheckBox, u"Braun", 0, {113, 71, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kDryBox, CheckBox, u"Trocken", 0, {29, 86, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kSweetBox, CheckBox, u"Süß", 0, {29, 102, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kMediumSweetBox, CheckBox, u"Lieblich", 0, {95, 86, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kSparklingBox, CheckBox, u"Schäumend", 0, {95, 102, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kQualityCaption, Static, u"Qualität:", 0, {5, 126, 33, 8}, SS_LEFT, Shown},
    {search_form::kRedLabel, Static, u"Rot", 0, {27, 71, 25, 8}, SS_LEFT, Shown},
    {search_form::kRoseLabel, Static, u"Rosè", 0, {59, 71, 25, 8}, SS_LEFT, Shown},
    {search_form::kWhiteLabel, Static, u"Weiß", 0, {93, 71, 25, 8}, SS_LEFT, Shown},
    {search_form::kBrownLabel, Static, u"Braun", 0, {127, 71, 20, 8}, SS_LEFT, Shown},
    {search_form::kDryLabel, Static, u"Trocken", 0, {43, 86, 38, 8}, SS_LEFT, Shown},
    {search_form::kMediumSweetLabel, Static, u"Lieblich", 0, {109, 86, 38, 8}, SS_LEFT, Shown},
    {search_form::kSweetLabel, Static, u"Süß", 0, {43, 102, 38, 8}, SS_LEFT, Shown},
    {search_form::kSparklingLabel, Static, u"Schäumend", 0, {109, 102, 38, 8}, SS_LEFT, Shown},
    {search_form::kOutstandingLabel, Static, u"bes.gut", 0, {127, 127, 25, 8}, SS_LEFT, Shown},
    // The quality slider: five positions, 0 "egal" to 4 "erstklassig (****)".
    {search_form::kQualitySlider, ScrollBar, nullptr, 0, {39, 124, 69, 8}, SBS_HORZ, Shown},
    {search_form::kOutstandingBox, CheckBox, nullptr, 0, {113, 127, 10, 10}, BS_AUTOCHECKBOX, Shown},
    {search_form::kQualityLabel, Static, u"kurz Beschreibung", 0, {10, 134, 98, 8}, SS_RIGHT, Shown},
    // The coloured panels of the colour, quality and taste groups, painted by
    // the form behind the controls that they frame.
    {search_form::kColourPanel, Button, nullptr, 0, {4, 67, 150, 17}, BS_OWNERDRAW, Shown},
    {search_form::kQualityPanel, Button, nullptr, 0, {4, 117, 150, 28}, BS_OWNERDRAW, Shown},
    {search_form::kTastePanel, Button, nullptr, 0, {4, 83, 150, 40}, BS_OWNERDRAW, Shown},
};

// Grape varieties "Rebsorten" (template 128).
constexpr ControlTemplate kGrapeVarieties[] = {
    {grape_screen::kRedCaption, Static, u"ROTWEIN:", 0, {4, 77, 71, 8}, SS_LEFT, Shown},
    {grape_screen::kWhiteCaption, Static, u"WEISSWEIN", 0, {81, 76, 74, 8}, SS_LEFT, Shown},
    {grape_screen::kRedList, ComboBox, nullptr, 0, {3, 87, 76, 78}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, Shown},
    {grape_screen::kWhiteList, ComboBox, nullptr, 0, {81, 87, 76, 78}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, Shown},
    {grape_screen::kDescriptionField, Edit, nullptr, 0, {2, 103, 155, 54}, kTextView, Shown},
    // The introduction: one row per printed line, which the user only scrolls.
    {grape_screen::kIntroductionList, ListBox, nullptr, 0, {2, 20, 155, 53}, LBS_NOSEL | WS_VSCROLL | WS_BORDER, Shown},
    {grape_screen::kTitle, Static, u"Rebsorten", 0, {0, 1, 157, 14}, SS_CENTER, Shown},
};

// Serving temperature "Die richtige Temperatur" (template 129). The text and
// the three scroll pictures stay hidden: the screen paints the scroll itself.
constexpr ControlTemplate kServingTemperature[] = {
    {temperature_screen::kScrollText, Static, u"", 0, {65, 47, 74, 76}, SS_LEFT, Hidden},
    {temperature_screen::kUpperRollPicture, Static, nullptr, bitmap::kUpperRoll, {49, 34, 107, 14}, SS_BITMAP, Hidden},
    {temperature_screen::kParchmentPicture, Static, nullptr, bitmap::kParchment, {49, 48, 107, 76}, SS_BITMAP, Hidden},
    {temperature_screen::kLowerRollPicture, Static, nullptr, bitmap::kLowerRoll, {49, 123, 107, 15}, SS_BITMAP, Hidden},
    // The thermometer: a tap on it picks the band under the stylus.
    {temperature_screen::kThermometer,
     Static,
     nullptr,
     bitmap::kThermometer,
     {6, 6, 39, 138},
     SS_BITMAP | SS_NOTIFY,
     Shown},
    {temperature_screen::kTitle, Static, u"Die richtige Temperatur", 0, {48, 0, 108, 25}, SS_CENTER, Shown},
    {temperature_screen::kWineList, ComboBox, nullptr, 0, {87, 137, 69, 45}, CBS_DROPDOWNLIST | WS_VSCROLL, Shown},
    {temperature_screen::kListCaption, Static, u"Nach\n\rWeinsorte:", 0, {51, 132, 40, 15}, SS_LEFT, Shown},
};

// Imprint "Impressum" (template 132). The logo strip is wider than the screen;
// its right part lies outside the dialog.
constexpr ControlTemplate kImprint[] = {
    {imprint::kTitle, Static, u"IMPRESSUM", 0, {0, 5, 157, 19}, SS_CENTER, Shown},
    {imprint::kCredits,
     ListBox,
     nullptr,
     0,
     {2, 25, 155, 91},
     WS_BORDER | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
     Shown},
    {kNoId, Static, nullptr, bitmap::kLogoStrip, {0, 132, 183, 32}, SS_BITMAP, Shown},
};

// Help menu "Vinalis - Hilfe" (template 136). On the screen the buttons stand
// from top to bottom in the order of the main menu's rows.
constexpr ControlTemplate kHelpMenu[] = {
    {help_menu::kBookmarksButton, Button, u"Hilfe zu \"Lesezeichen\"", 0, {20, 92, 114, 13}, BS_PUSHBUTTON, Shown},
    {help_menu::kTemperatureButton,
     Button,
     u"Hilfe zu \"Die richtige Temperatur\"",
     0,
     {20, 71, 114, 13},
     BS_PUSHBUTTON,
     Shown},
    {help_menu::kGrapesButton, Button, u"Hilfe zu Rebsorten", 0, {20, 49, 114, 13}, BS_PUSHBUTTON, Shown},
    {help_menu::kWinesButton, Button, u"Hilfe für Weine von A - Z", 0, {20, 28, 114, 13}, BS_PUSHBUTTON, Shown},
    {help_menu::kTitle, Static, u"Hilfe", 0, {3, 3, 147, 13}, SS_CENTER, Shown},
};

// Help page "Vinalis - Hilfe" (template 137), shared by the four help pages;
// each page sets its title and fills the rows when it opens.
constexpr ControlTemplate kHelpPage[] = {
    {help_page::kTitle, Static, nullptr, 0, {3, 6, 151, 13}, SS_CENTER, Shown},
    {help_page::kRows, ListBox, nullptr, 0, {3, 23, 154, 126}, WS_BORDER | WS_VSCROLL, Shown},
};

// Every template, in id order (allTemplates() promises that order).
constexpr DialogTemplate kTemplates[] = {
    {main_menu::kTemplate,
     u"Vinalis - Weinführer",
     u"Tahoma",
     16,
     {0, 0, 77, 91},
     WS_POPUP | WS_CAPTION | DS_MODALFRAME,
     kMainMenu},
    {result_browser::kTemplate,
     u"Vinalis - Suchergebnis",
     u"Tahoma",
     8,
     {0, 0, 157, 159},
     kFullScreenPopup,
     kResultBrowser},
    // The search form's and the grape screen's sizes are ours: large enough
    // for their controls, small enough to map without being scaled down.
    {search_form::kTemplate, u"Vinalis Weinsuche", u"Tahoma", 8, {0, 0, 157, 164}, WS_POPUP | WS_CAPTION, kSearchForm},
    {grape_screen::kTemplate, u"Rebsorten", u"Tahoma", 8, {0, 0, 157, 160}, WS_POPUP | WS_CAPTION, kGrapeVarieties},
    {temperature_screen::kTemplate,
     u"Die richtige Temperatur",
     u"Tahoma",
     8,
     {0, 0, 157, 157},
     kFullScreenPopup,
     kServingTemperature},
    {imprint::kTemplate, u"Impressum", u"Tahoma", 8, {0, 0, 157, 165}, kFullScreenPopup, kImprint},
    {help_menu::kTemplate, u"Vinalis - Hilfe", u"MS Sans Serif", 8, {3, 1, 155, 148}, kFullScreenPopup, kHelpMenu},
    {help_page::kTemplate, u"Vinalis - Hilfe", u"MS Sans Serif", 8, {3, 1, 160, 149}, kFullScreenPopup, kHelpPage},
};

constexpr bool inIdOrder()
{
    for (std::size_t i = 1; i < std::size(kTemplates); ++i) {
        if (kTemplates[i - 1].id >= kTemplates[i].id)
            return false;
    }
    return true;
}
static_assert(inIdOrder(), "the template table must stay in ascending id order");

} // namespace

} // namespace platform

std::span<const platform::DialogTemplate> resources::programTemplates()
{
    return platform::kTemplates;
}

std::span<const platform::ControlName> resources::programControlNames()
{
    // What the screens call these controls elsewhere: the bookmark's
    // description and note (the columns of the bookmark table, the help's
    // "eigene Notiz") and the temperature screen's thermometer (its text
    // "Tippen Sie auf die einzelnen Bereiche des Thermometers").
    static constexpr platform::ControlName kNames[] = {
        {ids::result_browser::kTemplate, ids::result_browser::kDescriptionEdit, u"Beschreibung"},
        {ids::result_browser::kTemplate, ids::result_browser::kNoteEdit, u"Notiz"},
        {ids::temperature_screen::kTemplate, ids::temperature_screen::kThermometer, u"Thermometer"},
    };
    return kNames;
}

platform::ProgramResources resources::programResources()
{
    return {programTemplates(), programStrings(), programControlNames()};
}
