// resources/ids.h: the ids of every template, control and picture, one
// namespace per template.
//
// This is the one place where these numbers are written down: the templates
// (resources/templates.cpp) and the screens name them from here. A new
// control gets its id here and its line in the template; nothing else needs
// a number. Controls of different templates may share a number, never a
// name within one namespace.
#pragma once

namespace ids {

// A control that no screen addresses (a picture, a caption).
inline constexpr int kNoId = -1;

// The pictures, each found at ":/bitmaps/<id>.png".
namespace bitmap {
inline constexpr int kBookmarksRow = 105;
inline constexpr int kGrapesRow = 106;
inline constexpr int kTemperatureRow = 107;
inline constexpr int kSearchRow = 108;
inline constexpr int kThermometer = 131;
inline constexpr int kLogoStrip = 134;
inline constexpr int kLowerRoll = 144;
inline constexpr int kUpperRoll = 145;
inline constexpr int kParchment = 146;
inline constexpr int kFirstAnimationFrame = 148; // frames 148 to 153
} // namespace bitmap

// The main menu.
namespace main_menu {
inline constexpr int kTemplate = 102;
inline constexpr int kTitle = 1000;
inline constexpr int kSearchPicture = 1005;
inline constexpr int kSearchButton = 1006;
inline constexpr int kSearchLabel = 1007;
inline constexpr int kGrapesLabel = 1008;
inline constexpr int kTemperatureLabel = 1009;
inline constexpr int kBookmarksLabel = 1010;
inline constexpr int kImprintLink = 1023;
inline constexpr int kHelpLink = 1025;
inline constexpr int kGuideLink = 1026;
inline constexpr int kGrapesButton = 1048;
inline constexpr int kTemperatureButton = 1049;
inline constexpr int kBookmarksButton = 1050;
inline constexpr int kGrapesPicture = 1051;
inline constexpr int kTemperaturePicture = 1052;
inline constexpr int kBookmarksPicture = 1053;
} // namespace main_menu

// The result browser.
namespace result_browser {
inline constexpr int kTemplate = 109;
inline constexpr int kTree = 1001; // hits or bookmarks
inline constexpr int kTabs = 1002; // the three pages
inline constexpr int kInfoView = 1034; // the info text
inline constexpr int kVintageView = 1035; // the vintage text
inline constexpr int kHeading = 1045; // "country: region"
inline constexpr int kDescriptionEdit = 1064; // the bookmark's description
inline constexpr int kNoteEdit = 1065; // the bookmark's note
inline constexpr int kSaveButton = 1066; // "Speichern"
inline constexpr int kBookmarkBox = 1067; // "Lesezeichen setzen" / "Lesezeichen löschen"
} // namespace result_browser

// The search form.
namespace search_form {
inline constexpr int kTemplate = 126;
inline constexpr int kTitle = 1000;
inline constexpr int kColourPanel = 1006;
inline constexpr int kTermLabel = 1007;
inline constexpr int kCountryLabel = 1008;
inline constexpr int kRegionLabel = 1009;
inline constexpr int kFullTextLabel = 1010;
inline constexpr int kSearchButton = 1011;
inline constexpr int kTermField = 1012;
inline constexpr int kCountryCombo = 1013;
inline constexpr int kRegionCombo = 1014;
inline constexpr int kRedBox = 1015;
inline constexpr int kRoseBox = 1016;
inline constexpr int kWhiteBox = 1017;
inline constexpr int kBrownBox = 1018;
inline constexpr int kQualityCaption = 1019;
inline constexpr int kQualitySlider = 1021;
inline constexpr int kOutstandingBox = 1022;
inline constexpr int kQualityPanel = 1026;
inline constexpr int kQualityLabel = 1027;
inline constexpr int kOutstandingLabel = 1028;
inline constexpr int kRedLabel = 1029;
inline constexpr int kRoseLabel = 1030;
inline constexpr int kWhiteLabel = 1031;
inline constexpr int kBrownLabel = 1032;
inline constexpr int kTastePanel = 1036;
inline constexpr int kDryBox = 1037;
inline constexpr int kSweetBox = 1038;
inline constexpr int kMediumSweetBox = 1039;
inline constexpr int kSparklingBox = 1040;
inline constexpr int kDryLabel = 1041;
inline constexpr int kMediumSweetLabel = 1042;
inline constexpr int kSweetLabel = 1043;
inline constexpr int kSparklingLabel = 1044;
inline constexpr int kAnimation = 1075; // the busy animation's picture
inline constexpr int kFullTextBox = 1078;
} // namespace search_form

// The grape varieties.
namespace grape_screen {
inline constexpr int kTemplate = 128;
inline constexpr int kRedCaption = 1007;
inline constexpr int kWhiteCaption = 1008;
inline constexpr int kRedList = 1013;
inline constexpr int kWhiteList = 1014;
inline constexpr int kIntroductionList = 1046;
inline constexpr int kDescriptionField = 1047;
inline constexpr int kTitle = 1080;
} // namespace grape_screen

// The serving temperature.
namespace temperature_screen {
inline constexpr int kTemplate = 129;
inline constexpr int kWineList = 1005;
inline constexpr int kThermometer = 1054;
inline constexpr int kTitle = 1055;
inline constexpr int kScrollText = 1056;
inline constexpr int kUpperRollPicture = 1072;
inline constexpr int kParchmentPicture = 1073;
inline constexpr int kLowerRollPicture = 1074;
inline constexpr int kListCaption = 1080;
} // namespace temperature_screen

// The imprint.
namespace imprint {
inline constexpr int kTemplate = 132;
inline constexpr int kCredits = 1046;
inline constexpr int kTitle = 1057;
} // namespace imprint

// The help menu.
namespace help_menu {
inline constexpr int kTemplate = 136;
inline constexpr int kBookmarksButton = 1006;
inline constexpr int kTemperatureButton = 1026;
inline constexpr int kGrapesButton = 1036;
inline constexpr int kWinesButton = 1048;
inline constexpr int kTitle = 1058;
} // namespace help_menu

// The help page that the four help pages share.
namespace help_page {
inline constexpr int kTemplate = 137;
inline constexpr int kRows = 1046;
inline constexpr int kTitle = 1057;
} // namespace help_page

} // namespace ids
