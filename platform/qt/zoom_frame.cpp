// platform/qt/zoom_frame.cpp: the desktop window around the device screen,
// zoomed by a whole factor (see zoom_frame.h).
//
// The device window is embedded in a graphics scene and the view scales the
// scene. Scaling in the view, rather than with Qt's process-wide scale
// factor, is what lets the zoom change while the program runs: that factor
// is read once, when the application starts.
#include "platform/qt/zoom_frame.h"

#include "platform/qt/accessibility.h"
#include "platform/qt/device_window.h"
#include "platform/resources.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTouchEvent>

#include <cmath>

#include <algorithm>

namespace platform {

namespace {

const QColor kBezelColour(58, 62, 72);

// Room that the desktop's window decorations take, so that a zoom is only
// offered when the whole window fits.
constexpr int kDecorationAllowance = 48;

QSize outerSize(int zoom)
{
    return QSize(zoom * (kScreenWidth + 2 * ZoomFrame::kBezel), zoom * (kScreenHeight + 2 * ZoomFrame::kBezel));
}

} // namespace

ZoomFrame::ZoomFrame(DeviceWindow& device, int zoom) : device_(device)
{
    setWindowTitle(device.windowTitle());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    // Bitmaps stay sharp squares of pixels: no smoothing when scaled.
    setRenderHints(QPainter::RenderHints());
    setCacheMode(QGraphicsView::CacheNone);
    setFocusPolicy(Qt::StrongFocus);
    // The finger's touches come here first (viewportEvent).
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);

    auto* scene = new QGraphicsScene(this);
    scene->setSceneRect(-kBezel, -kBezel, kScreenWidth + 2 * kBezel, kScreenHeight + 2 * kBezel);
    scene->setBackgroundBrush(kBezelColour);
    // Everything in the scene is the device's (the screen and its open
    // drop-down lists): the handheld's light palette, whatever the theme.
    // The frame itself and its menu follow the desktop.
    scene->setPalette(devicePalette());
    setScene(scene);
    proxy_ = scene->addWidget(&device_);
    proxy_->setPos(0, 0);
    proxy_->setCacheMode(QGraphicsItem::NoCache);
    accessibility::describeFrame(this, &device_);

    menu_ = new QMenu(this);
    menu_->addSection(QStringLiteral("Vergrößerung"));
    zoomActions_ = new QActionGroup(this);
    zoomActions_->setExclusive(true);
    const QString labels[] = {QStringLiteral("Originalgröße (1×)"), QStringLiteral("Doppelt (2×)"),
                              QStringLiteral("Dreifach (3×)")};
    for (int factor = kMinimumZoom; factor <= kMaximumZoom; ++factor) {
        auto* action = new QAction(labels[factor - 1], zoomActions_);
        action->setCheckable(true);
        action->setData(factor);
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + factor)));
        action->setShortcutContext(Qt::WindowShortcut);
        // The shortcut takes the menu's check: a zoom whose window would not
        // fit the screen is not chosen (and the check mark stays on the zoom
        // in use).
        connect(action, &QAction::triggered, this,
                [this, factor] { setZoom(factor <= largestFittingZoom() ? factor : zoom_); });
        menu_->addAction(action);
        // The shortcuts work without the menu being open.
        addAction(action);
    }
    setZoom(zoom);
}

ZoomFrame::~ZoomFrame()
{
    // The device window is the caller's: the proxy must not delete it.
    proxy_->setWidget(nullptr);
}

void ZoomFrame::setZoom(int zoom)
{
    if (fullScreen_) {
        const QSize room = screen() ? screen()->geometry().size() : size();
        zoom_ = std::clamp(zoom, kMinimumZoom, fullScreenZoom(room));
        setTransform(QTransform::fromScale(zoom_, zoom_));
        for (QAction* action : zoomActions_->actions())
            action->setChecked(action->data().toInt() == zoom_);
        return;
    }
    zoom_ = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    setTransform(QTransform::fromScale(zoom_, zoom_));
    setFixedSize(outerSize(zoom_));
    for (QAction* action : zoomActions_->actions())
        action->setChecked(action->data().toInt() == zoom_);
}

int ZoomFrame::largestFittingZoom() const
{
    const QScreen* shown = screen();
    if (!shown)
        return kMinimumZoom;
    const QSize room = shown->availableGeometry().size() - QSize(0, kDecorationAllowance);
    for (int factor = kMaximumZoom; factor > kMinimumZoom; --factor) {
        const QSize size = outerSize(factor);
        if (size.width() <= room.width() && size.height() <= room.height())
            return factor;
    }
    return kMinimumZoom;
}

bool ZoomFrame::isPhoneScreen(QSize screen)
{
    return screen.height() > screen.width() && screen.width() <= 1080;
}

int ZoomFrame::fullScreenZoom(QSize screen)
{
    return std::max(kMinimumZoom, std::min(screen.width() / kScreenWidth, screen.height() / kScreenHeight));
}

void ZoomFrame::showFullScreenZoomed()
{
    fullScreen_ = true;
    scene()->setSceneRect(0, 0, kScreenWidth, kScreenHeight);
    scene()->setBackgroundBrush(Qt::black);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect room = screen() ? screen()->geometry() : geometry();
    setZoom(fullScreenZoom(room.size()));
    // Without a window manager to act on the full-screen state, the frame
    // takes the screen's size itself.
    setGeometry(room);
    showFullScreen();
}

bool ZoomFrame::offersZoomAt(const QPoint& viewportPoint) const
{
    if (fullScreen_)
        return false;
    const QPointF at = mapToScene(viewportPoint);
    const QRectF client(0, kTitleBarHeight, kClientWidth, kClientHeight);
    return !client.contains(at);
}

QMenu* ZoomFrame::zoomMenu()
{
    const int fitting = largestFittingZoom();
    for (QAction* action : zoomActions_->actions()) {
        const int factor = action->data().toInt();
        action->setChecked(factor == zoom_);
        action->setEnabled(factor <= fitting || factor == zoom_);
    }
    return menu_;
}

bool ZoomFrame::event(QEvent* event)
{
    // A drop-down list that closes takes the scene's focus with it (its list
    // is an item of the scene of its own): the keys go to the device screen
    // again, to the control that had the focus there, rather than nowhere.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && scene() &&
        !scene()->focusItem() && !QApplication::activePopupWidget())
        scene()->setFocusItem(proxy_, Qt::OtherFocusReason);
    // The scene would move the focus among its items; the device screen
    // has its own order of controls.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            device_.focusNextControl(forward);
            return true;
        }
    }
    return QGraphicsView::event(event);
}

namespace {

// How far a finger moves before its touch is a swipe, in device pixels.
constexpr qreal kSwipeThreshold = 6;

// The view that a finger at this point of the device screen swipes, if any:
// one marked so whose viewport (not its scroll bars) is under the finger.
QAbstractScrollArea* swipeableAt(QWidget* device, QPoint point)
{
    QWidget* below = nullptr; // the child of `at` on the way up from the point
    for (QWidget* at = device->childAt(point); at && at != device; below = at, at = at->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(at);
        if (area && below && below == area->viewport() && area->property(kSwipeScrolls).toBool())
            return area;
    }
    return nullptr;
}

// The view's rows are as high as its font (plus a pixel in a tree), and a
// view that scrolls by rows moves its bar by one for each of them.
int pixelsPerStep(QAbstractScrollArea* area)
{
    const auto* items = qobject_cast<QAbstractItemView*>(area);
    if (items && items->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
        return 1;
    if (items && items->model() && items->model()->rowCount() > 0) {
        const int row = items->sizeHintForRow(0);
        if (row > 0)
            return row;
    }
    return std::max(1, area->fontMetrics().height());
}

} // namespace

bool ZoomFrame::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        break;
    default:
        return QGraphicsView::viewportEvent(event);
    }
    auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->points().isEmpty())
        return QGraphicsView::viewportEvent(event);
    const QEventPoint& finger = touch->points().front();
    const QPointF at = mapToScene(finger.position().toPoint());
    if (event->type() == QEvent::TouchBegin) {
        swiped_ = QApplication::activePopupWidget() ? nullptr : swipeableAt(&device_, at.toPoint());
        if (!swiped_)
            return QGraphicsView::viewportEvent(event);
        swipeStart_ = at;
        swipeStartViewport_ = finger.position();
        swipeStartValue_ = swiped_->verticalScrollBar()->value();
        swiping_ = false;
        event->accept();
        return true;
    }
    if (!swiped_)
        return QGraphicsView::viewportEvent(event);
    const qreal dy = at.y() - swipeStart_.y();
    if (!swiping_ && std::abs(dy) >= kSwipeThreshold)
        swiping_ = true;
    if (swiping_ && event->type() != QEvent::TouchCancel)
        // The content follows the finger: up shows what lies below.
        swiped_->verticalScrollBar()->setValue(swipeStartValue_ - static_cast<int>(dy) / pixelsPerStep(swiped_));
    if (event->type() == QEvent::TouchEnd && !swiping_) {
        // A touch that did not move is a tap on the view, as the stylus's.
        const QPointF point = swipeStartViewport_;
        QMouseEvent press(QEvent::MouseButtonPress, point, viewport()->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, point, viewport()->mapToGlobal(point), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &press);
        QApplication::sendEvent(viewport(), &release);
    }
    if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
        swiped_ = nullptr;
    event->accept();
    return true;
}

void ZoomFrame::contextMenuEvent(QContextMenuEvent* event)
{
    if (!offersZoomAt(event->pos())) {
        QGraphicsView::contextMenuEvent(event);
        return;
    }
    zoomMenu()->popup(event->globalPos());
    event->accept();
}

void ZoomFrame::closeEvent(QCloseEvent* event)
{
    // Closing the frame is the user's close of the device: its dialogs end
    // one by one (QtHost), and the program ends when its main menu has.
    device_.close();
    event->accept();
}

void ZoomFrame::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    scene()->setFocusItem(proxy_);
    setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace platform
