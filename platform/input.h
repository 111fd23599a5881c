// platform/input.h: what the user does, turned into the messages that the
// dialog procedures receive.
//
// The Qt presenter and the scenario runner both call these, so a tap in the
// window and a "tap" line of a scenario reach a dialog procedure the same
// way. Each returns Applied, or NotApplicable when the action cannot apply
// to that window (hidden, disabled, of another class, no such entry).
#pragma once

#include "platform/window.h"

#include <vector>

namespace platform::input {

enum class Outcome { Applied, NotApplicable };

// A tap on a control: push or owner-drawn button BN_CLICKED; automatic check
// box: toggles, then BN_CLICKED; static with SS_NOTIFY: STN_CLICKED; edit:
// EN_SETFOCUS; combo box: CBN_DROPDOWN; anything else: nothing is sent.
Outcome tap(Window* control);
// OK in the title bar of the top dialog: WM_COMMAND IDOK.
Outcome ok(Dialog* dialog);
// Typing into an edit, replacing its text: EN_SETFOCUS, the text set, EN_CHANGE.
// An edit's text ends at its zero character, so the edit refuses a U+0000
// (type and editChanged alike): it keeps the other characters and shows a
// HINWEIS box that says so, before EN_CHANGE.
Outcome type(Window* edit, const Text& text);
// Text changed in an edit by the presenter's own editing: the text set, EN_CHANGE.
Outcome editChanged(Window* edit, const Text& text);
// Focus entering an edit without typing: EN_SETFOCUS.
Outcome focusEdit(Window* edit);
// Picking entry index of a combo or list box: selection set, then
// CBN_SELCHANGE (a list box only with LBS_NOTIFY).
Outcome select(Window* box, int index);
// Selecting a tree item: selection set, WM_NOTIFY TVN_SELCHANGED.
Outcome selectTreeItem(Window* tree, TreeItem* item);
// Expanding or collapsing a tree item by the user.
Outcome expandTreeItem(Window* tree, TreeItem* item, bool expanded);
// Selecting a tab page: selection set, WM_NOTIFY TCN_SELCHANGE.
Outcome selectTab(Window* tabs, int index);
// A horizontal scroll action: WM_HSCROLL with code and position. For
// SB_THUMBPOSITION and SB_THUMBTRACK the position is the one given, as it
// stands (not clamped to the range; the message carries its low 16 bits);
// for the other codes it is the bar's current position.
Outcome scroll(Window* bar, uint16_t code, int position);
// Stylus moved to (x, y) of the top dialog: WM_MOUSEMOVE.
Outcome stylus(Dialog* dialog, int x, int y);
// The top dialog is repainted: WM_PAINT.
Outcome paint(Dialog* dialog);

// The structures that WM_NOTIFY and WM_DRAWITEM pass in their second parameter.
struct NotifyHeader {
    Window* from = nullptr;
    int id = 0;
    int32_t code = 0;
};
struct TreeViewNotify {
    NotifyHeader header;
    TreeItem* oldItem = nullptr;
    TreeItem* newItem = nullptr;
    intptr_t newItemData = 0;
};

} // namespace platform::input

namespace platform {
class Surface;

struct DrawItem {
    int id = 0;
    Window* item = nullptr;
    Surface* surface = nullptr; // the dialog's surface
    Rect rect; // the item's rectangle on that surface
};

// Asks the dialog procedure to paint an owner-drawn button: WM_DRAWITEM,
// on the dialog's surface at the button's rectangle. Returns what the
// procedure returned (false: the presenter draws a plain button).
intptr_t drawOwnerItem(Window* button);

// The colours of a static control. WM_CTLCOLORSTATIC passes a StaticColors*
// as first parameter and the control as second; a procedure that changes
// them returns non-zero, and the static is drawn with them. A procedure that
// returns false leaves the system's colours (black on the dialog's white).
struct StaticColors {
    Color text = kBlack;
    Color background = kWhite;
    bool transparent = false; // background not filled
};
// Asks the dialog procedure for a static's colours; false: the system's.
bool staticColors(Window* control, StaticColors& colors);
} // namespace platform
