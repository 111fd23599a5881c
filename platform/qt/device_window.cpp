// platform/qt/device_window.cpp: the device screen as a Qt window.
//
// The screen is built from the platform's model of the top dialog: one real
// Qt widget per control, placed at the control's pixel rectangle over the
// dialog's surface. Widgets are stacked like the handheld stacks a dialog's
// controls, the first of the template on top, so that a row's picture and
// label lie over the owner-drawn button behind them.
//
// What the user does in a widget is not delivered from inside the widget's
// own event handling: it is queued and delivered from the event loop, where
// a dialog procedure may safely open a nested modal dialog that rebuilds the
// screen. A queued input names its control by the build it came from, so
// that an input meant for a screen that has gone since is dropped. Model
// changes are shown with the widgets' signals blocked, so that showing a
// change never comes back as a user message.
//
// On a desktop the keyboard and the mouse work as their users expect. Tab
// and Shift+Tab move among the controls that take input (focusNextControl);
// Enter presses the focused button, or else the default push button of the
// screen (BS_DEFPUSHBUTTON, or the only push button shown); Escape taps the
// title bar's OK when the screen has one; Space presses a focused owner-drawn
// button or notifying text; the arrow keys step a focused scroll bar. The
// wheel scrolls lists, trees and text views (Qt's own scrolling), steps a
// scroll bar as its arrows do, and leaves closed combo boxes and the tabs
// alone, so that scrolling past them changes nothing. Keys typed on the
// keyboard reach the focused edit without the input panel, and put the
// panel off the screen while the user types there (the screens ask for it
// whenever the term field changes); a tap into an edit, or the panel's
// button, brings it back.
#include "platform/qt/device_window.h"

#include "platform/input.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QComboBox>
#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Geometry of the screen beyond resources.h: the input panel's height, and
// how often the presenter looks whether a dialog's surface was drawn on.
constexpr int kPanelHeight = 80;
constexpr int kSurfacePollMs = 15;

// Colours of the shell's own parts.
const QColor kTitleTop(52, 104, 200);
const QColor kTitleBottom(24, 64, 150);
const QColor kMenuTop(236, 240, 248);
const QColor kMenuBottom(200, 210, 226);
const QColor kPanelBackground(206, 212, 222);
const QColor kKeyFace(250, 250, 252);
const QColor kKeyPressed(150, 180, 230);
const QColor kKeyBorder(110, 116, 128);

QString toQString(const Text& text)
{
    return QString::fromStdU16String(text);
}

Text toText(const QString& text)
{
    return text.toStdU16String();
}

QColor toQColor(Color color)
{
    return QColor(color.red, color.green, color.blue);
}

QRect toQRect(const Rect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

// Buttons and check boxes take '&' as a mnemonic marker; the program's texts
// mean the character itself.
QString literalAmpersands(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

// A multi-line edit's text back in the program's form: "\r\n" line breaks.
Text multiLineText(const QString& shown)
{
    QString text = shown;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return toText(text);
}

bool isOpenDialog(const Dialog* dialog)
{
    const auto& stack = state().stack;
    return dialog && std::find(stack.begin(), stack.end(), dialog) != stack.end();
}

// List and tree rows as high as their font, as on the handheld.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int extra = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(QFontMetrics(option.font).height() + extra);
        return size;
    }
};

// An event filter that calls a function.
class EventHook : public QObject {
public:
    EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook)
        : QObject(parent), hook_(std::move(hook))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return enabled_ && hook_(watched, event);
    }
    // A window that goes away turns its hooks off first: they call into its
    // state, which is gone before its child widgets are.
    void disable() { enabled_ = false; }

private:
    std::function<bool(QObject*, QEvent*)> hook_;
    bool enabled_ = true;
};

// The focus of the keyboard on a control that does not show it itself (an
// owner-drawn button, a notifying text): a dotted frame around it.
class FocusMark : public QWidget {
public:
    explicit FocusMark(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// ES_WANTRETURN: a multi-line edit that takes Enter as a line break; without
// it, Enter in the edit presses the screen's default button.
constexpr uint32_t kWantReturn = 0x1000;

// Where a queued input goes: a control of one build of the screen.
struct ControlRef {
    uint64_t serial = 0;
    Dialog* dialog = nullptr;
    int index = -1; // position among the dialog's controls
};

} // namespace

// ---------------------------------------------------------------------------
// The window's state and its parts.

class TitleBar;
class MenuBar;
class ClientArea;
class InputPanel;
class MessageOverlay;

struct DeviceWindow::Impl {
    // What a control is shown as.
    enum class Kind {
        Text,       // static text: QLabel
        Picture,    // static picture
        OwnerDrawn, // owner-drawn button: a transparent area
        GroupBox,
        PushButton,
        CheckBox,
        LineEdit,
        TextEdit, // multi-line edit
        ComboBox,
        ListBox,
        TreeView,
        TabControl,
        ScrollBar,
        Other,
    };
    struct View {
        Window* control = nullptr;
        int index = 0;
        Kind kind = Kind::Other;
        QWidget* widget = nullptr;
        // pictures: the surface generation checked last, and whether the
        // dialog has drawn over the picture since it was shown
        uint64_t checkedGeneration = 0;
        bool overdrawn = false;
        // owner-drawn buttons: whether the dialog procedure painted it
        bool ownerPainted = false;
        // scroll bars: a line or page step happened during the current press
        bool stepping = false;
        // the keyboard's Tab stops here (focusNextControl)
        bool tabStop = false;
    };

    DeviceWindow* window = nullptr;
    TitleBar* title = nullptr;
    MenuBar* menu = nullptr;
    ClientArea* client = nullptr;
    InputPanel* panel = nullptr;
    MessageOverlay* overlay = nullptr;

    Dialog* built = nullptr;   // the dialog the widgets show
    uint64_t serial = 0;       // the build; raised with every rebuild
    Font templateFont;         // the font of the built dialog's template
    std::vector<View> views;   // template order
    std::unordered_map<const Window*, size_t> viewOf;
    std::set<const Window*> dirty;
    bool syncScheduled = false;
    int pendingInputs = 0;
    uint64_t shownGeneration = 0;
    QTimer pollTimer;
    QElapsedTimer busyClock; // since the last repaint of drawn pictures while busy

    QEventLoop* boxLoop = nullptr;
    int boxAnswer = IDOK;
    bool boxOpen = false;

    // The keyboard: the Tab stops in reading order (indexes into views), the
    // widget of each view, the control that had the focus on each open
    // dialog (it gets it back when the dialog is shown again), and whether
    // the user has used Tab, from which on the focus is marked on controls
    // that do not mark it themselves.
    std::vector<size_t> focusOrder;
    std::unordered_map<const QObject*, size_t> viewOfWidget;
    std::unordered_map<const Dialog*, int> lastFocus;
    bool focusShown = false;
    // Keys of a hardware keyboard were typed into an edit since the stylus
    // last tapped one: the input panel stays off the screen, whatever the
    // platform state says, since it would only cover the screen. The panel's
    // own keys do not count (panelTyping while they are sent).
    bool keyboardTyping = false;
    bool panelTyping = false;
    QWidget* focusMark = nullptr;
    QObject* keyHook = nullptr;
    int wheelRemainder = 0; // eighths of a degree not yet stepped on a scroll bar

    std::function<void()> inputDelivered;
    std::function<void()> closeRequested;

    Dialog* shownDialog() const
    {
        const auto& stack = state().stack;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->shown)
                return *it;
        return nullptr;
    }

    Surface* surface() const { return built ? built->surface.get() : nullptr; }

    // --- delivering the user's input ---------------------------------------

    ControlRef refFor(const View& view) const { return ControlRef{serial, built, view.index}; }

    Window* resolve(const ControlRef& ref) const
    {
        if (ref.serial != serial || boxOpen || !isOpenDialog(ref.dialog))
            return nullptr;
        if (ref.index < 0)
            return ref.dialog;
        if (ref.index >= static_cast<int>(ref.dialog->controls.size()))
            return nullptr;
        return ref.dialog->controls[ref.index].get();
    }

    // Queues an input for a control; it is delivered from the event loop.
    void post(const ControlRef& ref, std::function<void(Window*)> action)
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

    // Delivers an input at once (where the widget needs the result before it
    // goes on, as a combo box before its list drops down).
    void deliverNow(const ControlRef& ref, const std::function<void(Window*)>& action)
    {
        Window* target = resolve(ref);
        if (!target)
            return;
        action(target);
        delivered(target);
    }

    void delivered(Window* target)
    {
        // The control shows its model again: a scroll bar that moved by
        // itself goes back to the position its dialog procedure set.
        if (target != built && viewOf.count(target))
            dirty.insert(target);
        if (inputDelivered)
            inputDelivered();
        scheduleSync();
    }

    // --- building and refreshing -------------------------------------------

    void scheduleSync()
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

    void flush()
    {
        if (!dirty.empty()) {
            for (View& view : views)
                if (dirty.count(view.control))
                    refresh(view);
            dirty.clear();
        }
        updateChrome();
    }

    void rebuild();
    void clearViews();
    QWidget* createWidget(View& view);
    void refresh(View& view);
    void refreshPicturesGeneration();
    void paintOwnerDrawn(View& view);
    QFont fontFor(const Window* control) const
    {
        return control->font ? qtFont(control->font, templateFont.cellHeight)
                             : qtFont(&templateFont, templateFont.cellHeight);
    }
    void updateChrome();
    void pollSurface();

    // --- the parts of the shell --------------------------------------------

    void okTapped()
    {
        if (!built)
            return;
        post(ControlRef{serial, built, -1}, [](Window* dialog) { input::ok(static_cast<Dialog*>(dialog)); });
    }

    void stylus(const ControlRef& ref, QPoint point)
    {
        post(ref, [point](Window* target) {
            input::stylus(target->dialog, point.x(), point.y());
        });
    }

    void toggleInputPanel()
    {
        PlatformState& s = state();
        // The panel that keyboard typing put away comes back at the user's
        // press, without a change of the platform state.
        if (keyboardTyping && s.panelShown) {
            keyboardTyping = false;
            updateChrome();
            return;
        }
        const bool show = !s.panelShown;
        if (Window* sip = findWindow(u"SipWndClass")) {
            showWindow(sip, show ? Show::Show : Show::Hide);
        } else {
            s.panelShown = show;
            if (s.host)
                s.host->inputPanelChanged(s.panelShown, s.buttonShown);
        }
        updateChrome();
    }

    void typeKey(int key, const QString& text);

    // --- the keyboard and the wheel ----------------------------------------

    View* viewFor(const QObject* widget)
    {
        auto it = viewOfWidget.find(widget);
        return it == viewOfWidget.end() ? nullptr : &views[it->second];
    }
    bool takesFocusNow(const View& view) const
    {
        return view.tabStop && view.control->visible && view.control->enabled && view.widget->isVisibleTo(window);
    }
    void findTabStops();
    void restoreFocus();
    bool moveFocus(bool forward);
    bool filterInput(QObject* watched, QEvent* event);
    bool keyPressed(View* focused, QKeyEvent* event);
    bool pressEnter(View* focused);
    void tapControl(const View& view)
    {
        post(refFor(view), [](Window* control) { input::tap(control); });
    }
    void scrollStep(const View& view, uint16_t code)
    {
        post(refFor(view), [code](Window* control) {
            input::scroll(control, code, 0);
            input::scroll(control, SB_ENDSCROLL, 0);
        });
    }
    void updateFocusMark();
    // Paints a widget at once; inside a zoom frame the frame's view is what
    // is painted, since an embedded widget has no screen of its own.
    void repaintNow(QWidget* widget)
    {
        if (QGraphicsProxyWidget* proxy = window->graphicsProxyWidget()) {
            if (proxy->scene())
                for (QGraphicsView* view : proxy->scene()->views())
                    view->viewport()->repaint();
            return;
        }
        widget->repaint();
    }
};

using Impl = DeviceWindow::Impl;

// The title bar: the dialog's title, and the OK button of a dialog set up
// with the shell's Done button.
class TitleBar : public QWidget {
public:
    TitleBar(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl) {}

    void set(const QString& title, bool okShown)
    {
        if (title == title_ && okShown == okShown_)
            return;
        title_ = title;
        okShown_ = okShown;
        update();
    }

    QRect okRect() const { return QRect(width() - 36, 4, 32, height() - 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, kTitleTop);
        gradient.setColorAt(1, kTitleBottom);
        p.fillRect(rect(), gradient);
        Font titleFont{15, 700, u"Tahoma"};
        p.setFont(qtFont(&titleFont, 15));
        p.setPen(Qt::white);
        const int right = okShown_ ? okRect().left() - 4 : width() - 4;
        p.drawText(QRect(6, 0, right - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(title_, Qt::ElideRight, right - 6));
        if (okShown_) {
            const QRect ok = okRect();
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(pressed_ ? QColor(255, 255, 255, 90) : QColor(255, 255, 255, 30));
            p.setPen(QPen(Qt::white, 1.2));
            p.drawRoundedRect(QRectF(ok).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p.setPen(Qt::white);
            p.drawText(ok, Qt::AlignCenter, QStringLiteral("OK"));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = okShown_ && okRect().contains(event->position().toPoint());
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool hit = pressed_ && okRect().contains(event->position().toPoint());
        pressed_ = false;
        update();
        if (hit)
            impl_->okTapped();
    }

private:
    Impl* impl_;
    QString title_;
    bool okShown_ = false;
    bool pressed_ = false;
};

// The menu bar at the bottom of the screen, with the input panel's button.
class MenuBar : public QWidget {
public:
    MenuBar(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl) {}

    void set(bool buttonShown, bool panelShown)
    {
        if (buttonShown == buttonShown_ && panelShown == panelShown_)
            return;
        buttonShown_ = buttonShown;
        panelShown_ = panelShown;
        update();
    }

    QRect buttonRect() const { return QRect(width() - 40, 2, 36, height() - 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, kMenuTop);
        gradient.setColorAt(1, kMenuBottom);
        p.fillRect(rect(), gradient);
        p.setPen(QColor(150, 160, 180));
        p.drawLine(0, 0, width(), 0);
        if (!buttonShown_)
            return;
        const QRect button = buttonRect();
        p.setPen(QColor(120, 130, 150));
        p.setBrush(panelShown_ ? QColor(170, 195, 235) : QColor(246, 248, 252));
        p.drawRect(button.adjusted(0, 0, -1, -1));
        // A small keyboard: a frame with three rows of keys.
        const QRect keyboard(button.center().x() - 10, button.center().y() - 6, 20, 12);
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(40, 48, 64));
        p.drawRect(keyboard);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 6; ++col)
                p.fillRect(keyboard.left() + 2 + col * 3, keyboard.top() + 2 + row * 3, 2, 2, QColor(40, 48, 64));
        p.fillRect(keyboard.left() + 5, keyboard.top() + 8, 10, 2, QColor(40, 48, 64));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (buttonShown_ && buttonRect().contains(event->position().toPoint()))
            impl_->toggleInputPanel();
    }

private:
    Impl* impl_;
    bool buttonShown_ = false;
    bool panelShown_ = false;
};

// The client area: the dialog's surface, with the controls' widgets on it.
// Taps and moves of the stylus on the dialog itself reach the dialog as
// stylus moves in client coordinates.
class ClientArea : public QWidget {
public:
    ClientArea(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::white);
        if (Surface* surface = impl_->surface())
            p.drawImage(QPoint(0, 0), surface->image());
    }

    void mousePressEvent(QMouseEvent* event) override { moved(event); }
    void mouseMoveEvent(QMouseEvent* event) override { moved(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { moved(event); }

private:
    void moved(QMouseEvent* event)
    {
        if (impl_->built)
            impl_->stylus(ControlRef{impl_->serial, impl_->built, -1}, event->position().toPoint());
    }

    Impl* impl_;
};

// A key of the input panel reaches the focused edit as a key of the hardware
// keyboard does, so the edit's own editing and its change notice follow.
void DeviceWindow::Impl::typeKey(int key, const QString& text)
{
    QWidget* target = window->focusWidget();
    if (!target || !client->isAncestorOf(target))
        return;
    // Only an edit takes the panel's keys: its space must not press a button
    // that the keyboard's Tab left focused.
    const View* focused = viewFor(target);
    if (!focused || (focused->kind != Kind::LineEdit && focused->kind != Kind::TextEdit))
        return;
    panelTyping = true;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
    panelTyping = false;
}

// The input panel: a German keyboard that types into the focused edit as
// the hardware keyboard does.
class InputPanel : public QWidget {
public:
    InputPanel(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl)
    {
        setFocusPolicy(Qt::NoFocus);
        layoutKeys();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), kPanelBackground);
        Font keyFont{12, 0, u"Tahoma"};
        p.setFont(qtFont(&keyFont, 12));
        for (size_t i = 0; i < keys_.size(); ++i) {
            const Key& key = keys_[i];
            const QRect r = key.rect.adjusted(1, 1, -1, -1);
            const bool lit = static_cast<int>(i) == pressed_ || (key.kind == Kind::Shift && shift_);
            p.setPen(kKeyBorder);
            p.setBrush(lit ? kKeyPressed : kKeyFace);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, shift_ ? key.shifted : key.normal);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = keyAt(event->position().toPoint());
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int hit = keyAt(event->position().toPoint());
        const int was = pressed_;
        pressed_ = -1;
        if (hit >= 0 && hit == was)
            press(keys_[hit]);
        update();
    }

private:
    enum class Kind { Character, Backspace, Enter, Shift, Space };
    struct Key {
        QRect rect;
        QString normal;
        QString shifted;
        Kind kind = Kind::Character;
    };

    void layoutKeys()
    {
        // Five rows of 16 px: digits, three rows of letters in the German
        // order, and shift, space and enter.
        const QString rows[4][2] = {
            {QStringLiteral("1234567890ß"), QStringLiteral("!\"§$%&/()=?")},
            {QStringLiteral("qwertzuiopü+"), QStringLiteral("QWERTZUIOPÜ*")},
            {QStringLiteral("asdfghjklöä#"), QStringLiteral("ASDFGHJKLÖÄ'")},
            {QStringLiteral("<yxcvbnm,.-@"), QStringLiteral(">YXCVBNM;:_€")},
        };
        constexpr int keyWidth = 20;
        constexpr int keyHeight = 16;
        for (int row = 0; row < 4; ++row) {
            const QString& normal = rows[row][0];
            const QString& shifted = rows[row][1];
            for (int i = 0; i < normal.size(); ++i)
                keys_.push_back(Key{QRect(i * keyWidth, row * keyHeight, keyWidth, keyHeight), QString(normal[i]),
                                    QString(shifted[i]), Kind::Character});
        }
        keys_.push_back(Key{QRect(11 * keyWidth, 0, keyWidth, keyHeight), QStringLiteral("\u2190"),
                            QStringLiteral("\u2190"), Kind::Backspace});
        const int y = 4 * keyHeight;
        keys_.push_back(Key{QRect(0, y, 50, keyHeight), QStringLiteral("Shift"), QStringLiteral("Shift"), Kind::Shift});
        keys_.push_back(Key{QRect(50, y, 140, keyHeight), QString(), QString(), Kind::Space});
        keys_.push_back(Key{QRect(190, y, 50, keyHeight), QStringLiteral("Enter"), QStringLiteral("Enter"), Kind::Enter});
    }

    int keyAt(QPoint point) const
    {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i].rect.contains(point))
                return static_cast<int>(i);
        return -1;
    }

    void press(const Key& key)
    {
        switch (key.kind) {
        case Kind::Shift:
            shift_ = !shift_;
            return;
        case Kind::Backspace:
            impl_->typeKey(Qt::Key_Backspace, QString());
            break;
        case Kind::Enter:
            impl_->typeKey(Qt::Key_Return, QStringLiteral("\r"));
            break;
        case Kind::Space:
            impl_->typeKey(Qt::Key_Space, QStringLiteral(" "));
            break;
        case Kind::Character:
            impl_->typeKey(Qt::Key_unknown, shift_ ? key.shifted : key.normal);
            break;
        }
        // The shift key holds for one key, as on the handheld's panel.
        shift_ = false;
    }

    Impl* impl_;
    std::vector<Key> keys_;
    int pressed_ = -1;
    bool shift_ = false;
};

// A message box over the whole screen: caption, icon, text and its buttons.
// It covers the screen so that nothing under it takes input while it is open.
class MessageOverlay : public QWidget {
public:
    MessageOverlay(QWidget* parent, std::function<void(int)> answered)
        : QWidget(parent), answered_(std::move(answered))
    {
        setFocusPolicy(Qt::StrongFocus);
        for (QPushButton*& button : buttons_) {
            button = new QPushButton(this);
            button->setFocusPolicy(Qt::NoFocus);
            button->hide();
        }
        hide();
    }

    void open(const MessageBoxView& view)
    {
        view_ = view;
        const bool yesNo = (view.flags & 0xF) == MB_YESNO;
        answers_[0] = yesNo ? IDYES : IDOK;
        answers_[1] = IDNO;
        buttons_[0]->setText(yesNo ? QStringLiteral("Ja") : QStringLiteral("OK"));
        buttons_[1]->setText(QStringLiteral("Nein"));
        for (int i = 0; i < 2; ++i) {
            QObject::disconnect(buttons_[i], nullptr, this, nullptr);
            const int answer = answers_[i];
            QObject::connect(buttons_[i], &QPushButton::clicked, this, [this, answer] { answered_(answer); });
        }
        buttons_[1]->setVisible(yesNo);
        buttons_[0]->setVisible(true);
        layoutBox();
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A shadow, the frame, the caption bar and the body.
        p.fillRect(box_.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(box_, Qt::white);
        const QRect caption(box_.left(), box_.top(), box_.width(), kCaptionHeight);
        QLinearGradient gradient(0, caption.top(), 0, caption.bottom());
        gradient.setColorAt(0, kTitleTop);
        gradient.setColorAt(1, kTitleBottom);
        p.fillRect(caption, gradient);
        p.setPen(QColor(24, 40, 90));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box_.adjusted(0, 0, -1, -1));
        p.setFont(captionFont());
        p.setPen(Qt::white);
        p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, toQString(view_.caption));
        drawIcon(p);
        p.setFont(textFont());
        p.setPen(Qt::black);
        const QFontMetrics metrics(p.font());
        int y = textRect_.top();
        for (const QString& line : lines_) {
            p.drawText(textRect_.left(), y + metrics.ascent(), line);
            y += metrics.height();
        }
    }

    void resizeEvent(QResizeEvent*) override { layoutBox(); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            answered_(answers_[0]);
        else if (event->key() == Qt::Key_Escape)
            answered_((view_.flags & 0xF) == MB_YESNO ? IDNO : IDOK);
    }

    // Taps beside the box go nowhere.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    static constexpr int kCaptionHeight = 20;
    static constexpr int kIconSize = 24;

    static QFont captionFont()
    {
        Font font{14, 700, u"Tahoma"};
        return qtFont(&font, 14);
    }
    static QFont textFont()
    {
        Font font{13, 0, u"Tahoma"};
        return qtFont(&font, 13);
    }

    bool hasIcon() const { return (view_.flags & 0xF0) != 0; }

    void layoutBox()
    {
        const int boxWidth = std::min(width() - 16, 224);
        const int left = (width() - boxWidth) / 2;
        const int textLeft = left + (hasIcon() ? 12 + kIconSize + 10 : 10);
        const int textWidth = left + boxWidth - 10 - textLeft;
        const QFontMetrics metrics(textFont());
        lines_ = textLines(view_.text, metrics, textWidth, DT_WORDBREAK);
        const int textHeight = static_cast<int>(lines_.size()) * metrics.height();
        const int bodyHeight = std::max(textHeight, hasIcon() ? kIconSize : 0);
        const int buttonHeight = 22;
        const int boxHeight = kCaptionHeight + 12 + bodyHeight + 12 + buttonHeight + 10;
        const int top = std::max(0, (height() - boxHeight) / 2);
        box_ = QRect(left, top, boxWidth, boxHeight);
        textRect_ = QRect(textLeft, top + kCaptionHeight + 12, textWidth, textHeight);
        iconRect_ = QRect(left + 12, top + kCaptionHeight + 12, kIconSize, kIconSize);
        const int buttonWidth = 60;
        const bool two = buttons_[1]->isVisibleTo(this);
        const int buttonsWidth = two ? 2 * buttonWidth + 10 : buttonWidth;
        const int buttonLeft = left + (boxWidth - buttonsWidth) / 2;
        const int buttonTop = box_.bottom() - 10 - buttonHeight + 1;
        buttons_[0]->setGeometry(buttonLeft, buttonTop, buttonWidth, buttonHeight);
        buttons_[1]->setGeometry(buttonLeft + buttonWidth + 10, buttonTop, buttonWidth, buttonHeight);
        const QFont font = textFont();
        buttons_[0]->setFont(font);
        buttons_[1]->setFont(font);
    }

    void drawIcon(QPainter& p)
    {
        const uint32_t icon = view_.flags & 0xF0;
        if (!icon)
            return;
        QColor fill(40, 100, 200);
        QString mark = QStringLiteral("i");
        if (icon == MB_ICONQUESTION) {
            mark = QStringLiteral("?");
        } else if (icon == MB_ICONWARNING) {
            fill = QColor(230, 170, 20);
            mark = QStringLiteral("!");
        } else if (icon == MB_ICONERROR) {
            fill = QColor(200, 30, 30);
            mark = QStringLiteral("X");
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(iconRect_).adjusted(0.5, 0.5, -0.5, -0.5));
        Font font{18, 700, u"Tahoma"};
        p.setFont(qtFont(&font, 18));
        p.setPen(Qt::white);
        p.drawText(iconRect_, Qt::AlignCenter, mark);
        p.restore();
    }

    std::function<void(int)> answered_;
    MessageBoxView view_;
    QPushButton* buttons_[2] = {nullptr, nullptr};
    int answers_[2] = {IDOK, IDNO};
    QRect box_;
    QRect textRect_;
    QRect iconRect_;
    QStringList lines_;
};

// ---------------------------------------------------------------------------
// The controls' widgets.

namespace {

// Stylus handling of the statics that notify: a press and every move report
// the stylus to the dialog, in the control's own coordinates (the thermometer
// of the serving-temperature screen measures its bands from its top edge),
// and a release over the control is a tap.
class TapArea {
public:
    TapArea(Impl* impl, ControlRef ref) : impl_(impl), ref_(ref) {}

    void pressed(QWidget* widget, QMouseEvent* event)
    {
        down_ = true;
        impl_->stylus(ref_, event->position().toPoint());
        widget->update();
    }
    void moved(QMouseEvent* event)
    {
        if (down_)
            impl_->stylus(ref_, event->position().toPoint());
    }
    void released(QWidget* widget, QMouseEvent* event)
    {
        if (!down_)
            return;
        down_ = false;
        const QPoint point = event->position().toPoint();
        impl_->stylus(ref_, point);
        if (widget->rect().contains(point))
            impl_->post(ref_, [](Window* control) { input::tap(control); });
        widget->update();
    }

private:
    Impl* impl_;
    ControlRef ref_;
    bool down_ = false;
};

class StaticText : public QLabel {
public:
    StaticText(QWidget* parent, Impl* impl, ControlRef ref, bool notifies)
        : QLabel(parent), tap_(impl, ref)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setMargin(0);
        setIndent(0);
        setFocusPolicy(Qt::NoFocus);
        // A static without the notify style is part of the dialog for the stylus.
        if (!notifies)
            setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { tap_.pressed(this, event); }
    void mouseMoveEvent(QMouseEvent* event) override { tap_.moved(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { tap_.released(this, event); }

private:
    TapArea tap_;
};

// A picture static: its bitmap at its natural size, pixels as they are (no
// smoothing when the screen is zoomed), inside a sunken 1-px frame for a
// picture with border or sunken edge. Once the control has a surface of its
// own (controlSurface: the search animation draws its frames there), that
// surface is shown instead; once the dialog has drawn over a picture without
// one, the dialog's surface shows through.
class Picture : public QWidget {
public:
    Picture(QWidget* parent, Impl* impl, ControlRef ref, bool notifies)
        : QWidget(parent), tap_(impl, ref)
    {
        setFocusPolicy(Qt::NoFocus);
        if (!notifies)
            setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void set(const QImage& image, bool framed, bool overdrawn)
    {
        image_ = image;
        framed_ = framed;
        overdrawn_ = overdrawn;
        update();
    }
    void setOverdrawn(bool overdrawn)
    {
        if (overdrawn != overdrawn_) {
            overdrawn_ = overdrawn;
            update();
        }
    }
    void setSurface(std::shared_ptr<Surface> surface)
    {
        if (surface != surface_) {
            surface_ = std::move(surface);
            update();
        }
    }
    // Whether the control's own surface was drawn on since it was painted.
    bool surfaceChanged() const { return surface_ && surface_->generation() != paintedGeneration_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int inset = framed_ ? 1 : 0;
        if (surface_) {
            // The generation before the copy: a frame drawn meanwhile is
            // painted by the next look.
            paintedGeneration_ = surface_->generation();
            p.drawImage(QPoint(inset, inset), surface_->image());
        } else if (!overdrawn_ && !image_.isNull()) {
            p.drawImage(QPoint(inset, inset), image_);
        }
        if (framed_) {
            const int right = width() - 1;
            const int bottom = height() - 1;
            p.setPen(QColor(128, 128, 128));
            p.drawLine(0, 0, right, 0);
            p.drawLine(0, 0, 0, bottom);
            p.setPen(QColor(212, 208, 200));
            p.drawLine(0, bottom, right, bottom);
            p.drawLine(right, 0, right, bottom);
        }
    }

    void mousePressEvent(QMouseEvent* event) override { tap_.pressed(this, pictureRelative(event)); }
    void mouseMoveEvent(QMouseEvent* event) override { tap_.moved(pictureRelative(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override { tap_.released(this, pictureRelative(event)); }

private:
    // Positions from the picture's own top-left pixel, inside the frame.
    QMouseEvent* pictureRelative(QMouseEvent* event)
    {
        if (!framed_)
            return event;
        shifted_ = std::make_unique<QMouseEvent>(event->type(), event->position() - QPointF(1, 1),
                                                 event->scenePosition(), event->globalPosition(), event->button(),
                                                 event->buttons(), event->modifiers());
        return shifted_.get();
    }

    TapArea tap_;
    QImage image_;
    bool framed_ = false;
    bool overdrawn_ = false;
    std::shared_ptr<Surface> surface_;
    uint64_t paintedGeneration_ = 0;
    std::unique_ptr<QMouseEvent> shifted_;
};

// An owner-drawn button: the dialog procedure paints it on the dialog's
// surface, so the widget itself is a transparent tappable area; when the
// procedure declines to paint it, it looks like a plain push button.
class OwnerDrawn : public QWidget {
public:
    OwnerDrawn(QWidget* parent, Impl* impl, ControlRef ref) : QWidget(parent), impl_(impl), ref_(ref)
    {
        setFocusPolicy(Qt::NoFocus);
    }
    void setPainted(bool painted)
    {
        painted_ = painted;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (painted_)
            return;
        QPainter p(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= down_ ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        down_ = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool hit = down_ && rect().contains(event->position().toPoint());
        down_ = false;
        update();
        if (hit)
            impl_->post(ref_, [](Window* control) { input::tap(control); });
    }

private:
    Impl* impl_;
    ControlRef ref_;
    bool painted_ = true;
    bool down_ = false;
};

// A combo box that tells its dialog before its list drops down (CBN_DROPDOWN),
// so that the dialog can fill the list first.
class DropDown : public QComboBox {
public:
    DropDown(QWidget* parent, Impl* impl, ControlRef ref) : QComboBox(parent), impl_(impl), ref_(ref) {}

    void showPopup() override
    {
        QPointer<DropDown> self(this);
        impl_->deliverNow(ref_, [](Window* control) { input::tap(control); });
        if (!self)
            return;
        impl_->flush();
        if (self && isVisible())
            QComboBox::showPopup();
    }

private:
    Impl* impl_;
    ControlRef ref_;
};

int comboHeight(const QFont& font, int rectHeight)
{
    return std::min(rectHeight, std::max(QFontMetrics(font).height() + 7, 18));
}

bool sameTexts(const std::vector<Text>& model, const QStringList& shown)
{
    if (static_cast<qsizetype>(model.size()) != shown.size())
        return false;
    for (size_t i = 0; i < model.size(); ++i)
        if (toQString(model[i]) != shown[static_cast<qsizetype>(i)])
            return false;
    return true;
}

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.push_back(combo->itemText(i));
    return texts;
}

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text());
    return texts;
}

QStringList tabTexts(const QTabBar* bar)
{
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i)
        texts.push_back(bar->tabText(i));
    return texts;
}

// The path of indexes from the top level of a tree widget's item.
std::vector<int> itemPath(const QTreeWidget* tree, const QTreeWidgetItem* item)
{
    std::vector<int> path;
    for (; item; item = item->parent()) {
        const int index = item->parent() ? item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item))
                                         : tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
        path.insert(path.begin(), index);
    }
    return path;
}

void addTreeItems(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<std::unique_ptr<TreeItem>>& items,
                  const TreeItem* selected, QTreeWidgetItem*& current, std::vector<QTreeWidgetItem*>& expanded)
{
    for (const auto& item : items) {
        auto* widgetItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        widgetItem->setText(0, toQString(item->text));
        if (item.get() == selected)
            current = widgetItem;
        if (item->expanded)
            expanded.push_back(widgetItem);
        addTreeItems(tree, widgetItem, item->children, selected, current, expanded);
    }
}

// The edit, list and tree frames: a 1-px black line for the border style.
void setBorder(QFrame* frame, bool border)
{
    frame->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(1);
}

Qt::ScrollBarPolicy verticalPolicy(const Window* control)
{
    if (!(control->style & WS_VSCROLL))
        return Qt::ScrollBarAlwaysOff;
    // LBS_DISABLENOSCROLL keeps a list box's bar visible when it need not scroll.
    constexpr uint32_t kDisableNoScroll = 0x1000;
    if (control->is(ControlClass::ListBox) && (control->style & kDisableNoScroll))
        return Qt::ScrollBarAlwaysOn;
    return Qt::ScrollBarAsNeeded;
}

} // namespace

// ---------------------------------------------------------------------------
// Building the screen.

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

QWidget* DeviceWindow::Impl::createWidget(View& view)
{
    Window* c = view.control;
    const ControlRef ref = refFor(view);
    QWidget* parent = client;
    switch (c->controlClass) {
    case ControlClass::Static:
        if ((c->style & 0x1F) == SS_BITMAP) {
            view.kind = Kind::Picture;
            return new Picture(parent, this, ref, c->hasStyle(SS_NOTIFY));
        }
        view.kind = Kind::Text;
        return new StaticText(parent, this, ref, c->hasStyle(SS_NOTIFY));
    case ControlClass::Button:
        if ((c->style & 0xF) == BS_OWNERDRAW) {
            view.kind = Kind::OwnerDrawn;
            return new OwnerDrawn(parent, this, ref);
        }
        if ((c->style & 0xF) == BS_GROUPBOX) {
            view.kind = Kind::GroupBox;
            auto* box = new QGroupBox(parent);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            return box;
        } else {
            view.kind = Kind::PushButton;
            auto* button = new QPushButton(parent);
            button->setFocusPolicy(Qt::ClickFocus);
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, button,
                             [this, ref] { post(ref, [](Window* control) { input::tap(control); }); });
            return button;
        }
    case ControlClass::CheckBox: {
        view.kind = Kind::CheckBox;
        auto* box = new QCheckBox(parent);
        box->setFocusPolicy(Qt::ClickFocus);
        // Its background is the colour its dialog gives it (refresh), as a
        // static's is; a button's own background role would fill it grey.
        box->setBackgroundRole(QPalette::Window);
        // The box toggles its model when the tap is delivered; until then it
        // shows the toggle it made itself, and afterwards the model again.
        QObject::connect(box, &QCheckBox::clicked, box,
                         [this, ref] { post(ref, [](Window* control) { input::tap(control); }); });
        return box;
    }
    case ControlClass::Edit: {
        // A tap into the edit is EN_SETFOCUS, on which a screen may bring up
        // the input panel. Focus that comes by the keyboard's Tab is not: who
        // tabs has a keyboard, and the panel would only cover the controls
        // that Tab goes on to. Nor is focus that the window moves by itself.
        auto focusHook = [this, ref](QObject*, QEvent* event) {
            if (event->type() == QEvent::FocusIn &&
                static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                keyboardTyping = false; // the stylus again: the panel may come
                post(ref, [](Window* control) { input::focusEdit(control); });
            }
            return false;
        };
        if (c->hasStyle(ES_MULTILINE)) {
            view.kind = Kind::TextEdit;
            auto* edit = new QPlainTextEdit(parent);
            edit->setFocusPolicy(Qt::ClickFocus);
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            edit->setTabChangesFocus(true);
            edit->document()->setDocumentMargin(1);
            edit->installEventFilter(new EventHook(edit, focusHook));
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, ref, edit] {
                const Text text = multiLineText(edit->toPlainText());
                post(ref, [text](Window* control) { input::editChanged(control, text); });
            });
            return edit;
        }
        view.kind = Kind::LineEdit;
        auto* edit = new QLineEdit(parent);
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->installEventFilter(new EventHook(edit, focusHook));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, ref](const QString& shown) {
            const Text text = toText(shown);
            post(ref, [text](Window* control) { input::editChanged(control, text); });
        });
        return edit;
    }
    case ControlClass::ComboBox: {
        view.kind = Kind::ComboBox;
        auto* combo = new DropDown(parent, this, ref);
        combo->setFocusPolicy(Qt::ClickFocus);
        combo->setEditable(false);
        // The list drops down under the field with the rows that the
        // control's rectangle holds, as on the handheld, rather than as a
        // menu over the field.
        combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        QObject::connect(combo, &QComboBox::activated, combo, [this, ref](int index) {
            post(ref, [index](Window* control) { input::select(control, index); });
        });
        return combo;
    }
    case ControlClass::ListBox: {
        view.kind = Kind::ListBox;
        auto* list = new QListWidget(parent);
        list->setFocusPolicy(Qt::ClickFocus);
        list->setItemDelegate(new RowDelegate(list));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list->setTextElideMode(Qt::ElideNone);
        // The rows of a list box without selection (LBS_NOSEL) cannot be picked.
        constexpr uint32_t kNoSelection = 0x4000;
        if ((c->style & kNoSelection) == 0)
            QObject::connect(list, &QListWidget::currentRowChanged, list, [this, ref](int row) {
                if (row >= 0)
                    post(ref, [row](Window* control) { input::select(control, row); });
            });
        return list;
    }
    case ControlClass::TreeView: {
        view.kind = Kind::TreeView;
        auto* tree = new QTreeWidget(parent);
        tree->setFocusPolicy(Qt::ClickFocus);
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setIndentation(14);
        // Items wider than the tree (a long wine name under its group) are
        // not cut: the tree scrolls sideways, as the handheld's tree does.
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->header()->setStretchLastSection(false);
        tree->setTextElideMode(Qt::ElideNone);
        auto* delegate = new RowDelegate(tree);
        delegate->extra = 1;
        tree->setItemDelegate(delegate);
        QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                         [this, ref, tree](QTreeWidgetItem* item, QTreeWidgetItem*) {
                             if (!item)
                                 return;
                             const std::vector<int> path = itemPath(tree, item);
                             post(ref, [path](Window* control) {
                                 input::selectTreeItem(control, treeItemAt(control, path));
                             });
                         });
        auto expansion = [this, ref, tree](QTreeWidgetItem* item, bool expanded) {
            const std::vector<int> path = itemPath(tree, item);
            post(ref, [path, expanded](Window* control) {
                input::expandTreeItem(control, treeItemAt(control, path), expanded);
            });
        };
        QObject::connect(tree, &QTreeWidget::itemExpanded, tree,
                         [expansion](QTreeWidgetItem* item) { expansion(item, true); });
        QObject::connect(tree, &QTreeWidget::itemCollapsed, tree,
                         [expansion](QTreeWidgetItem* item) { expansion(item, false); });
        return tree;
    }
    case ControlClass::TabControl: {
        view.kind = Kind::TabControl;
        auto* bar = new QTabBar(parent);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setExpanding(false);
        bar->setElideMode(Qt::ElideNone);
        bar->setUsesScrollButtons(true);
        bar->setDrawBase(false);
        constexpr uint32_t kTabsAtBottom = 0x0002; // TCS_BOTTOM
        bar->setShape((c->style & kTabsAtBottom) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        QObject::connect(bar, &QTabBar::currentChanged, bar, [this, ref](int index) {
            if (index >= 0)
                post(ref, [index](Window* control) { input::selectTab(control, index); });
        });
        return bar;
    }
    case ControlClass::ScrollBar: {
        view.kind = Kind::ScrollBar;
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setFocusPolicy(Qt::NoFocus);
        const size_t at = views.size(); // this view's index once it is stored
        QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, ref, bar, at](int action) {
            uint16_t code = SB_ENDSCROLL;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINERIGHT;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINELEFT;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGERIGHT;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGELEFT;
                break;
            case QAbstractSlider::SliderMove:
                if (!bar->isSliderDown())
                    return;
                code = SB_THUMBTRACK;
                break;
            default:
                return;
            }
            if (code != SB_THUMBTRACK && at < views.size())
                views[at].stepping = true;
            const int position = code == SB_THUMBTRACK ? bar->sliderPosition() : 0;
            post(ref, [code, position](Window* control) { input::scroll(control, code, position); });
        });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, ref, bar] {
            const int position = bar->sliderPosition();
            post(ref, [position](Window* control) {
                input::scroll(control, SB_THUMBPOSITION, position);
                input::scroll(control, SB_ENDSCROLL, 0);
            });
        });
        // A step ends when the stylus lets go of the arrow or the track.
        bar->installEventFilter(new EventHook(bar, [this, ref, at](QObject*, QEvent* event) {
            if (event->type() == QEvent::MouseButtonRelease && at < views.size() && views[at].stepping) {
                views[at].stepping = false;
                post(ref, [](Window* control) { input::scroll(control, SB_ENDSCROLL, 0); });
            }
            return false;
        }));
        return bar;
    }
    default: {
        view.kind = Kind::Other;
        auto* widget = new QWidget(parent);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        return widget;
    }
    }
}

// ---------------------------------------------------------------------------
// The keyboard and the wheel.

void DeviceWindow::Impl::findTabStops()
{
    auto takesInput = [](Kind kind) {
        switch (kind) {
        case Kind::PushButton:
        case Kind::CheckBox:
        case Kind::LineEdit:
        case Kind::TextEdit:
        case Kind::ComboBox:
        case Kind::ListBox:
        case Kind::TreeView:
        case Kind::TabControl:
        case Kind::ScrollBar:
            return true;
        default:
            return false;
        }
    };
    auto centreIn = [](const Rect& inner, const Rect& outer) {
        return outer.contains(inner.x + inner.width / 2, inner.y + inner.height / 2);
    };
    // An owner-drawn button with input controls on it is a coloured panel
    // (the search form's groups); one with only pictures and texts on it is
    // a row to press (the main menu's), and its texts are part of it.
    for (View& view : views) {
        view.tabStop = takesInput(view.kind);
        if (view.kind == Kind::OwnerDrawn) {
            view.tabStop = std::none_of(views.begin(), views.end(), [&](const View& other) {
                return &other != &view && takesInput(other.kind) && centreIn(other.control->rect, view.control->rect);
            });
        }
    }
    for (View& view : views)
        if (view.kind == Kind::Text && view.control->hasStyle(SS_NOTIFY))
            view.tabStop = std::none_of(views.begin(), views.end(), [&](const View& row) {
                return row.kind == Kind::OwnerDrawn && row.tabStop && centreIn(view.control->rect, row.control->rect);
            });

    focusOrder.clear();
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i].tabStop)
            focusOrder.push_back(i);
    std::stable_sort(focusOrder.begin(), focusOrder.end(), [&](size_t a, size_t b) {
        const Rect& ra = views[a].control->rect;
        const Rect& rb = views[b].control->rect;
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    QWidget* previous = nullptr;
    for (size_t i : focusOrder) {
        QWidget* widget = views[i].widget;
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void DeviceWindow::Impl::restoreFocus()
{
    for (auto it = lastFocus.begin(); it != lastFocus.end();)
        it = isOpenDialog(it->first) ? std::next(it) : lastFocus.erase(it);
    View* target = nullptr;
    const auto remembered = lastFocus.find(built);
    if (remembered != lastFocus.end() && remembered->second < static_cast<int>(views.size()) &&
        takesFocusNow(views[remembered->second]))
        target = &views[remembered->second];
    for (size_t i : focusOrder)
        if (!target && takesFocusNow(views[i]))
            target = &views[i];
    // The window's own placing of the focus: no message goes with it.
    if (target)
        target->widget->setFocus(Qt::OtherFocusReason);
    updateFocusMark();
}

bool DeviceWindow::Impl::moveFocus(bool forward)
{
    if (!built || boxOpen)
        return false;
    std::vector<size_t> stops;
    for (size_t i : focusOrder)
        if (takesFocusNow(views[i]))
            stops.push_back(i);
    if (stops.empty())
        return false;
    const View* current = viewFor(window->focusWidget());
    const auto at = current ? std::find(stops.begin(), stops.end(), static_cast<size_t>(current->index)) : stops.end();
    size_t next = forward ? 0 : stops.size() - 1;
    if (at != stops.end()) {
        const size_t position = static_cast<size_t>(at - stops.begin());
        next = forward ? (position + 1) % stops.size() : (position + stops.size() - 1) % stops.size();
    }
    focusShown = true;
    views[stops[next]].widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    updateFocusMark();
    return true;
}

bool DeviceWindow::Impl::filterInput(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(viewFor(watched), static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        View* view = viewFor(watched);
        if (!view)
            return false;
        if (built)
            lastFocus[built] = view->index;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if ((view->kind == Kind::ListBox || view->kind == Kind::TreeView) && reason != Qt::MouseFocusReason) {
            // A list or tree that the keyboard's focus enters makes its first
            // row current; that is no choice of the user's, so the view takes
            // the focus with its signals blocked and has no current row after.
            auto* items = static_cast<QAbstractItemView*>(view->widget);
            const bool hadCurrent = items->currentIndex().isValid();
            {
                const QSignalBlocker blocker(items);
                static_cast<QObject*>(items)->event(event);
                if (!hadCurrent && items->selectionModel())
                    items->selectionModel()->clearCurrentIndex();
            }
            updateFocusMark();
            return true;
        }
        updateFocusMark();
        return false;
    }
    case QEvent::FocusOut:
        if (viewFor(watched))
            updateFocusMark();
        return false;
    case QEvent::Wheel: {
        View* view = viewFor(watched);
        if (!view)
            return false;
        if (view->kind == Kind::ScrollBar) {
            // One step per notch (120 eighths of a degree), as the bar's
            // arrows step: the wheel turned down steps to the right.
            const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
            wheelRemainder += delta.y() != 0 ? delta.y() : delta.x();
            for (; wheelRemainder >= 120; wheelRemainder -= 120)
                scrollStep(*view, SB_LINELEFT);
            for (; wheelRemainder <= -120; wheelRemainder += 120)
                scrollStep(*view, SB_LINERIGHT);
            return true;
        }
        // A closed combo box and the tabs would change their choice.
        return view->kind == Kind::ComboBox || view->kind == Kind::TabControl;
    }
    default:
        return false;
    }
}

bool DeviceWindow::Impl::keyPressed(View* focused, QKeyEvent* event)
{
    const int key = event->key();
    if (boxOpen) {
        // The message box answers Enter and Escape itself; the focus stays in it.
        return key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }
    const bool modified = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (!panelTyping && !keyboardTyping && focused &&
        (focused->kind == Kind::LineEdit || focused->kind == Kind::TextEdit) && !event->text().isEmpty() &&
        event->text().front().isPrint()) {
        keyboardTyping = true;
        updateChrome();
    }
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modified)
            return false;
        moveFocus(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modified)
            return false;
        if (focused && focused->kind == Kind::TextEdit && focused->control->hasStyle(kWantReturn))
            return false;
        if (!event->isAutoRepeat())
            pressEnter(focused);
        return true;
    case Qt::Key_Escape:
        if (built && (built->shellFlags & SHIDIF_DONEBUTTON) && !event->isAutoRepeat())
            okTapped();
        return true;
    case Qt::Key_Space:
        if (focused && (focused->kind == Kind::OwnerDrawn || focused->kind == Kind::Text)) {
            if (!event->isAutoRepeat())
                tapControl(*focused);
            return true;
        }
        return false;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!focused || focused->kind != Kind::ScrollBar)
            return false;
        if (key == Qt::Key_Left || key == Qt::Key_Up)
            scrollStep(*focused, SB_LINELEFT);
        else if (key == Qt::Key_Right || key == Qt::Key_Down)
            scrollStep(*focused, SB_LINERIGHT);
        else
            scrollStep(*focused, key == Qt::Key_PageUp ? SB_PAGELEFT : SB_PAGERIGHT);
        return true;
    default:
        return false;
    }
}

bool DeviceWindow::Impl::pressEnter(View* focused)
{
    // A focused button is pressed itself, as a desktop dialog does.
    if (focused && focused->control->visible && focused->control->enabled &&
        (focused->kind == Kind::PushButton || focused->kind == Kind::OwnerDrawn ||
         (focused->kind == Kind::Text && focused->tabStop))) {
        tapControl(*focused);
        return true;
    }
    const View* only = nullptr;
    int shown = 0;
    for (const View& view : views) {
        if (view.kind != Kind::PushButton || !view.control->visible || !view.control->enabled)
            continue;
        if ((view.control->style & 0xF) == BS_DEFPUSHBUTTON) {
            tapControl(view);
            return true;
        }
        only = &view;
        ++shown;
    }
    if (shown == 1) {
        tapControl(*only);
        return true;
    }
    return false;
}

void DeviceWindow::Impl::updateFocusMark()
{
    if (!focusMark)
        return;
    const View* view = viewFor(window->focusWidget());
    const bool marked = focusShown && !boxOpen && view && view->widget->isVisibleTo(window) &&
                        (view->kind == Kind::OwnerDrawn || view->kind == Kind::Text);
    if (!marked) {
        focusMark->hide();
        return;
    }
    focusMark->setGeometry(view->widget->geometry().adjusted(-1, -1, 1, 1) & client->rect());
    focusMark->show();
    focusMark->raise();
    if (panel->isVisibleTo(window))
        panel->raise();
}

void DeviceWindow::Impl::paintOwnerDrawn(View& view)
{
    auto* widget = static_cast<OwnerDrawn*>(view.widget);
    view.ownerPainted = view.control->visible ? drawOwnerItem(view.control) != 0 : true;
    widget->setPainted(view.ownerPainted);
}

// Drawing that the presenter itself asked for (the owner-drawn buttons) does
// not count as drawing over a picture.
void DeviceWindow::Impl::refreshPicturesGeneration()
{
    const uint64_t generation = surface() ? surface()->generation() : 0;
    for (View& view : views)
        if (view.kind == Kind::Picture && !view.overdrawn)
            view.checkedGeneration = generation;
}

void DeviceWindow::Impl::refresh(View& view)
{
    Window* c = view.control;
    QWidget* w = view.widget;
    const QSignalBlocker blocker(w);
    QRect geometry = toQRect(c->rect);
    const QFont font = fontFor(c);

    switch (view.kind) {
    case Kind::Text: {
        auto* label = static_cast<QLabel*>(w);
        label->setFont(font);
        label->setText(displayText(c->text));
        Qt::Alignment alignment = Qt::AlignLeft;
        if ((c->style & 0x3) == SS_CENTER)
            alignment = Qt::AlignHCenter;
        else if ((c->style & 0x3) == SS_RIGHT)
            alignment = Qt::AlignRight;
        alignment |= c->hasStyle(SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        label->setAlignment(alignment);
        StaticColors colors;
        if (!staticColors(c, colors))
            colors = StaticColors{};
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, toQColor(colors.text));
        palette.setColor(QPalette::Window, toQColor(colors.background));
        label->setPalette(palette);
        label->setAutoFillBackground(!colors.transparent);
        break;
    }
    case Kind::Picture: {
        const bool framed = (c->style & (WS_BORDER | SS_SUNKEN)) != 0;
        if (framed)
            geometry.adjust(-1, -1, 1, 1);
        view.overdrawn = false;
        view.checkedGeneration = surface() ? surface()->generation() : 0;
        static_cast<Picture*>(w)->set(c->bitmap ? bitmapImage(c->bitmap) : QImage(), framed, false);
        static_cast<Picture*>(w)->setSurface(c->pictureSurface);
        break;
    }
    case Kind::OwnerDrawn:
        break;
    case Kind::GroupBox: {
        auto* box = static_cast<QGroupBox*>(w);
        box->setFont(font);
        box->setTitle(toQString(c->text));
        break;
    }
    case Kind::PushButton: {
        auto* button = static_cast<QPushButton*>(w);
        button->setFont(font);
        button->setText(literalAmpersands(displayText(c->text)));
        break;
    }
    case Kind::CheckBox: {
        auto* box = static_cast<QCheckBox*>(w);
        box->setFont(font);
        box->setText(literalAmpersands(displayText(c->text)));
        box->setChecked(c->checked);
        // Check boxes ask their dialog for colours as statics do (the search
        // form paints its groups' boxes in the group's colour).
        StaticColors colors;
        if (!staticColors(c, colors))
            colors = StaticColors{};
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, toQColor(colors.text));
        palette.setColor(QPalette::Window, toQColor(colors.background));
        box->setPalette(palette);
        box->setAutoFillBackground(!colors.transparent);
        break;
    }
    case Kind::LineEdit: {
        auto* edit = static_cast<QLineEdit*>(w);
        edit->setFont(font);
        const QString text = toQString(c->text);
        if (edit->text() != text) {
            edit->setText(text);
            // A text that the program sets shows from its start, as on the
            // handheld; text the user is typing keeps its caret.
            if (!edit->hasFocus())
                edit->setCursorPosition(0);
        }
        // The text stands at the top of a tall one-line edit (the bookmark
        // note), as on the handheld, not in its middle.
        edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        edit->setReadOnly(c->hasStyle(ES_READONLY));
        edit->setStyleSheet(c->hasStyle(WS_BORDER)
                                ? QStringLiteral("QLineEdit { border: 1px solid black; background: white; "
                                                 "padding: 0px 1px; }")
                                : QStringLiteral("QLineEdit { border: none; background: white; }"));
        break;
    }
    case Kind::TextEdit: {
        auto* edit = static_cast<QPlainTextEdit*>(w);
        edit->setFont(font);
        const QString text = displayText(c->text);
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
        edit->setReadOnly(c->hasStyle(ES_READONLY));
        edit->setVerticalScrollBarPolicy(verticalPolicy(c));
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setBorder(edit, c->hasStyle(WS_BORDER));
        break;
    }
    case Kind::ComboBox: {
        auto* combo = static_cast<QComboBox*>(w);
        combo->setFont(font);
        if (!sameTexts(c->items, comboTexts(combo))) {
            combo->clear();
            for (const Text& item : c->items)
                combo->addItem(toQString(item));
        }
        combo->setCurrentIndex(c->selected >= 0 && c->selected < combo->count() ? c->selected : -1);
        const int height = comboHeight(font, geometry.height());
        const int rowHeight = std::max(1, QFontMetrics(font).height() + 2);
        combo->setMaxVisibleItems(std::max(4, (geometry.height() - height) / rowHeight));
        geometry.setHeight(height);
        break;
    }
    case Kind::ListBox: {
        auto* list = static_cast<QListWidget*>(w);
        list->setFont(font);
        if (!sameTexts(c->items, listTexts(list))) {
            const int scroll = list->verticalScrollBar()->value();
            list->clear();
            for (const Text& item : c->items)
                list->addItem(toQString(item));
            list->verticalScrollBar()->setValue(scroll);
        }
        constexpr uint32_t kNoSelection = 0x4000; // LBS_NOSEL
        const bool selectable = (c->style & kNoSelection) == 0;
        list->setSelectionMode(selectable ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
        if (selectable && c->selected >= 0 && c->selected < list->count())
            list->setCurrentRow(c->selected);
        else
            list->clearSelection();
        list->setVerticalScrollBarPolicy(verticalPolicy(c));
        setBorder(list, c->hasStyle(WS_BORDER));
        break;
    }
    case Kind::TreeView: {
        auto* tree = static_cast<QTreeWidget*>(w);
        tree->setFont(font);
        const int scroll = tree->verticalScrollBar()->value();
        tree->clear();
        QTreeWidgetItem* current = nullptr;
        std::vector<QTreeWidgetItem*> expanded;
        addTreeItems(tree, nullptr, c->roots, c->treeSelected, current, expanded);
        for (QTreeWidgetItem* item : expanded)
            item->setExpanded(true);
        tree->setRootIsDecorated(c->hasStyle(TVS_LINESATROOT) || c->hasStyle(TVS_HASBUTTONS));
        if (current)
            tree->setCurrentItem(current);
        else
            tree->setCurrentItem(nullptr);
        tree->verticalScrollBar()->setValue(scroll);
        if (current)
            tree->scrollToItem(current);
        setBorder(tree, c->hasStyle(WS_BORDER));
        break;
    }
    case Kind::TabControl: {
        auto* bar = static_cast<QTabBar*>(w);
        bar->setFont(font);
        QStringList labels;
        for (const Text& tab : c->tabs)
            labels.push_back(toQString(tab));
        if (tabTexts(bar) != labels) {
            while (bar->count() > 0)
                bar->removeTab(0);
            for (const QString& label : labels)
                bar->addTab(label);
        }
        if (c->tabSelected >= 0 && c->tabSelected < bar->count())
            bar->setCurrentIndex(c->tabSelected);
        // The tabs stand at the edge of the control's rectangle that the
        // style names; the rest of the rectangle belongs to the pages. A
        // rectangle lower than the tabs (the result browser's holds only
        // the tabs, measured for the handheld's smaller ones) keeps its top,
        // and the tabs take the height they need.
        const int height = bar->sizeHint().height();
        if (bar->shape() == QTabBar::RoundedSouth && height < geometry.height())
            geometry.setTop(geometry.bottom() - height + 1);
        else
            geometry.setHeight(height);
        break;
    }
    case Kind::ScrollBar: {
        auto* bar = static_cast<QScrollBar*>(w);
        bar->setRange(c->scrollMin, c->scrollMax);
        bar->setPageStep(1);
        bar->setSingleStep(1);
        if (!bar->isSliderDown())
            bar->setValue(c->scrollPos);
        else
            bar->setSliderPosition(c->scrollPos);
        break;
    }
    case Kind::Other:
        break;
    }

    w->setGeometry(geometry);
    w->setEnabled(c->enabled);
    w->setVisible(c->visible);
    if (view.kind == Kind::OwnerDrawn) {
        paintOwnerDrawn(view);
        refreshPicturesGeneration();
    }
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
}

void DeviceWindow::Impl::pollSurface()
{
    // Pictures with surfaces of their own are drawn on from other threads.
    for (View& view : views)
        if (view.kind == Kind::Picture && view.control->visible &&
            static_cast<Picture*>(view.widget)->surfaceChanged())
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
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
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
    d.focusMark = new FocusMark(d.client);
    // The keys reach the controls' widgets, the message box, or the window
    // itself when no control has the focus.
    d.keyHook = new EventHook(this, [this](QObject* watched, QEvent* event) {
        return impl_->filterInput(watched, event);
    });
    installEventFilter(d.keyHook);
    d.overlay->installEventFilter(d.keyHook);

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

void DeviceWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (impl_->closeRequested)
        QTimer::singleShot(0, this, [this] { impl_->closeRequested(); });
}

} // namespace platform
