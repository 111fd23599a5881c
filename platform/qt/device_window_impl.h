// platform/qt/device_window_impl.h: the device window's inner state, shared
// by the files of platform/qt/ that make up the window; nothing outside them
// includes it.
//
// The window is made of these files:
//   device_window.cpp    the window itself: delivering input, building the
//                        screen from the top dialog, the public functions
//   control_views.cpp    what each kind of control is shown as: its widget's
//                        creation and its refresh from the model, side by side
//   control_list_views.cpp  the same for lists, trees and combo boxes
//                        (control_views.h: what the two share)
//   control_widgets.*    the widgets of our own that some controls use
//   shell_parts.h        the shell's parts around and over the dialog:
//     shell_bars.cpp       the title bar, the menu bar, the client area
//     input_panel.cpp      the on-screen keyboard and its button's toggle
//     message_overlay.cpp  the message box over the whole screen
//   desktop_input.cpp    a desktop's keyboard (Tab, Enter, Escape, Space,
//                        the arrows) and wheel
#pragma once

#include "platform/qt/device_window.h"

#include "platform/input.h"

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

class QEventLoop;
class QKeyEvent;

namespace platform {

class TitleBar;
class MenuBar;
class ClientArea;
class InputPanel;
class MessageOverlay;

inline QString toQString(const Text& text)
{
    return QString::fromStdU16String(text);
}

// Whether a dialog is still open (on the platform's stack).
inline bool isOpenDialog(const Dialog* dialog)
{
    const auto& stack = state().stack;
    return dialog && std::find(stack.begin(), stack.end(), dialog) != stack.end();
}

// An event filter that calls a function.
class EventHook : public QObject {
public:
    EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook) : QObject(parent), hook_(std::move(hook)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return enabled_ && hook_(watched, event); }
    // A window that goes away turns its hooks off first: they call into its
    // state, which is gone before its child widgets are.
    void disable() { enabled_ = false; }

private:
    std::function<bool(QObject*, QEvent*)> hook_;
    bool enabled_ = true;
};

// Where a queued input goes: a control of one build of the screen.
struct ControlRef {
    uint64_t serial = 0;
    Dialog* dialog = nullptr;
    int index = -1; // position among the dialog's controls; -1: the dialog
};

struct DeviceWindow::Impl {
    // What a control is shown as.
    enum class Kind {
        Text, // static text: QLabel
        Picture, // static picture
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
        // a picture that reports taps: the band the keyboard tapped last
        int keyBand = -1;
    };

    DeviceWindow* window = nullptr;
    TitleBar* title = nullptr;
    MenuBar* menu = nullptr;
    ClientArea* client = nullptr;
    InputPanel* panel = nullptr;
    MessageOverlay* overlay = nullptr;

    Dialog* built = nullptr; // the dialog the widgets show
    uint64_t serial = 0; // the build; raised with every rebuild
    Font templateFont; // the font of the built dialog's template
    std::vector<View> views; // template order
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
    // the user has used Tab, from which on the focus is marked on every
    // control but the edits (whose caret shows it).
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

    // The newest open dialog that has been shown, or null.
    Dialog* shownDialog() const;
    Surface* surface() const { return built ? built->surface.get() : nullptr; }

    // --- delivering the user's input (device_window.cpp) -------------------
    // An input names its control by the build it came from; resolve() gives
    // the control only while that build is on the screen and no message box
    // is open, so that input meant for a screen gone since is dropped.

    ControlRef refFor(const View& view) const { return ControlRef{serial, built, view.index}; }
    Window* resolve(const ControlRef& ref) const;
    // Queues an input for a control; it is delivered from the event loop,
    // where a dialog procedure may safely open a nested modal dialog.
    void post(const ControlRef& ref, std::function<void(Window*)> action);
    // Delivers an input at once (where the widget needs the result before it
    // goes on, as a combo box before its list drops down).
    void deliverNow(const ControlRef& ref, const std::function<void(Window*)>& action);
    void delivered(Window* target);

    // --- building and refreshing (device_window.cpp, control_views.cpp) ----

    // Shows the model's changes once no input is queued any more.
    void scheduleSync();
    // Refreshes the changed controls and the shell's parts now.
    void flush();
    // Builds the widgets for the dialog now shown, throwing the old away.
    void rebuild();
    void clearViews();
    // Decides the view's kind and creates its widget (control_views.cpp).
    QWidget* createWidget(View& view);
    // Shows the control's model in its widget, with the widget's signals
    // blocked so that showing it never comes back as a user message.
    void refresh(View& view);
    void refreshPicturesGeneration();
    // Asks the dialog procedure to paint an owner-drawn button (WM_DRAWITEM).
    void paintOwnerDrawn(View& view);
    QFont fontFor(const Window* control) const;
    // Brings the title bar, the menu bar and the input panel up to date.
    void updateChrome();
    // Moves the client area up while the input panel would cover the
    // focused control, and back when it would not.
    void placeClient();
    // Looks whether a surface was drawn on since it was shown.
    void pollSurface();
    // Paints a widget at once; inside a zoom frame the frame's view is what
    // is painted, since an embedded widget has no screen of its own.
    void repaintNow(QWidget* widget);

    // --- the parts of the shell (shell_bars.cpp, input_panel.cpp) ----------

    void okTapped()
    {
        if (!built)
            return;
        post(ControlRef{serial, built, -1}, [](Window* dialog) { input::ok(static_cast<Dialog*>(dialog)); });
    }
    void stylus(const ControlRef& ref, QPoint point)
    {
        post(ref, [point](Window* target) { input::stylus(target->dialog, point.x(), point.y()); });
    }
    // The input panel's button: shows or hides the panel.
    void toggleInputPanel();
    // Sends a key of the input panel to the focused edit.
    void typeKey(int key, const QString& text);

    // --- the keyboard and the wheel (desktop_input.cpp) --------------------

    // Creates the focus frame and the key filter on the window's widgets.
    void setUpKeyboard();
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
    // The arrow keys, Home and End on a picture that reports its taps:
    // taps it in the next band up or down, the first or the last.
    bool stepBand(View& view, int key);
    void tapBand(View& view, int band);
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
};

using Impl = DeviceWindow::Impl;

} // namespace platform
