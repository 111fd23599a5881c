// platform/window.h: the dialog and control model.
//
// A dialog is a window made from a template; its controls are windows too.
// Each window keeps the state that the screens read and set (text, check
// state, list entries, tree items, tab pages, scroll position) and that the
// presenters show. Nothing here draws or waits: dialogs are run by
// platform/dialog.h, shown by a host (platform/host.h).
#pragma once

#include "platform/types.h"

#include <memory>
#include <vector>

namespace platform {

class Surface;
struct Font;
struct Dialog;
struct Window;

using DialogProc = intptr_t (*)(Window* dialog, Message message, WParam first, LParam second);

enum class ControlClass {
    Dialog,
    Static,
    Button, // push button or owner-drawn button (style BS_OWNERDRAW)
    CheckBox, // automatic check box
    Edit,
    ComboBox,
    ListBox,
    TreeView,
    TabControl,
    ScrollBar,
    Shell, // the shell's own windows: the input panel and its button
};

// One item of a tree view; owned by its parent item or by the tree.
struct TreeItem {
    Text text;
    intptr_t data = 0;
    bool expanded = false;
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;
};

struct Window {
    ControlClass controlClass = ControlClass::Static;
    int id = 0;
    uint32_t style = 0;
    Text text;
    Rect rect; // pixels, relative to the dialog's client area
    bool visible = true;
    bool enabled = true;
    Dialog* dialog = nullptr; // the dialog that holds this control (itself for a dialog)
    const Font* font = nullptr;

    int bitmap = 0; // static picture: resource id of the bitmap shown, 0 for none
    // static picture: its own drawing surface (controlSurface), shown in place
    // of the bitmap once it exists; null until then
    std::shared_ptr<Surface> pictureSurface;
    bool checked = false; // check box

    // combo box and list box
    std::vector<Text> items;
    int selected = -1;

    // tree view
    std::vector<std::unique_ptr<TreeItem>> roots;
    TreeItem* treeSelected = nullptr;

    // tab control
    std::vector<Text> tabs;
    int tabSelected = -1;

    // scroll bar
    int scrollMin = 0;
    int scrollMax = 100;
    int scrollPos = 0;

    bool is(ControlClass c) const { return controlClass == c; }
    bool hasStyle(uint32_t s) const { return (style & s) == s; }
    virtual ~Window() = default;
};

// A dialog window: made from a template by dialogBox(), alive until its
// modal loop has ended and it has received WM_DESTROY.
struct Dialog : Window {
    int templateId = 0;
    DialogProc proc = nullptr;
    Dialog* owner = nullptr;
    std::vector<std::unique_ptr<Window>> controls; // template order
    bool ended = false;
    intptr_t result = 0;
    bool shown = false; // false while WM_INITDIALOG runs
    bool fullScreen = false; // set up as a full-screen dialog by initDialog()
    uint32_t shellFlags = 0; // flags given to initDialog()
    std::unique_ptr<Surface> surface; // what the dialog procedure painted on the dialog itself
};

// --- generic window operations ---------------------------------------------

// The control with that id of the dialog, or null.
Window* dialogItem(Window* dialog, int id);
// Sets a window's text (a dialog's text is its title).
void setWindowText(Window* window, const Text& text);
Text windowText(const Window* window);
enum class Show { Hide, Show };
void showWindow(Window* window, Show show);
enum class Redraw { No, Yes };
// WM_SETFONT: the control draws its text in that font from now on.
void setWindowFont(Window* window, const Font* font, Redraw redraw);
// A picture static's own drawing surface, as large as the control, which the
// presenters show in place of its bitmap: the search animation draws its
// frames on it from a thread of its own. Made on the first call, white with
// the control's bitmap copied to its top-left corner, and kept as long as the
// control; the host is told, so that it shows the surface from then on. Call
// it on the user-interface thread; drawing on the surface is safe from any
// thread (platform/surface.h), and whoever holds the pointer keeps the
// surface alive, also after the control has gone. Null for a null window and
// for every window that is not a picture static (SS_BITMAP).
std::shared_ptr<Surface> controlSurface(Window* control);
// Sends a message to a dialog's procedure (controls ignore messages here);
// returns the procedure's result, 0 for a window without procedure.
intptr_t sendMessage(Window* window, Message message, WParam first, LParam second);

// --- buttons and check boxes ------------------------------------------------
enum class Check { Unchecked, Checked };
void setCheck(Window* button, Check check);
bool isChecked(const Window* button);

// --- combo boxes and list boxes ---------------------------------------------
// Adds an entry; a box with the sort style (CBS_SORT / LBS_SORT) inserts it in
// German dictionary order (germanCompare, platform/text.h), others append.
// Returns its index.
int listAddString(Window* box, const Text& text);
// Inserts at an index (-1 appends), ignoring the sort style.
int listInsertString(Window* box, int index, const Text& text);
void listResetContent(Window* box);
int listCount(const Window* box);
// The selected index, -1 for none.
int listCurrentSelection(const Window* box);
// Selects index (-1 clears); an index out of range clears and returns false.
bool listSetCurrentSelection(Window* box, int index);
// The entry's text, empty for an index out of range.
Text listItemText(const Window* box, int index);
// The index of the first entry whose text equals text exactly, or -1.
int listFindExact(const Window* box, const Text& text);

// --- tree views -------------------------------------------------------------
// Appends an item under parent (null: top level). Returns the new item.
TreeItem* treeInsertItem(Window* tree, TreeItem* parent, const Text& text, intptr_t data);
void treeDeleteAllItems(Window* tree);
// Removes an item and its children; a selected item or descendant clears the selection.
void treeDeleteItem(Window* tree, TreeItem* item);
enum class Expand { Collapse, Expand };
void treeExpand(TreeItem* item, Expand expand);
void treeSelectItem(Window* tree, TreeItem* item);
TreeItem* treeSelection(const Window* tree);
// The item found by indexes from the top level, or null.
TreeItem* treeItemAt(const Window* tree, const std::vector<int>& path);
std::vector<int> treePathOf(const TreeItem* item, const Window* tree);

// --- tab controls -----------------------------------------------------------
int tabInsertItem(Window* tabs, int index, const Text& label);
int tabCurrentSelection(const Window* tabs);
void tabSetCurrentSelection(Window* tabs, int index);

// --- scroll bars ------------------------------------------------------------
void scrollSetRange(Window* bar, int min, int max);
void scrollSetPosition(Window* bar, int pos); // clamped to the range

} // namespace platform
