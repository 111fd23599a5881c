// platform/dialog.h: modal dialogs, message boxes, timers, fonts and the
// shell services (full-screen state, input panel, browser, program file).
//
// These are the calls that the screens make. They work on the one platform
// state (platform/host.h) and leave what is shown and how the user is waited
// for to the host in use: the Qt presenter or the scripted driver.
#pragma once

#include "platform/window.h"

namespace platform {

// Creates a dialog from template templateId, owned by owner (may be null),
// sends it WM_SETFONT-free initialisation WM_INITDIALOG with param, and runs
// its modal loop until endDialog() is called for it. A dialog ended from
// inside its own WM_INITDIALOG is never shown. The dialog receives
// WM_DESTROY before it is removed. Returns the result given to endDialog(),
// or -1 when the template does not exist (nothing is shown then).
intptr_t dialogBox(int templateId, Window* owner, DialogProc proc, LParam param);

// Ends a dialog's modal loop with result; the loop returns once the message
// being handled is done. False for a window that is not an open dialog.
bool endDialog(Window* dialog, intptr_t result);

// Paints a window's dialog at once, as the handheld does for an update of a
// window whose whole area was invalidated: the host shows the current model
// of the dialog now, not only when the program next waits for the user, and
// handles no user input on the way. For a screen that must show something
// (the search animation's picture) before long work on the user-interface
// thread. Nothing happens for a window that is not in an open dialog, or on
// a host without a screen.
void updateWindow(Window* window);

// The shell's full-screen set-up of a dialog (flags SHIDIF_*): the dialog
// fills the screen under the title bar, which gets an OK button sending
// WM_COMMAND IDOK. The dialog receives WM_SIZE.
bool initDialog(Window* dialog, uint32_t flags);
// The shell's full-screen state of a window (flags SHFS_*).
bool setFullScreen(Window* window, uint32_t flags);

// A message box owned by owner: caption, text, buttons MB_OK or MB_YESNO and
// an icon MB_ICON*. Waits for the user; returns IDOK, IDYES or IDNO.
int messageBox(Window* owner, const Text& text, const Text& caption, uint32_t flags);

// Timers whose callbacks run on the user-interface thread while the program
// waits for the user. Setting an id again restarts it with the new period.
using TimerProc = void (*)(Window* window, Message message, uintptr_t id, uint32_t time);
uintptr_t setTimer(Window* window, uintptr_t id, uint32_t milliseconds, TimerProc proc);
bool killTimer(Window* window, uintptr_t id);

// Fonts by cell height in pixels, weight (700 bold) and face name. Faces the
// machine lacks are replaced by installed look-alikes when drawn.
struct Font {
    int cellHeight = 0;
    int weight = 0;
    Text face;
};
const Font* createFont(int cellHeight, int weight, const Text& face);
// Releases a font; controls still holding it fall back to the dialog's font.
void deleteFont(const Font* font);

// The shell's own windows, found by class name: "SipWndClass" is the input
// panel, "MS_SIPBUTTON" its button. Null when the host has none. Showing or
// hiding them with showWindow() changes the input-panel state.
Window* findWindow(const Text& className);

// Starts the browser with the document path as its one argument (no shell
// involved). True when the browser could be started.
bool launchBrowser(const Text& documentPath);

// The full path of the program's own executable in the program directory,
// with '/' as separator; the program's files lie beside it.
Text moduleFileName();

// One diagnostic line of the program.
void debugOutput(const Text& text);

} // namespace platform
