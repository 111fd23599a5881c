// platform/qt/zoom_frame.h: the desktop window around the device screen.
//
// The device screen is 240 x 320 pixels, small on a desktop. The frame
// shows the device window (DeviceWindow) zoomed by a whole factor, 1, 2 or
// 3, inside a narrow dark bezel, and can change the zoom while the program
// runs: the context menu (right mouse button) on the bezel, the title bar or
// the menu bar offers "Vergrößerung" 1x, 2x and 3x, and Strg+1, Strg+2 and
// Strg+3 choose them from the keyboard. Inside the client area the right
// button belongs to the screen's controls (an edit's own menu), as the
// stylus has no right button. A whole factor keeps every bitmap pixel a
// square of screen pixels; text is drawn at the zoomed size, not scaled.
//
// The device window lives in the frame's scene; the frame only scales and
// routes: Tab and Shift+Tab move the device's keyboard focus
// (DeviceWindow::focusNextControl), closing the frame closes the device
// window as the user's close, and every other input reaches the device's
// controls as it would without the frame.
#pragma once

#include <QGraphicsView>

class QAbstractScrollArea;
class QActionGroup;
class QGraphicsProxyWidget;
class QMenu;

namespace platform {

class DeviceWindow;

class ZoomFrame : public QGraphicsView {
public:
    // The bezel's width on each side, in device pixels (zoomed with the screen).
    static constexpr int kBezel = 8;
    static constexpr int kMinimumZoom = 1;
    static constexpr int kMaximumZoom = 3;

    // Shows device inside the frame at zoom (clamped to 1 to 3). The device
    // window must outlive the frame; the frame gives it back when it goes.
    ZoomFrame(DeviceWindow& device, int zoom);
    ~ZoomFrame() override;
    ZoomFrame(const ZoomFrame&) = delete;
    ZoomFrame& operator=(const ZoomFrame&) = delete;

    int zoom() const { return zoom_; }
    // Zooms the screen and sizes the frame to it; a factor outside 1 to 3 is
    // clamped. The device's state is untouched.
    void setZoom(int zoom);
    // The largest zoom whose frame fits the available area of the frame's
    // screen (1 when even that does not fit).
    int largestFittingZoom() const;

    // A phone's screen, on which the program fills the screen: portrait, and
    // no wider than 1080 pixels (the Linux phones' 720 x 1440 and the like).
    static bool isPhoneScreen(QSize screen);
    // The largest zoom at which the device screen alone, without the bezel,
    // fits a screen of that size (at least 1; it may exceed 3).
    static int fullScreenZoom(QSize screen);
    // Shows the frame full screen, as on a phone: the device screen at the
    // largest zoom that fits its screen, without the bezel, in the middle
    // of the screen, black around it. The context menu offers no
    // zoom there; Strg+1 to Strg+3 still make the screen smaller.
    void showFullScreenZoomed();
    bool fullScreenZoomed() const { return fullScreen_; }

    // Whether the context menu at this point of the viewport offers the
    // zoom: anywhere outside the device's client area.
    bool offersZoomAt(const QPoint& viewportPoint) const;
    // The zoom menu as the context menu shows it: one checkable entry per
    // factor, the current one checked, those that do not fit disabled.
    QMenu* zoomMenu();

protected:
    bool event(QEvent* event) override;
    // A finger on a list, a tree or a text view of the screen swipes it, as
    // on a phone; a touch that does not move is a tap there, and a touch
    // anywhere else is the stylus, as Qt makes it one.
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    DeviceWindow& device_;
    QGraphicsProxyWidget* proxy_ = nullptr;
    QMenu* menu_ = nullptr;
    QActionGroup* zoomActions_ = nullptr;
    int zoom_ = 1;
    bool fullScreen_ = false;
    // The swipe under way: the view it scrolls, where the finger came down
    // (in device pixels), the view's position then, and whether the finger
    // has moved far enough to be a swipe rather than a tap.
    QAbstractScrollArea* swiped_ = nullptr;
    QPointF swipeStart_;
    QPointF swipeStartViewport_;
    int swipeStartValue_ = 0;
    bool swiping_ = false;
};

} // namespace platform
