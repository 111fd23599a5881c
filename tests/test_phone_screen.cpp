// tests/test_phone_screen.cpp: the program on a phone, headless: the frame
// filling a phone's screen at the largest whole zoom without the bezel, and
// the finger on a touch screen acting as the stylus (taps, and the moves
// that the serving temperature's thermometer follows), through Qt's touch
// events.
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
#include <QTest>

#include <gtest/gtest.h>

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
    // The device's top left pixel is the viewport's top row, centred across.
    const QPoint corner = viewportPoint(QPoint(0, 0));
    EXPECT_EQ(corner.y(), 0);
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

} // namespace
