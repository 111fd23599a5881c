// platform/input.cpp: the user's actions as messages to dialog procedures.
//
// The one place that decides what a tap, a typed text or a selection sends,
// shared by the Qt presenter and the scenario runner. Each input (but a
// repaint) begins a user action of the data-access layer: the statements it
// runs may wait once more for another program's lock.
#include "platform/input.h"

#include "platform/database/database.h"
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <algorithm>

namespace platform::input {

namespace {

// Whether the user can reach a control: it and its dialog are shown, enabled,
// and its dialog is the one that takes input now.
bool reachable(const Window* control)
{
    if (!control || !control->visible || !control->enabled || !control->dialog)
        return false;
    Dialog* top = topDialog();
    return control->dialog == top && !top->ended;
}

void command(Window* control, uint16_t code)
{
    sendMessage(control->dialog, WM_COMMAND, makeWParam(static_cast<uint16_t>(control->id), code),
                reinterpret_cast<LParam>(control));
}

} // namespace

Outcome tap(Window* control)
{
    beginUserAction();
    if (!reachable(control))
        return Outcome::NotApplicable;
    switch (control->controlClass) {
    case ControlClass::Button:
        command(control, BN_CLICKED);
        break;
    case ControlClass::CheckBox:
        setCheck(control, control->checked ? Check::Unchecked : Check::Checked);
        command(control, BN_CLICKED);
        break;
    case ControlClass::Static:
        if (control->hasStyle(SS_NOTIFY))
            command(control, STN_CLICKED);
        break;
    case ControlClass::Edit:
        command(control, EN_SETFOCUS);
        break;
    case ControlClass::ComboBox:
        command(control, CBN_DROPDOWN);
        break;
    default:
        break;
    }
    return Outcome::Applied;
}

Outcome ok(Dialog* dialog)
{
    beginUserAction();
    if (!dialog || dialog != topDialog() || dialog->ended)
        return Outcome::NotApplicable;
    sendMessage(dialog, WM_COMMAND, makeWParam(IDOK, 0), 0);
    return Outcome::Applied;
}

namespace {

// Every text of the program ends at its zero character, so an edit cannot
// hold a U+0000: one that the user types or pastes is refused. The edit keeps
// all the other characters, and a notice tells the user why one is missing.
constexpr char16_t kZeroCharacterNotice[] =
    u"Das Zeichen U+0000 (Nullzeichen) kann nicht eingegeben werden; es wurde entfernt.";

// The text without its zero characters; removed tells whether it had any.
Text withoutZeroCharacters(const Text& text, bool& removed)
{
    removed = text.find(u'\0') != Text::npos;
    if (!removed)
        return text;
    Text kept;
    kept.reserve(text.size());
    for (const Char c : text) {
        if (c != 0)
            kept += c;
    }
    return kept;
}

void noticeRefusedZero(Window* edit)
{
    messageBox(edit->dialog, kZeroCharacterNotice, u"HINWEIS", MB_OK | MB_ICONINFORMATION);
}

} // namespace

Outcome type(Window* edit, const Text& text)
{
    beginUserAction();
    if (!reachable(edit) || !edit->is(ControlClass::Edit))
        return Outcome::NotApplicable;
    command(edit, EN_SETFOCUS);
    if (!reachable(edit))
        return Outcome::Applied;
    bool refused = false;
    setWindowText(edit, withoutZeroCharacters(text, refused));
    if (refused)
        noticeRefusedZero(edit);
    if (reachable(edit))
        command(edit, EN_CHANGE);
    return Outcome::Applied;
}

Outcome editChanged(Window* edit, const Text& text)
{
    beginUserAction();
    if (!reachable(edit) || !edit->is(ControlClass::Edit))
        return Outcome::NotApplicable;
    bool refused = false;
    const Text kept = withoutZeroCharacters(text, refused);
    if (refused) {
        setWindowText(edit, kept); // the presenter's edit shows it without them
        noticeRefusedZero(edit);
        if (!reachable(edit))
            return Outcome::Applied;
    } else {
        edit->text = text; // the presenter's edit shows it already
    }
    command(edit, EN_CHANGE);
    return Outcome::Applied;
}

Outcome focusEdit(Window* edit)
{
    beginUserAction();
    if (!reachable(edit) || !edit->is(ControlClass::Edit))
        return Outcome::NotApplicable;
    command(edit, EN_SETFOCUS);
    return Outcome::Applied;
}

Outcome select(Window* box, int index)
{
    beginUserAction();
    if (!reachable(box) || index < 0 || index >= listCount(box))
        return Outcome::NotApplicable;
    // A list box without selection only shows its rows.
    if (box->is(ControlClass::ListBox) && box->hasStyle(LBS_NOSEL))
        return Outcome::NotApplicable;
    listSetCurrentSelection(box, index);
    if (box->is(ControlClass::ComboBox))
        command(box, CBN_SELCHANGE);
    else if (box->hasStyle(LBS_NOTIFY))
        command(box, LBN_SELCHANGE);
    return Outcome::Applied;
}

Outcome selectTreeItem(Window* tree, TreeItem* item)
{
    beginUserAction();
    if (!reachable(tree) || !tree->is(ControlClass::TreeView) || !item)
        return Outcome::NotApplicable;
    TreeViewNotify notify;
    notify.header = NotifyHeader{tree, tree->id, TVN_SELCHANGED};
    notify.oldItem = tree->treeSelected;
    notify.newItem = item;
    notify.newItemData = item->data;
    // The user sees the item, so its ancestors are open.
    for (TreeItem* parent = item->parent; parent; parent = parent->parent)
        parent->expanded = true;
    treeSelectItem(tree, item);
    sendMessage(tree->dialog, WM_NOTIFY, static_cast<WParam>(tree->id), reinterpret_cast<LParam>(&notify));
    return Outcome::Applied;
}

Outcome expandTreeItem(Window* tree, TreeItem* item, bool expanded)
{
    beginUserAction();
    if (!reachable(tree) || !item)
        return Outcome::NotApplicable;
    treeExpand(item, expanded ? Expand::Expand : Expand::Collapse);
    return Outcome::Applied;
}

Outcome selectTab(Window* tabs, int index)
{
    beginUserAction();
    if (!reachable(tabs) || !tabs->is(ControlClass::TabControl) || index < 0 ||
        index >= static_cast<int>(tabs->tabs.size()))
        return Outcome::NotApplicable;
    tabSetCurrentSelection(tabs, index);
    NotifyHeader header{tabs, tabs->id, TCN_SELCHANGE};
    sendMessage(tabs->dialog, WM_NOTIFY, static_cast<WParam>(tabs->id), reinterpret_cast<LParam>(&header));
    return Outcome::Applied;
}

Outcome scroll(Window* bar, uint16_t code, int position)
{
    beginUserAction();
    if (!reachable(bar) || !bar->is(ControlClass::ScrollBar))
        return Outcome::NotApplicable;
    // The bar itself does not move on line steps: the dialog procedure sets
    // its position, as the handheld's scroll bars leave it to their owner.
    // A drag reports the position it names as it stands, also one outside
    // the bar's range: the dialog procedure decides what such a position
    // does.
    int reported = bar->scrollPos;
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
        reported = position;
    sendMessage(bar->dialog, WM_HSCROLL, makeWParam(code, static_cast<uint16_t>(reported)),
                reinterpret_cast<LParam>(bar));
    return Outcome::Applied;
}

Outcome stylus(Dialog* dialog, int x, int y)
{
    beginUserAction();
    if (!dialog || dialog != topDialog() || dialog->ended)
        return Outcome::NotApplicable;
    sendMessage(dialog, WM_MOUSEMOVE, 0, makeLParam(static_cast<int16_t>(x), static_cast<int16_t>(y)));
    return Outcome::Applied;
}

Outcome paint(Dialog* dialog)
{
    if (!dialog || dialog != topDialog() || dialog->ended)
        return Outcome::NotApplicable;
    sendMessage(dialog, WM_PAINT, 0, 0);
    return Outcome::Applied;
}

} // namespace platform::input

namespace platform {

intptr_t drawOwnerItem(Window* button)
{
    if (!button || !button->dialog || (button->style & 0xF) != BS_OWNERDRAW || !button->visible)
        return 0;
    Dialog* dialog = button->dialog;
    DrawItem item;
    item.id = button->id;
    item.item = button;
    item.surface = dialog->surface.get();
    item.rect = button->rect;
    return sendMessage(dialog, WM_DRAWITEM, static_cast<WParam>(button->id), reinterpret_cast<LParam>(&item));
}

bool staticColors(Window* control, StaticColors& colors)
{
    if (!control || !control->dialog)
        return false;
    return sendMessage(control->dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(&colors),
                       reinterpret_cast<LParam>(control)) != 0;
}

} // namespace platform
