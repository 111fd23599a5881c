// platform/qt/device_window.h: the handheld's screen as a Qt window.
//
// The window is the 240 x 320 device screen: a title bar with the top
// dialog's title and, for a full-screen dialog, its OK button; the client
// area with the dialog's surface under a real Qt widget for every control;
// a menu bar with the input panel's button; the input panel, an on-screen
// German keyboard, over the lower client area; and message boxes over the
// whole screen. What the user does there reaches the dialog procedures
// through platform::input, exactly as the scenario runner's lines do.
//
// The window only shows the platform state (platform/host.h); the host tells
// it what changed (QtHost), and it never turns a change of the model back
// into a message to a dialog procedure.
#pragma once

#include "platform/host.h"

#include <QPalette>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {

// The device screen's palette: the handheld's light one under any desktop
// theme. The window keeps it, and whatever embeds the window (the zoom
// frame's scene, with the drop-down lists in it) gives it to its items.
QPalette devicePalette();

// The property that marks the screen's lists, trees and text views (a
// QAbstractScrollArea each) that a finger scrolls by swiping, as on a phone;
// the zoom frame, which receives the finger's touch, does the scrolling.
inline constexpr const char* kSwipeScrolls = "vinalisSwipeScrolls";

// A message box as the screen shows it.
struct MessageBoxView {
    Text caption;
    Text text;
    uint32_t flags = MB_OK; // MB_OK or MB_YESNO, and an MB_ICON* icon
};

class DeviceWindow : public QWidget {
public:
    explicit DeviceWindow(QWidget* parent = nullptr);
    ~DeviceWindow() override;
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    // The dialog on the screen: the newest open dialog that has been shown
    // (a dialog in its initialisation is not on the screen yet), or null.
    Dialog* shownDialog() const;

    // Brings the whole screen up to date with the platform state at once:
    // the dialog shown, every control, the title, the menu bar and the panel.
    // Owner-drawn buttons are painted (WM_DRAWITEM) when their dialog is put
    // on the screen.
    void syncNow();

    // Brings the screen up to date with the platform state and paints it at
    // once, without returning to the event loop and without delivering input
    // (updateWindow() in a dialog procedure).
    void paintNow();
    // Repaints at once every picture whose own surface (controlSurface) was
    // drawn on since it was last painted, and nothing else: called while a
    // long statement holds the user-interface thread, so that the search
    // animation's frames reach the screen. Acts at most once per poll period
    // of the surfaces; cheap when nothing changed.
    void repaintDrawnPictures();
    // Repaints the whole window at once as its widgets stand, without
    // bringing them up to date with the platform state (which would send
    // messages) and without delivering input: called while a statement
    // waits for another program's lock.
    void repaintWhileBusy();

    // Notices from the host. A change of the dialogs rebuilds the screen at
    // once; a change of one window is shown when the program next waits.
    void dialogsChanged();
    void windowChanged(Window* window);
    void inputPanelChanged();

    // Shows a message box over the screen and waits, in a nested event loop,
    // until the user answers it: IDOK, or IDYES / IDNO for MB_YESNO.
    int runMessageBox(const MessageBoxView& box);
    // Shows a message box without waiting (for pictures of the screen);
    // closeMessageBox() takes it away again.
    void showMessageBox(const MessageBoxView& box);
    void closeMessageBox();
    // Answers the message box that runMessageBox() waits for, as if the user
    // had pressed that button; nothing when no box is open.
    void answerMessageBox(int answer);
    bool messageBoxOpen() const;

    // Whether inputs wait to be delivered or changes to be shown; they are
    // done when the event loop next runs.
    bool hasPendingWork() const;

    // Moves the keyboard focus to the next (forward) or the previous control
    // that takes input, in reading order (by the top edge, then the left
    // edge), wrapping around at the ends, as Tab and Shift+Tab do. A control
    // that takes input: a push, check or owner-drawn button (not a panel with
    // such controls on it), an edit, a combo or list box, a tree, the tabs, a
    // scroll bar, and a notifying text not lying on an owner-drawn button.
    // Hidden and disabled controls are passed over. Focus entering an edit
    // this way sends no EN_SETFOCUS (unlike a tap), so that a screen does not
    // bring up the input panel for a user with a keyboard. False, and
    // nothing moves, while a message box is open or when no control takes
    // input.
    bool focusNextControl(bool forward);
    // Whether the input panel is on the screen: the platform state asks for
    // it, and no key of a hardware keyboard was typed into an edit since the
    // stylus last tapped one or the panel's button was pressed (typing on a
    // keyboard puts the panel off the screen, without changing the state).
    bool inputPanelOnScreen() const;

    // Called after every user input has been delivered to a dialog
    // procedure, so that the host can end the modal loops of ended dialogs.
    void setInputDelivered(std::function<void()> callback);
    // Called (from the event loop) when the user closes the window.
    void setCloseRequested(std::function<void()> callback);

    // The window's inner state, known only to its implementation.
    struct Impl;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
