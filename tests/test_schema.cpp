// tests/test_schema.cpp: the year codes and quality codes of the catalogue
// schema, as the entry texts show them.
#include "data/schema.h"

#include "platform/types.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The shown list of a vintage text, built from the schema's helper the way
// the entry text lists a category: two digits per code, commas, no blanks.
std::string shownList(const platform::Text& codes)
{
    std::string list;
    for (const platform::Char code : codes) {
        const int digits = schema::shownYearDigits(code);
        if (digits < 0) {
            continue;
        }
        char two[3];
        std::snprintf(two, sizeof two, "%02d", digits);
        list += (list.empty() ? "" : ",") + std::string(two);
    }
    return list;
}

TEST(YearCodes, ShowTwoDigitsOfTheCodeAndNothingFrom255)
{
    EXPECT_EQ(shownList(platform::Text{98, 100, 105}), "98,00,05");
    EXPECT_EQ(shownList(platform::Text{0, 254, 255, 1000, 0xFFFF, 7}), "00,54,07");
    EXPECT_EQ(shownList(platform::Text{}), "");

    // The builder's codes: counted from 1900, the first and last storable
    // years at the ends of the shown range.
    EXPECT_EQ(schema::yearCode(1998), 98);
    EXPECT_EQ(schema::yearCode(2005), 105);
    EXPECT_EQ(schema::yearOfCode(schema::yearCode(2007)), 2007);
    EXPECT_EQ(schema::shownYearDigits(schema::yearCode(schema::kLastYear)), 54);
    EXPECT_EQ(schema::shownYearDigits(schema::yearCode(schema::kLastYear + 1)), -1);
    EXPECT_FALSE(schema::isStorableYear(1899));
    EXPECT_FALSE(schema::isStorableYear(2155));
}

TEST(QualityCodes, MarkedCodesShareTheirClassWithTheUnmarkedOnes)
{
    struct Case {
        int code;
        int cls;
        bool marked;
    } cases[] = {
        {0, 0, false}, {1, 1, false}, {2, 2, false}, {4, 4, false},  {5, 1, true},
        {6, 2, true},  {8, 4, true},  {9, 0, false}, {-1, 0, false}, {-4, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(schema::qualityClassOf(c.code), c.cls);
        EXPECT_EQ(schema::isQualityMarked(c.code), c.marked);
        EXPECT_EQ(schema::isQualityCode(c.code), c.code >= 0 && c.code <= 8);
    }
    // Qualitaet1 = 2 and Qualitaet2 = 6: from "überdurchschnittlich" to the
    // same class with the mark.
    EXPECT_EQ(platform::Text(schema::kQualityClassNames[schema::qualityClassOf(6)]), u"überdurchschnittlich");
}

} // namespace
