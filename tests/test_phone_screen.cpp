// tests/test_phone_screen.cpp: the program on a phone, headless: the frame
// filling a phone's screen at the largest whole zoom without the bezel, and
// the finger on a touch screen acting as the stylus (taps, and the moves
// that the serving temperature's thermometer follows), and swiping lists and
// trees as on a phone, through Qt's touch events.
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt/device_window.h"
#include "platform/qt/zoom_frame.h"
#include "platform/resources.h"
#include "support/received_messages.h"
#include "support/window_steps.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPointingDevice>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace testing_support;

std::vector<Received> received;

intptr_t recordingProc(Window* dialog, Message message, WParam first, LParam second)
{
    return recordingDialog(received, kRecordCommands | kRecordMoves, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN,
                           dialog, message, first, second);
}

TEST(PhoneScreen, PortraitScreensUpToAPhonesWidthGetTheLargestWholeZoom)
{
    struct Case {
        QSize screen;
        bool phone;
        int zoom; // of the device screen alone, without the bezel
    };
    const Case cases[] = {
        {{720, 1440}, true, 3}, // a Linux phone
        {{1080, 2340}, true, 4}, // a larger phone: beyond the desktop's 3x
        {{360, 720}, true, 1}, // a phone's logical pixels at scale 2
        {{1366, 768}, false, 2}, // a laptop
        {{1920, 1080}, false, 3}, // a desktop screen
        {{1200, 1920}, false, 5}, // a tablet or a monitor turned upright
        {{200, 300}, true, 1}, // smaller than the device: still 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << " x " << c.screen.height());
        EXPECT_EQ(ZoomFrame::isPhoneScreen(c.screen), c.phone);
        EXPECT_EQ(ZoomFrame::fullScreenZoom(c.screen), c.zoom);
    }
}

// One touch screen for the whole process: Qt keeps a registered device to
// the end, and a static keeps it reachable there.
QPointingDevice* touchScreenDevice()
{
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

// The window in the frame full screen, and a touch screen.
class TouchScreen : public WindowTest {
protected:
    TouchScreen() : WindowTest(20), frame(window, 1), touch(touchScreenDevice())
    {
        received.clear();
        frame.showFullScreenZoomed();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
    }

    // The point of the frame's viewport that shows a point of the device screen.
    QPoint viewportPoint(QPoint device) const { return frame.mapFromScene(QPointF(device)); }

    void touchPress(QPoint device) { QTest::touchEvent(frame.viewport(), touch).press(0, viewportPoint(device)); }
    void touchMove(QPoint device) { QTest::touchEvent(frame.viewport(), touch).move(0, viewportPoint(device)); }
    void touchRelease(QPoint device) { QTest::touchEvent(frame.viewport(), touch).release(0, viewportPoint(device)); }

    // A finger swiping up a list or a tree, as on a phone: pressed, moved
    // up in small steps, lifted, one step each of the window's turns.
    std::vector<std::function<void()>> swipeUp(QPoint from, int distance)
    {
        std::vector<std::function<void()>> out;
        out.push_back([=, this] { touchPress(from); });
        for (int dy = 10; dy <= distance; dy += 10)
            out.push_back([=, this] { touchMove(from - QPoint(0, dy)); });
        out.push_back([=, this] { touchRelease(from - QPoint(0, distance)); });
        return out;
    }

    std::vector<Received> commands() const
    {
        std::vector<Received> out;
        for (const Received& r : received)
            if (r.message == WM_COMMAND)
                out.push_back(r);
        return out;
    }

    ZoomFrame frame;
    QPointingDevice* touch;
};

TEST_F(TouchScreen, FrameFillsTheScreenWithoutTheBezel)
{
    const QSize room = frame.screen()->geometry().size();
    EXPECT_TRUE(frame.fullScreenZoomed());
    EXPECT_EQ(frame.zoom(), ZoomFrame::fullScreenZoom(room));
    EXPECT_EQ(frame.size(), room);
    // The device lies in the middle of the screen, across and down.
    const QPoint corner = viewportPoint(QPoint(0, 0));
    EXPECT_EQ(corner.y(), (room.height() - frame.zoom() * kScreenHeight) / 2);
    EXPECT_EQ(corner.x(), (room.width() - frame.zoom() * kScreenWidth) / 2);
    // No zoom menu on a phone: the title bar belongs to the title.
    EXPECT_FALSE(frame.offersZoomAt(viewportPoint(QPoint(100, kTitleBarHeight / 2))));
    QTimer::singleShot(0, &window, [this] { host.closeRequested(); });
    dialogBox(102, nullptr, recordingProc, 0);
}

TEST_F(TouchScreen, TouchTapsAControlAndTheTitleBarsOk)
{
    steps({
        [&] {
            const QPoint label = screenPoint(dialogItem(topDialog(), 1007)->rect);
            touchPress(label);
            touchRelease(label);
        },
        [&] {
            touchPress(okButton());
            touchRelease(okButton());
        },
    });
    EXPECT_EQ(dialogBox(102, nullptr, recordingProc, 0), 7);
    const std::vector<Received> got = commands();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, 1007);
    EXPECT_EQ(got[0].code, STN_CLICKED);
    EXPECT_EQ(got[1].id, IDOK);
}

TEST_F(TouchScreen, FingerMovesOnTheThermometerAreStylusMoves)
{
    Rect thermometer;
    steps({
        [&] {
            thermometer = dialogItem(topDialog(), 1054)->rect;
            touchPress(QPoint(thermometer.x + 10, kTitleBarHeight + thermometer.y + 20));
        },
        [&] { touchMove(QPoint(thermometer.x + 10, kTitleBarHeight + thermometer.y + 60)); },
        [&] { touchMove(QPoint(thermometer.x + 12, kTitleBarHeight + thermometer.y + 100)); },
        [&] { touchRelease(QPoint(thermometer.x + 12, kTitleBarHeight + thermometer.y + 100)); },
        [&] { QTimer::singleShot(0, &window, [this] { host.closeRequested(); }); },
    });
    dialogBox(129, nullptr, recordingProc, 0);
    std::vector<int> ys;
    for (const Received& r : received)
        if (r.message == WM_MOUSEMOVE)
            ys.push_back(r.y);
    // In the thermometer's own coordinates, the press, each move and the
    // lift; then the lift over the thermometer is a tap.
    EXPECT_EQ(ys, (std::vector<int>{20, 60, 100, 100}));
    const std::vector<Received> got = commands();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 1054);
    EXPECT_EQ(got[0].code, STN_CLICKED);
}

TEST_F(TouchScreen, SwipeScrollsAListAndChoosesNothing)
{
    QListWidget* list = nullptr;
    Window* rows = nullptr;
    std::vector<std::function<void()>> script{[&] {
        rows = dialogItem(topDialog(), 1046);
        for (int i = 0; i < 60; ++i)
            listAddString(rows, u"Rebsorte " + fromUtf8(std::to_string(i)));
    }};
    script.push_back([&] {
        list = widgetAt<QListWidget>(&window, rows->rect);
        ASSERT_NE(list, nullptr);
        list->doItemsLayout();
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    });
    // Up from the list's last rows (template 128's grape list lies at
    // 3, 33, 233 x 86 in the client area).
    for (auto& step : swipeUp(QPoint(100, kTitleBarHeight + 33 + 70), 60))
        script.push_back(step);
    script.push_back([&] {
        EXPECT_GT(list->verticalScrollBar()->value(), 0);
        EXPECT_EQ(rows->selected, -1);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        QTimer::singleShot(0, &window, [this] { host.closeRequested(); });
    });
    steps(script);
    dialogBox(128, nullptr, recordingProc, 0);
    for (const Received& r : commands())
        EXPECT_NE(r.id, 1046) << "the swipe chose a row";
}

TEST_F(TouchScreen, SwipeScrollsTheTreeAndLeavesItsChoice)
{
    QTreeWidget* shown = nullptr;
    Window* tree = nullptr;
    TreeItem* chosen = nullptr;
    std::vector<std::function<void()>> script{[&] {
        tree = dialogItem(topDialog(), 1001);
        TreeItem* red = treeInsertItem(tree, nullptr, u"Rot", 0);
        for (int i = 0; i < 40; ++i) {
            TreeItem* wine = treeInsertItem(tree, red, u"Wein " + fromUtf8(std::to_string(i)), i);
            if (i == 1)
                chosen = wine;
        }
        treeExpand(red, Expand::Expand);
        treeSelectItem(tree, chosen);
    }};
    script.push_back([&] {
        shown = widgetAt<QTreeWidget>(&window, tree->rect);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->verticalScrollBar()->value(), 0);
    });
    // Up from the tree's last rows (template 109's tree lies at 3, 3,
    // 230 x 88 in the client area).
    for (auto& step : swipeUp(QPoint(100, kTitleBarHeight + 3 + 75), 60))
        script.push_back(step);
    script.push_back([&] {
        EXPECT_GT(shown->verticalScrollBar()->value(), 0);
        // The entry the dialog shows is the one highlighted, and the only one.
        EXPECT_EQ(treeSelection(tree), chosen);
        ASSERT_EQ(shown->selectedItems().size(), 1);
        EXPECT_EQ(shown->selectedItems().front(), shown->currentItem());
        EXPECT_EQ(shown->currentItem()->text(0), QStringLiteral("Wein 1"));
        QTimer::singleShot(0, &window, [this] { host.closeRequested(); });
    });
    steps(script);
    dialogBox(109, nullptr, recordingProc, 0);
}

} // namespace
