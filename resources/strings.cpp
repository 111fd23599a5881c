// resources/strings.cpp: the program's string table.
//
// The serving-temperature screen draws these texts on its parchment scroll:
// string 1 is the instruction shown when no temperature is chosen, strings 3
// to 15 list the wines for the temperature bands of the thermometer. There is
// no string 2. The texts keep their line breaks exactly as they were written:
// a line feed ends a line, and a carriage return right after a line feed
// belongs to that same line break, so "\n\r\n\r" and "\n\n" both give one
// empty line. The scroll's text drawing relies on that rule, not on either
// form alone. Temperatures are written "7'C", with an apostrophe standing for
// the degree sign, as the scroll shows them.
#include "resources/program_resources.h"
#include "platform/resources.h"

#include <algorithm>

namespace platform {
namespace {

// In ascending id order, German (Germany).
constexpr StringResource kStrings[] = {
    {1, u"Tippen Sie auf die\n\reinzelnen Bereiche des\n\rThermometers und Ihnen\n\rwerden die entsprechenden\n\rWeine "
        u"angezeigt.\n\rSie können auch einen\n\rWein aus der Liste\n\runterhalb auswählen."},
    {3, u"Kühlschranktemperatur\n7'C-10'C\nFino Sherry, Tokaji Aszù,\n Trockener Weißwein,\n Champagner\n3'C-7'C\nSüße "
        u"Weißweine,\n Schaumweine"},
    {4, u"8'C-11'C\n\rRosé, Lambrusco\n\r\n\r7'C-10'C\n\rFino Sherry, Tokaji Aszù,\n\r Trockener Weißwein,\n\r "
        u"Champagner"},
    {5, u"Ideale Kellertemperatur\n\r11'C-13'C\n\rLeichte Rotweine,\n\r z.B. "
        u"Beaujolais\n\r10'C-11'C\n\rSherry\n\r8'C-11'C\n\rRosé, Lambrusco"},
    {6, u"14'C-16'C\n\rChianti, Zinfandel,\n\r Côtes du Rhône\n\r14'C-15'C\n\rBester weißer Burgunder,\n\r Port, "
        u"Madeira\n\r13'C-14'C\n\rAlltagsrotweine"},
    {7, u"16'C-18'C\n\rBeste Rotweine\n\rbesonders Bordeaux\n\r16'C-17'C\n\rRoter Burgunder\n\r14'C-16'C\n\rChianti, "
        u"Zinfandel,\n\r Côtes du Rhône"},
    {8, u"16'C-18'C\nBeste Rotweine\nbesonders Bordeaux\n\n16'C-17'C\nRoter Burgunder"},
    {9, u"Zimmertemperatur\n\n16'C-18'C\nBeste Rotweine\nbesonders Bordeaux"},
    {10, u"14'C-16'C\n\rChianti, Zinfandel,\n\r Côtes du Rhône\n\r\n\r14'C-15'C\n\rBester weißer Burgunder,\n\r Port, "
         u"Madeira"},
    {11, u"13'C-14'C\n\rAlltagsrotweine\n\r\n\r11'C-13'C\n\rLeichte Rotweine,\n\r z.B. Beaujolais"},
    {12, u"11'C-13'C\n\rLeichte Rotweine,\n\r z.B. Beaujolais"},
    {13, u"10'C-11'C\nSherry\n8'C-11'C\nRosé, Lambrusco\n7'C-10'C\nFino Sherry, Tokaji Aszù,\n\r Trockener "
         u"Weißwein,\n\r Champagner"},
    {14, u"8'C-11'C\nRosé, Lambrusco\n\r\n\r7'C-10'C\nFino Sherry,\n Tokaji Aszù,\n Trockener Weißwein,\n Champagner"},
    {15, u"3'C-7'C\nSüße Weißweine,\n Schaumweine"},
};

constexpr bool inIdOrder()
{
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    }
    return true;
}
static_assert(inIdOrder(), "the string table must stay in ascending id order");

} // namespace

} // namespace platform

std::span<const platform::StringResource> resources::programStrings()
{
    return platform::kStrings;
}
