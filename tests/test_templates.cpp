// tests/test_templates.cpp: the dialog templates, bitmaps and string table
// of the resources, checked against the device's screen.
//
// The screens are laid out in dialog units; these tests map every template to
// pixels the way the dialogs do and check that what the user must see lies on
// the 240 x 268 client area, that a dialog procedure can find each control by
// a unique id, and that the pictures the templates name have the sizes the
// screens were drawn for.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using platform::allTemplates;
using platform::bitmapInfo;
using platform::ControlClass;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::findTemplate;
using platform::kClientHeight;
using platform::kClientWidth;
using platform::Rect;
using platform::unitScaleFor;

std::string where(const DialogTemplate& t, const ControlTemplate& c)
{
    return "template " + std::to_string(t.id) + ", control " + std::to_string(c.id);
}

// The imprint's logo strip is wider than the screen by design: only its left
// part is shown. Every other control must lie wholly on the client area.
bool mayOverhangRight(const DialogTemplate& t, const ControlTemplate& c)
{
    return t.id == 132 && c.bitmap == 134;
}

TEST(Templates, EveryControlLiesOnTheClientArea)
{
    for (const DialogTemplate& t : allTemplates()) {
        const auto scale = unitScaleFor(t);
        for (const ControlTemplate& c : t.controls) {
            Rect r = scale.toPixels(c.rect);
            // A combo box's rectangle includes its drop-down list, which opens
            // over whatever lies below (or upwards near the bottom edge); only
            // its field of one text line must fit.
            if (c.controlClass == ControlClass::ComboBox)
                r.height = scale.toPixels(Rect{0, 0, 0, 12}).height;
            // A picture is shown at its own size from the control's corner.
            const auto picture = c.bitmap ? bitmapInfo(c.bitmap) : platform::BitmapInfo{};
            if (picture.width > 0) {
                r.width = picture.width;
                r.height = picture.height;
            }
            SCOPED_TRACE(where(t, c));
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.y + r.height, kClientHeight);
            if (!mayOverhangRight(t, c))
                EXPECT_LE(r.x + r.width, kClientWidth);
            else
                EXPECT_LT(r.x, kClientWidth);
        }
    }
}

TEST(Templates, ControlIdsAreUniqueWithinATemplate)
{
    for (const DialogTemplate& t : allTemplates()) {
        std::set<int> seen;
        for (const ControlTemplate& c : t.controls) {
            if (c.id == -1)
                continue;
            EXPECT_TRUE(seen.insert(c.id).second) << where(t, c) << " occurs twice";
        }
    }
}

TEST(Templates, FindTemplateKnowsEveryScreenAndNothingElse)
{
    int previous = 0;
    for (const DialogTemplate& t : allTemplates()) {
        EXPECT_GT(t.id, previous) << "templates out of id order";
        previous = t.id;
        EXPECT_EQ(findTemplate(t.id), &t);
    }
    for (int id : {102, 109, 126, 128, 129, 132, 136, 137})
        EXPECT_NE(findTemplate(id), nullptr) << "template " << id;
    for (int id : {0, -1, 101, 103, 127, 138, 1000})
        EXPECT_EQ(findTemplate(id), nullptr) << "template " << id;
}

// Each of the main menu's rows shows its own picture, drawn at 60 x 50 px.
TEST(Templates, MainMenuRowsShowTheirPicturesAtTheirSize)
{
    struct Row {
        int control;
        int bitmap;
        const char* label;
    };
    const Row rows[] = {
        {1005, 108, "Weine von A - Z"},
        {1051, 106, "Rebsorten"},
        {1052, 107, "Die richtige Temperatur"},
        {1053, 105, "Lesezeichen"},
    };
    const DialogTemplate* menu = findTemplate(102);
    ASSERT_NE(menu, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const ControlTemplate* found = nullptr;
        for (const ControlTemplate& c : menu->controls) {
            if (c.id == row.control)
                found = &c;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->bitmap, row.bitmap);
        EXPECT_TRUE(found->style & platform::SS_NOTIFY) << "a tap on the picture must open the row";
        const auto info = bitmapInfo(row.bitmap);
        EXPECT_EQ(info.width, 60);
        EXPECT_EQ(info.height, 50);
    }
    EXPECT_EQ(bitmapInfo(104).width, 0) << "a bitmap that does not exist has no size";
}

// The serving-temperature screen turns a tap's y into a band of 14 px from the
// thermometer's top edge; that works only while the thermometer is shown at
// 58 x 225 px from its control's corner, on the client area.
TEST(Templates, ThermometerIsShownAtItsDrawnSize)
{
    const DialogTemplate* screen = findTemplate(129);
    ASSERT_NE(screen, nullptr);
    const ControlTemplate* thermometer = nullptr;
    for (const ControlTemplate& c : screen->controls) {
        if (c.id == 1054)
            thermometer = &c;
    }
    ASSERT_NE(thermometer, nullptr);
    ASSERT_EQ(thermometer->bitmap, 131);
    const auto info = bitmapInfo(131);
    if (info.width == 0)
        GTEST_SKIP() << "the thermometer picture 131 is not among the resources yet";
    EXPECT_EQ(info.width, 58);
    EXPECT_EQ(info.height, 225);
    // The template's rectangle was made for the picture: it maps to within
    // a pixel of the picture's size.
    const Rect r = unitScaleFor(*screen).toPixels(thermometer->rect);
    EXPECT_NEAR(r.width, 58, 1);
    EXPECT_NEAR(r.height, 225, 1);
    EXPECT_LE(r.y + info.height, kClientHeight);
}

TEST(StringTable, HoldsTheScrollTextsAndNothingElse)
{
    platform::Text text;
    for (int id : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        EXPECT_TRUE(platform::loadString(id, text)) << "string " << id;
        EXPECT_FALSE(text.empty()) << "string " << id;
    }
    EXPECT_TRUE(platform::loadString(9, text));
    EXPECT_EQ(text.substr(0, 18), u"Zimmertemperatur\n\n");
    // A missing string leaves no stale text behind.
    for (int id : {0, 2, 16, -1}) {
        text = u"alt";
        EXPECT_FALSE(platform::loadString(id, text)) << "string " << id;
        EXPECT_TRUE(text.empty()) << "string " << id;
    }
}

} // namespace
