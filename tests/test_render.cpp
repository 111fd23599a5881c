// tests/test_render.cpp: pictures of the device screen drawn by the Qt
// presenter, headless: the title bar, pictures and owner-drawn buttons, and
// the input panel and a message box over the screen.
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/qt/render.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "support/screen_pixels.h"
#include "support/stub_host.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace testing_support;

bool isTitleBlue(Color c)
{
    return c.blue > c.red + 60 && c.blue > 120;
}

TEST(Render, ScreenShowsTitleBarPicturesAndOwnerDrawnButtons)
{
    StubHost host;
    HostScope scope(&host);
    bool checked = false;
    host.inLoop = [&](Dialog* dialog) {
        checked = true;
        const QImage screen = renderDeviceScreen();
        ASSERT_EQ(screen.width(), kScreenWidth);
        ASSERT_EQ(screen.height(), kScreenHeight);
        EXPECT_EQ(screen.format(), QImage::Format_RGB888);
        auto at = [&](int x, int y) { return colorOf(screen.pixel(x, y)); };

        // The title bar, with white ink of the title at its left and of the
        // OK button at its right.
        EXPECT_TRUE(isTitleBlue(at(2, 2))) << describe(at(2, 2));
        auto whiteIn = [&](int left, int right) {
            for (int y = 4; y < kTitleBarHeight - 4; ++y)
                for (int x = left; x < right; ++x)
                    if (at(x, y) == kWhite)
                        return true;
            return false;
        };
        EXPECT_TRUE(whiteIn(4, 60));
        EXPECT_TRUE(whiteIn(kScreenWidth - 36, kScreenWidth - 4));

        // The row picture 108 at its control's corner, pixel for pixel, in
        // its frame.
        const Rect picture = dialogItem(dialog, 1005)->rect;
        const QImage bitmap = bitmapImage(108);
        ASSERT_FALSE(bitmap.isNull());
        for (int y = 0; y < bitmap.height(); y += 3)
            for (int x = 0; x < bitmap.width(); x += 3)
                ASSERT_EQ(at(picture.x + x, kTitleBarHeight + picture.y + y), colorOf(bitmap.pixel(x, y)))
                    << "picture pixel " << x << ", " << y;
        EXPECT_EQ(at(picture.x - 1, kTitleBarHeight + picture.y - 1), (Color{128, 128, 128}));

        // The owner-drawn row button, painted green by the dialog procedure,
        // shows where the picture and the label do not cover it.
        const Rect button = dialogItem(dialog, 1006)->rect;
        EXPECT_EQ(at(button.x + button.width - 3, kTitleBarHeight + button.y + 2), kGreen);
        // The picture lies over the button.
        EXPECT_NE(at(picture.x + 5, kTitleBarHeight + picture.y + 5), kGreen);

        // The client area below the controls is the dialog's white, the
        // menu bar is not.
        EXPECT_EQ(at(120, kTitleBarHeight + kClientHeight - 3), kWhite);
        EXPECT_NE(at(5, kScreenHeight - 3), kWhite);
    };
    dialogBox(102, nullptr, paintedMenuProc, 0);
    EXPECT_TRUE(checked);
}

intptr_t plainProc(Window* dialog, Message message, WParam, LParam)
{
    if (message == WM_INITDIALOG)
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
    return 0;
}

// Rows of the screen in which some pixel is not white.
int inkedRows(const QImage& screen, int top, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (colorOf(screen.pixel(x, y)) != kWhite) {
                ++rows;
                break;
            }
    return rows;
}

TEST(Render, InputPanelAndMessageBoxLieOverTheScreen)
{
    StubHost host;
    HostScope scope(&host);
    host.inLoop = [&](Dialog*) {
        // The imprint's lower client area holds only its logo's band; the
        // panel covers the 80 rows above the menu bar.
        const int panelTop = kTitleBarHeight + kClientHeight - 80;
        state().panelShown = false;
        const QImage without = renderDeviceScreen();
        state().panelShown = true;
        const QImage with = renderDeviceScreen();
        EXPECT_EQ(inkedRows(with, panelTop, panelTop + 80), 80);
        EXPECT_NE(with.copy(0, panelTop, 240, 80), without.copy(0, panelTop, 240, 80));
        // Above the panel nothing changes.
        EXPECT_EQ(with.copy(0, 0, 240, panelTop), without.copy(0, 0, 240, panelTop));
        state().panelShown = false;

        const MessageBoxView box{u"FRAGE", u"Soll das Lesezeichen gelöscht werden?", MB_YESNO | MB_ICONQUESTION};
        const QImage boxed = renderDeviceScreen(&box);
        // The box's caption bar crosses the middle of the screen.
        int blueRows = 0;
        for (int y = 60; y < 260; ++y)
            if (isTitleBlue(colorOf(boxed.pixel(120, y))))
                ++blueRows;
        EXPECT_GE(blueRows, 15);
        EXPECT_EQ(boxed.copy(0, 0, 240, 26), without.copy(0, 0, 240, 26));
    };
    dialogBox(132, nullptr, plainProc, 0);
}

} // namespace
