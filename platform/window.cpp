// platform/window.cpp: operations on the state of windows and controls.
//
// Each operation changes the model and then tells the host, so that the
// presenter in use shows the change. None of them sends a message to a
// dialog procedure: that is what the user's actions do (platform/input.cpp).
#include "platform/window.h"

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "platform/text.h"

#include <algorithm>

namespace platform {

namespace {

// Reports a change to the host once the model already holds it. A null window, or a program state
// with no host set, makes this a no-op, so the operations below also work on the model alone.
void changed(Window* window)
{
    if (window && state().host)
        state().host->windowChanged(window);
}

// Accepts null, so callers can use it as their only guard before they touch the items or the
// selection.
bool isListLike(const Window* box)
{
    return box && (box->is(ControlClass::ComboBox) || box->is(ControlClass::ListBox));
}

// The class must pick the flag because the style bits overlap: 0x0002 is LBS_SORT on a list box
// but CBS_DROPDOWN on a combo box. The box must not be null.
bool isSorted(const Window* box)
{
    return box->is(ControlClass::ComboBox) ? box->hasStyle(CBS_SORT) : box->hasStyle(LBS_SORT);
}

} // namespace

// Looks only at the dialog's own list of controls and returns the first one with the id, so a
// later duplicate is unreachable here. The dialog keeps ownership of the control. The class check
// has to come first, since it is what makes the downcast to Dialog valid.
Window* dialogItem(Window* dialog, int id)
{
    if (!dialog || !dialog->is(ControlClass::Dialog))
        return nullptr;
    auto* d = static_cast<Dialog*>(dialog);
    for (auto& control : d->controls)
        if (control->id == id)
            return control.get();
    return nullptr;
}

void setWindowText(Window* window, const Text& text)
{
    if (!window)
        return;
    window->text = text;
    changed(window);
}

Text windowText(const Window* window)
{
    return window ? window->text : Text();
}

void showWindow(Window* window, Show show)
{
    if (!window)
        return;
    const bool visible = show == Show::Show;
    // A shell window is told apart by its text, and the host gets both flags at once because the
    // panel and its button are separate windows. Unlike ordinary windows below, the host is told
    // even when the visibility stays the same.
    if (window->is(ControlClass::Shell)) {
        // The shell's windows stand for the input panel and its button.
        PlatformState& s = state();
        if (window->text == u"SipWndClass")
            s.panelShown = visible;
        else
            s.buttonShown = visible;
        window->visible = visible;
        if (s.host)
            s.host->inputPanelChanged(s.panelShown, s.buttonShown);
        return;
    }
    if (window->visible == visible)
        return;
    window->visible = visible;
    changed(window);
}

// Stores the pointer, not a copy, so the font must outlive its use by the window. With Redraw::No
// the new font is recorded but the host is not told.
void setWindowFont(Window* window, const Font* font, Redraw redraw)
{
    if (!window)
        return;
    window->font = font;
    if (redraw == Redraw::Yes)
        changed(window);
}

// Creates the surface on the first call and hands out the same one afterwards, sized from the
// control's rectangle at that first call. Control and caller share ownership.
std::shared_ptr<Surface> controlSurface(Window* control)
{
    // The low five bits hold the kind of static control and the higher ones are flags, so the mask
    // is needed: SS_BITMAP with SS_NOTIFY is 0x010E, and 0x010E & 0x1F gives 0x000E.
    if (!control || !control->is(ControlClass::Static) || (control->style & 0x1F) != SS_BITMAP)
        return nullptr;
    if (!control->pictureSurface) {
        // It starts as the picture the control shows, so that showing the
        // surface instead of the bitmap changes nothing until it is drawn on.
        auto surface = std::make_shared<Surface>(control->rect.width, control->rect.height, kWhite);
        if (control->bitmap)
            surface->drawBitmap(control->bitmap, 0, 0);
        control->pictureSurface = std::move(surface);
        changed(control);
    }
    return control->pictureSurface;
}

// Calls the dialog procedure directly, so its result is ready on return and the procedure may run
// nested inside another message.
intptr_t sendMessage(Window* window, Message message, WParam first, LParam second)
{
    if (!window)
        return 0;
    // Handled for every window class before the dialog test, so a dialog procedure does not
    // receive WM_SETFONT by this route. The first parameter carries the font pointer, and a
    // non-zero second one asks for a redraw.
    if (message == WM_SETFONT) {
        setWindowFont(window, reinterpret_cast<const Font*>(first), second ? Redraw::Yes : Redraw::No);
        return 0;
    }
    if (!window->is(ControlClass::Dialog))
        return 0;
    auto* dialog = static_cast<Dialog*>(window);
    return dialog->proc ? dialog->proc(dialog, message, first, second) : 0;
}

// --- buttons ----------------------------------------------------------------

void setCheck(Window* button, Check check)
{
    if (!button)
        return;
    button->checked = check == Check::Checked;
    changed(button);
}

bool isChecked(const Window* button)
{
    return button && button->checked;
}

// --- combo boxes and list boxes ---------------------------------------------

int listAddString(Window* box, const Text& text)
{
    if (!isListLike(box))
        return -1;
    int index = static_cast<int>(box->items.size());
    // The binary search relies on the items already being in germanCompare order; inserting at a
    // chosen index with listInsertString can break that. With "Apfel" and "Birne" present, "apfel"
    // compares equal to the first and gets index 1.
    if (isSorted(box)) {
        // After every entry that does not sort after the new one, as the
        // handheld's sorted boxes insert equal entries after their peers.
        auto at = std::upper_bound(box->items.begin(), box->items.end(), text,
                                   [](const Text& a, const Text& b) { return germanCompare(a, b) < 0; });
        index = static_cast<int>(at - box->items.begin());
    }
    return listInsertString(box, index, text);
}

int listInsertString(Window* box, int index, const Text& text)
{
    if (!isListLike(box))
        return -1;
    const int count = static_cast<int>(box->items.size());
    // An index outside 0..count, such as -1, means append.
    if (index < 0 || index > count)
        index = count;
    box->items.insert(box->items.begin() + index, text);
    // Keeps the same entry selected after the shift: with entry 2 selected, an insertion at 1
    // moves the selection to 3. No selection (-1) is below every valid index and stays as it is.
    if (box->selected >= index)
        ++box->selected;
    changed(box);
    return index;
}

void listResetContent(Window* box)
{
    if (!isListLike(box))
        return;
    box->items.clear();
    box->selected = -1;
    changed(box);
}

int listCount(const Window* box)
{
    return isListLike(box) ? static_cast<int>(box->items.size()) : 0;
}

int listCurrentSelection(const Window* box)
{
    return isListLike(box) ? box->selected : -1;
}

bool listSetCurrentSelection(Window* box, int index)
{
    if (!isListLike(box))
        return false;
    const bool inRange = index >= 0 && index < static_cast<int>(box->items.size());
    box->selected = inRange ? index : -1;
    // A combo box also shows its selection as its own text, so the two are set together; an index
    // out of range clears both.
    if (box->is(ControlClass::ComboBox))
        box->text = inRange ? box->items[index] : Text();
    changed(box);
    return inRange;
}

Text listItemText(const Window* box, int index)
{
    if (!isListLike(box) || index < 0 || index >= static_cast<int>(box->items.size()))
        return Text();
    return box->items[index];
}

// Compares code units, so case matters here although the sort order ignores it. The first of
// several equal entries wins.
int listFindExact(const Window* box, const Text& text)
{
    if (!isListLike(box))
        return -1;
    for (size_t i = 0; i < box->items.size(); ++i)
        if (box->items[i] == text)
            return static_cast<int>(i);
    return -1;
}

// --- tree views -------------------------------------------------------------

TreeItem* treeInsertItem(Window* tree, TreeItem* parent, const Text& text, intptr_t data)
{
    if (!tree || !tree->is(ControlClass::TreeView))
        return nullptr;
    auto item = std::make_unique<TreeItem>();
    item->text = text;
    item->data = data;
    item->parent = parent;
    // Taken before the move gives ownership to the tree. Each item is its own heap object, so the
    // pointer stays valid while sibling lists grow, until the item or an ancestor is deleted.
    TreeItem* raw = item.get();
    (parent ? parent->children : tree->roots).push_back(std::move(item));
    changed(tree);
    return raw;
}

void treeDeleteAllItems(Window* tree)
{
    if (!tree || !tree->is(ControlClass::TreeView))
        return;
    // The selection is a plain pointer into the items, so it is dropped before they are destroyed.
    tree->treeSelected = nullptr;
    tree->roots.clear();
    changed(tree);
}

namespace {
// An item counts as within itself; a null item is within nothing.
bool isWithin(const TreeItem* item, const TreeItem* ancestor)
{
    for (; item; item = item->parent)
        if (item == ancestor)
            return true;
    return false;
}
} // namespace

void treeDeleteItem(Window* tree, TreeItem* item)
{
    if (!tree || !item || !tree->is(ControlClass::TreeView))
        return;
    // Must precede the erase, which destroys the item with its whole subtree: the selection may be
    // a descendant, and the test follows parent pointers through those items.
    if (isWithin(tree->treeSelected, item))
        tree->treeSelected = nullptr;
    auto& siblings = item->parent ? item->parent->children : tree->roots;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [item](const std::unique_ptr<TreeItem>& p) { return p.get() == item; }),
                   siblings.end());
    changed(tree);
}

void treeExpand(TreeItem* item, Expand expand)
{
    if (item)
        item->expanded = expand == Expand::Expand;
    // The tree that holds the item is shown afresh with the next change; find
    // it among the open dialogs so that the presenter updates it now.
    for (Dialog* dialog : state().stack)
        for (auto& control : dialog->controls)
            if (control->is(ControlClass::TreeView)) {
                for (const auto& root : control->roots)
                    if (isWithin(item, root.get())) {
                        changed(control.get());
                        return;
                    }
            }
}

void treeSelectItem(Window* tree, TreeItem* item)
{
    if (!tree || !tree->is(ControlClass::TreeView))
        return;
    tree->treeSelected = item;
    changed(tree);
}

TreeItem* treeSelection(const Window* tree)
{
    return tree ? tree->treeSelected : nullptr;
}

// Each number is an index among siblings, from the root down: {1, 0} is the first child of the
// second root. An empty path or an index out of range gives null.
TreeItem* treeItemAt(const Window* tree, const std::vector<int>& path)
{
    if (!tree || path.empty())
        return nullptr;
    const std::vector<std::unique_ptr<TreeItem>>* level = &tree->roots;
    TreeItem* item = nullptr;
    for (int index : path) {
        if (index < 0 || index >= static_cast<int>(level->size()))
            return nullptr;
        item = (*level)[index].get();
        level = &item->children;
    }
    return item;
}

// The inverse of treeItemAt. It climbs from the item to its root, so each index goes in at the
// front. A null item gives an empty path; otherwise the tree is needed to find the root's index.
std::vector<int> treePathOf(const TreeItem* item, const Window* tree)
{
    std::vector<int> path;
    for (; item; item = item->parent) {
        const auto& siblings = item->parent ? item->parent->children : tree->roots;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == item) {
                path.insert(path.begin(), static_cast<int>(i));
                break;
            }
    }
    return path;
}

// --- tab controls -----------------------------------------------------------

int tabInsertItem(Window* tabs, int index, const Text& label)
{
    if (!tabs || !tabs->is(ControlClass::TabControl))
        return -1;
    const int count = static_cast<int>(tabs->tabs.size());
    if (index < 0 || index > count)
        index = count;
    tabs->tabs.insert(tabs->tabs.begin() + index, label);
    // The first tab becomes the selected one. Later insertions at or before the selection move it
    // along: with tab 0 of one selected, inserting at 0 makes it 1, the same tab as before.
    if (tabs->tabSelected < 0)
        tabs->tabSelected = 0;
    else if (tabs->tabSelected >= index && count > 0)
        ++tabs->tabSelected;
    changed(tabs);
    return index;
}

int tabCurrentSelection(const Window* tabs)
{
    return tabs ? tabs->tabSelected : -1;
}

void tabSetCurrentSelection(Window* tabs, int index)
{
    if (!tabs || index < 0 || index >= static_cast<int>(tabs->tabs.size()))
        return;
    tabs->tabSelected = index;
    changed(tabs);
}

// --- scroll bars ------------------------------------------------------------

void scrollSetRange(Window* bar, int min, int max)
{
    if (!bar)
        return;
    bar->scrollMin = min;
    // Raising max to min keeps the range valid for std::clamp, here and in scrollSetPosition: a
    // request for 5..3 becomes 5..5 and the position 5.
    bar->scrollMax = std::max(min, max);
    bar->scrollPos = std::clamp(bar->scrollPos, bar->scrollMin, bar->scrollMax);
    changed(bar);
}

void scrollSetPosition(Window* bar, int pos)
{
    if (!bar)
        return;
    bar->scrollPos = std::clamp(pos, bar->scrollMin, bar->scrollMax);
    changed(bar);
}

} // namespace platform
