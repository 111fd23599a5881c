// platform/qt/device_window.cpp: the device screen as a Qt window.
//
// The screen is built from the platform's model of the top dialog: one real
// Qt widget per control, placed at the control's pixel rectangle over the
// dialog's surface (control_views.cpp makes and refreshes each kind).
// Widgets are stacked like the handheld stacks a dialog's controls, the
// first of the template on top, so that a row's picture and label lie over
// the owner-drawn button behind them.
//
// What the user does in a widget is not delivered from inside the widget's
// own event handling: it is queued and delivered from the event loop, where
// a dialog procedure may safely open a nested modal dialog that rebuilds the
// screen. A queued input names its control by the build it came from, so
// that an input meant for a screen that has gone since is dropped. Model
// changes are shown with the widgets' signals blocked, so that showing a
// change never comes back as a user message.
//
// The shell's parts are in shell_parts.h; the desktop's keyboard and wheel
// in desktop_input.cpp.
#include "platform/qt/device_window.h"

#include "platform/qt/accessibility.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/device_window_impl.h"
#include "platform/qt/shell_parts.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace platform {

namespace {

// Geometry of the screen beyond resources.h: the input panel's height, and
// how often the presenter looks whether a dialog's surface was drawn on.
constexpr int kPanelHeight = 80;
constexpr int kSurfacePollMs = 15;

} // namespace

// The handheld's light screen, whatever the desktop's theme: every role of
// every colour group is set, with the colours of the light palette that Qt
// shows on a desktop without a theme, on the handheld's white window and
// fields, so that a dark theme's light text or dark buttons never reach the
// device screen. (The styles' own standard palettes follow a dark desktop.)
QPalette devicePalette()
{
    static const QPalette palette = [] {
        // Light, dark, mid and shadow derived from the button's grey.
        QPalette light(QColor(239, 239, 239), QColor(Qt::white));
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
        light.setColor(QPalette::Text, Qt::black);
        light.setColor(QPalette::WindowText, Qt::black);
        light.setColor(QPalette::ButtonText, Qt::black);
        light.setColor(QPalette::BrightText, Qt::white);
        light.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
        light.setColor(QPalette::Highlight, QColor(48, 140, 198));
        light.setColor(QPalette::HighlightedText, Qt::white);
        light.setColor(QPalette::Link, QColor(0, 0, 255));
        light.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
        light.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
        light.setColor(QPalette::ToolTipText, Qt::black);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            light.setColor(QPalette::Disabled, role, QColor(190, 190, 190));
        light.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
        // Every role counts as set: none is taken from the desktop's.
        light.setResolveMask(~QPalette::ResolveMask(0));
        return light;
    }();
    return palette;
}

// ---------------------------------------------------------------------------
// Delivering the user's input.

Dialog* DeviceWindow::Impl::shownDialog() const
{
    const auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->shown)
            return *it;
    return nullptr;
}

Window* DeviceWindow::Impl::resolve(const ControlRef& ref) const
{
    if (ref.serial != serial || boxOpen || !isOpenDialog(ref.dialog))
        return nullptr;
    if (ref.index < 0)
        return ref.dialog;
    if (ref.index >= static_cast<int>(ref.dialog->controls.size()))
        return nullptr;
    return ref.dialog->controls[ref.index].get();
}

void DeviceWindow::Impl::post(const ControlRef& ref, std::function<void(Window*)> action)
{
    ++pendingInputs;
    QMetaObject::invokeMethod(
        window,
        [this, ref, action = std::move(action)] {
            --pendingInputs;
            Window* target = resolve(ref);
            if (!target) {
                // A dropped input still lets the changes waiting for it
                // be shown.
                scheduleSync();
                return;
            }
            action(target);
            delivered(target);
        },
        Qt::QueuedConnection);
}

void DeviceWindow::Impl::deliverNow(const ControlRef& ref, const std::function<void(Window*)>& action)
{
    Window* target = resolve(ref);
    if (!target)
        return;
    action(target);
    delivered(target);
}

void DeviceWindow::Impl::delivered(Window* target)
{
    // The control shows its model again: a scroll bar that moved by
    // itself goes back to the position its dialog procedure set.
    if (target != built && viewOf.count(target))
        dirty.insert(target);
    if (inputDelivered)
        inputDelivered();
    scheduleSync();
}

// ---------------------------------------------------------------------------
// Building the screen and showing its changes.

void DeviceWindow::Impl::scheduleSync()
{
    if (syncScheduled)
        return;
    syncScheduled = true;
    QTimer::singleShot(0, window, [this] {
        syncScheduled = false;
        // Inputs still queued would see their own typing undone; the
        // last of them schedules the sync again.
        if (pendingInputs > 0)
            return;
        flush();
    });
}

void DeviceWindow::Impl::flush()
{
    if (!dirty.empty()) {
        for (View& view : views)
            if (dirty.count(view.control))
                refresh(view);
        dirty.clear();
    }
    updateChrome();
}

void DeviceWindow::Impl::repaintNow(QWidget* widget)
{
    if (QGraphicsProxyWidget* proxy = window->graphicsProxyWidget()) {
        if (proxy->scene())
            for (QGraphicsView* view : proxy->scene()->views())
                view->viewport()->repaint();
        return;
    }
    widget->repaint();
}

void DeviceWindow::Impl::clearViews()
{
    // Hiding the focused widget moves the focus on to another of the old
    // screen; that is no focus of the user's to remember.
    viewOfWidget.clear();
    for (View& view : views) {
        view.widget->hide();
        view.widget->deleteLater();
    }
    views.clear();
    viewOf.clear();
    viewOfWidget.clear();
    focusOrder.clear();
    dirty.clear();
    if (focusMark)
        focusMark->hide();
}

void DeviceWindow::Impl::rebuild()
{
    clearViews();
    ++serial;
    built = shownDialog();
    if (built) {
        const DialogTemplate* tpl = findTemplate(built->templateId);
        templateFont = tpl ? Font{templateFontCellHeight(*tpl), 0, tpl->fontFace ? tpl->fontFace : u"Tahoma"}
                           : Font{13, 0, u"Tahoma"};
        views.reserve(built->controls.size());
        for (size_t i = 0; i < built->controls.size(); ++i) {
            View view;
            view.control = built->controls[i].get();
            view.index = static_cast<int>(i);
            view.widget = createWidget(view);
            // The first control of the template lies on top.
            view.widget->lower();
            view.widget->installEventFilter(keyHook);
            viewOf[view.control] = views.size();
            viewOfWidget[view.widget] = views.size();
            views.push_back(view);
        }
        for (View& view : views)
            refresh(view);
        // The owner-drawn buttons are painted as the dialog comes on the
        // screen, the bottom one first as a screen paints its windows.
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (it->kind == Kind::OwnerDrawn)
                paintOwnerDrawn(*it);
        refreshPicturesGeneration();
        findTabStops();
        restoreFocus();
    }
    shownGeneration = surface() ? surface()->generation() : 0;
    client->update();
    updateChrome();
}

void DeviceWindow::Impl::updateChrome()
{
    const PlatformState& s = state();
    if (built)
        title->set(toQString(built->text), (built->shellFlags & SHIDIF_DONEBUTTON) != 0);
    else
        title->set(QString(), false);
    const bool hasPanel = !s.host || s.host->hasInputPanel();
    const bool panelOnScreen = s.panelShown && !keyboardTyping;
    menu->set(hasPanel && s.buttonShown, panelOnScreen);
    panel->setVisible(hasPanel && panelOnScreen);
    if (panel->isVisibleTo(window))
        panel->raise();
    if (overlay->isVisibleTo(window))
        overlay->raise();
    accessibility::nameControls(*this);
    placeClient();
}

void DeviceWindow::Impl::placeClient()
{
    // The input panel lies over the client area's last rows. When the
    // focused control reaches under it, the client area moves up (under the
    // title bar) until the control's bottom is just above the panel, as a
    // phone moves its page above its keyboard; never so far that the
    // control's top goes under the title bar.
    int shift = 0;
    if (panel->isVisibleTo(window)) {
        const View* view = viewFor(window->focusWidget());
        if (view && view->widget->isVisibleTo(window)) {
            const QRect r = view->widget->geometry();
            const int panelTop = kClientHeight - kPanelHeight;
            if (r.bottom() >= panelTop)
                shift = std::max(0, std::min(r.bottom() + 3 - panelTop, r.top()));
        }
    }
    if (client->y() != kTitleBarHeight - shift)
        client->move(0, kTitleBarHeight - shift);
}

void DeviceWindow::Impl::pollSurface()
{
    // Pictures with surfaces of their own are drawn on from other threads.
    for (View& view : views)
        if (view.kind == Kind::Picture && view.control->visible && static_cast<Picture*>(view.widget)->surfaceChanged())
            view.widget->update();
    Surface* s = surface();
    if (!s)
        return;
    const uint64_t generation = s->generation();
    if (generation == shownGeneration)
        return;
    for (View& view : views)
        if (view.kind == Kind::Picture && view.control->visible) {
            if (!view.overdrawn && s->drawnSince(view.checkedGeneration, view.control->rect)) {
                view.overdrawn = true;
                static_cast<Picture*>(view.widget)->setOverdrawn(true);
            }
            view.checkedGeneration = generation;
        }
    shownGeneration = generation;
    client->update();
}

// ---------------------------------------------------------------------------
// The window.

DeviceWindow::DeviceWindow(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.window = this;
    setWindowTitle(QStringLiteral("Vinalis"));
    setFixedSize(kScreenWidth, kScreenHeight);
    setPalette(devicePalette());
    setAutoFillBackground(true);

    d.client = new ClientArea(this, &d);
    d.client->setGeometry(0, kTitleBarHeight, kClientWidth, kClientHeight);
    d.title = new TitleBar(this, &d);
    d.title->setGeometry(0, 0, kScreenWidth, kTitleBarHeight);
    d.menu = new MenuBar(this, &d);
    d.menu->setGeometry(0, kScreenHeight - kMenuBarHeight, kScreenWidth, kMenuBarHeight);
    d.panel = new InputPanel(this, &d);
    d.panel->setGeometry(0, kTitleBarHeight + kClientHeight - kPanelHeight, kScreenWidth, kPanelHeight);
    d.panel->hide();
    d.overlay = new MessageOverlay(this, [this](int answer) { answerMessageBox(answer); });
    d.overlay->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    d.setUpKeyboard();
    accessibility::describeShell(d);

    d.pollTimer.setInterval(kSurfacePollMs);
    QObject::connect(&d.pollTimer, &QTimer::timeout, this, [this] { impl_->pollSurface(); });
    d.pollTimer.start();
}

DeviceWindow::~DeviceWindow()
{
    // EventHook has no meta-object of its own, so findChildren<EventHook*>
    // would match every child; dynamic_cast picks the hooks.
    for (QObject* child : findChildren<QObject*>())
        if (auto* hook = dynamic_cast<EventHook*>(child))
            hook->disable();
    impl_->pollTimer.stop();
    if (impl_->boxLoop)
        impl_->boxLoop->quit();
}

Dialog* DeviceWindow::shownDialog() const
{
    return impl_->shownDialog();
}

void DeviceWindow::syncNow()
{
    Impl& d = *impl_;
    if (d.built != d.shownDialog())
        d.rebuild();
    else
        for (auto& view : d.views)
            d.dirty.insert(view.control);
    d.flush();
}

void DeviceWindow::paintNow()
{
    Impl& d = *impl_;
    if (d.built != d.shownDialog())
        d.rebuild();
    d.flush();
    if (isVisible())
        d.repaintNow(this);
}

void DeviceWindow::repaintDrawnPictures()
{
    Impl& d = *impl_;
    if (d.busyClock.isValid() && d.busyClock.elapsed() < kSurfacePollMs)
        return;
    d.busyClock.start();
    if (!isVisible())
        return;
    for (Impl::View& view : d.views)
        if (view.kind == Impl::Kind::Picture && view.widget->isVisible() &&
            static_cast<Picture*>(view.widget)->surfaceChanged()) {
            d.repaintNow(view.widget);
            // Inside a zoom frame that painted the whole screen at once.
            if (graphicsProxyWidget())
                break;
        }
}

void DeviceWindow::repaintWhileBusy()
{
    if (isVisible())
        impl_->repaintNow(this);
}

void DeviceWindow::dialogsChanged()
{
    impl_->rebuild();
}

void DeviceWindow::windowChanged(Window* window)
{
    Impl& d = *impl_;
    if (!window || !d.built)
        return;
    if (window == d.built) {
        d.scheduleSync();
        return;
    }
    auto it = d.viewOf.find(window);
    if (it == d.viewOf.end())
        return;
    d.dirty.insert(window);
    d.scheduleSync();
}

void DeviceWindow::inputPanelChanged()
{
    impl_->updateChrome();
}

int DeviceWindow::runMessageBox(const MessageBoxView& box)
{
    Impl& d = *impl_;
    d.flush();
    showMessageBox(box);
    QEventLoop loop;
    d.boxLoop = &loop;
    d.boxAnswer = (box.flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    loop.exec();
    d.boxLoop = nullptr;
    const int answer = d.boxAnswer;
    closeMessageBox();
    return answer;
}

void DeviceWindow::showMessageBox(const MessageBoxView& box)
{
    Impl& d = *impl_;
    d.boxOpen = true;
    d.overlay->setAccessibleName(toQString(box.caption));
    d.overlay->setAccessibleDescription(toQString(box.text));
    d.overlay->open(box);
    d.updateChrome();
}

void DeviceWindow::closeMessageBox()
{
    Impl& d = *impl_;
    d.boxOpen = false;
    d.overlay->hide();
}

void DeviceWindow::answerMessageBox(int answer)
{
    Impl& d = *impl_;
    if (!d.boxLoop)
        return;
    d.boxAnswer = answer;
    d.boxLoop->quit();
}

bool DeviceWindow::messageBoxOpen() const
{
    return impl_->boxOpen;
}

bool DeviceWindow::hasPendingWork() const
{
    return impl_->pendingInputs > 0 || impl_->syncScheduled;
}

bool DeviceWindow::focusNextControl(bool forward)
{
    return impl_->moveFocus(forward);
}

bool DeviceWindow::inputPanelOnScreen() const
{
    return impl_->panel->isVisibleTo(const_cast<DeviceWindow*>(this));
}

void DeviceWindow::setInputDelivered(std::function<void()> callback)
{
    impl_->inputDelivered = std::move(callback);
}

void DeviceWindow::setCloseRequested(std::function<void()> callback)
{
    impl_->closeRequested = std::move(callback);
}

void DeviceWindow::changeEvent(QEvent* event)
{
    // A palette handed down from outside (a theme's change, the scene that
    // embeds the window) never replaces the handheld's.
    if (event->type() == QEvent::PaletteChange && palette() != devicePalette())
        setPalette(devicePalette());
    QWidget::changeEvent(event);
}

void DeviceWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (impl_->closeRequested)
        QTimer::singleShot(0, this, [this] { impl_->closeRequested(); });
}

} // namespace platform
