// platform/script/transcript.cpp: the transcript writer: the events of a
// scenario run and the state of a dialog's controls as JSON lines.
#include "platform/script/transcript.h"

#include <ostream>

namespace platform::script {

namespace {

using json = Transcript::json;

// Turns what happens in a scenario run into JSON lines, one object per event. The public methods
// each build an object with an "event" name and pass it to record, the one place that writes
// events. Panel changes take a detour: they stay pending in panelPending_ until flushPanel writes
// them, so the caller has to flush before recording anything that came later. dump describes the
// dialog stack and the top dialog's controls, with the helpers here giving each control the fields
// of its class.
const char* className(ControlClass c)
{
    switch (c) {
    case ControlClass::Dialog:
        return "dialog";
    case ControlClass::Static:
        return "static";
    case ControlClass::Button:
        return "button";
    case ControlClass::CheckBox:
        return "checkbox";
    case ControlClass::Edit:
        return "edit";
    case ControlClass::ComboBox:
        return "combobox";
    case ControlClass::ListBox:
        return "listbox";
    case ControlClass::TreeView:
        return "treeview";
    case ControlClass::TabControl:
        return "tabcontrol";
    case ControlClass::ScrollBar:
        return "scrollbar";
    case ControlClass::Shell:
        return "shell";
    }
    // The switch has no default, so a compiler can warn when a class is missing from it. This
    // return covers a value outside the enum.
    return "unknown";
}

const char* iconName(uint32_t flags)
{
    // The four icon bits are compared as one value, not tested singly: with the Win32 values a
    // warning is 0x30, which contains the bits of both error (0x10) and question (0x20).
    switch (flags & 0xF0) {
    case MB_ICONINFORMATION:
        return "information";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONWARNING:
        return "warning";
    case MB_ICONERROR:
        return "error";
    default:
        return "none";
    }
}

// Calls itself for the children, so the JSON nests as deep as the tree. An item without children
// gets an empty array, not null.
json treeItemsJson(const std::vector<std::unique_ptr<TreeItem>>& items)
{
    json array = json::array();
    for (const auto& item : items)
        array.push_back({{"text", toUtf8(item->text)},
                         {"data", item->data},
                         {"expanded", item->expanded},
                         {"children", treeItemsJson(item->children)}});
    return array;
}

// Starts with the fields shared by all controls; the switch adds those of the class. What counts
// as "selected" differs: an index for lists and tabs, an array of indexes for a tree.
json controlJson(const Window& c)
{
    json j = {{"id", c.id}, {"class", className(c.controlClass)}, {"visible", c.visible}, {"text", toUtf8(c.text)}};
    switch (c.controlClass) {
    case ControlClass::Static:
        // Both arms of the conditional need one type, hence json(...) around each. A bitmap of 0
        // is written as null.
        j["bitmap"] = c.bitmap ? json(c.bitmap) : json(nullptr);
        break;
    case ControlClass::CheckBox:
        j["checked"] = c.checked;
        break;
    case ControlClass::ComboBox:
    case ControlClass::ListBox: {
        json items = json::array();
        for (const Text& t : c.items)
            items.push_back(toUtf8(t));
        j["items"] = items;
        j["selected"] = c.selected;
        break;
    }
    case ControlClass::TreeView: {
        j["items"] = treeItemsJson(c.roots);
        // Item texts may repeat in a tree, so the selection is given by the indexes from
        // treePathOf; null when nothing is selected.
        if (c.treeSelected) {
            json path = json::array();
            for (int i : treePathOf(c.treeSelected, &c))
                path.push_back(i);
            j["selected"] = path;
        } else {
            j["selected"] = nullptr;
        }
        break;
    }
    case ControlClass::TabControl: {
        json items = json::array();
        for (const Text& t : c.tabs)
            items.push_back(toUtf8(t));
        j["items"] = items;
        j["selected"] = c.tabSelected;
        break;
    }
    case ControlClass::ScrollBar:
        j["min"] = c.scrollMin;
        j["max"] = c.scrollMax;
        j["pos"] = c.scrollPos;
        break;
    // The remaining classes have no fields beyond the shared ones.
    default:
        break;
    }
    return j;
}

} // namespace

// Each line goes out whole and at once, so that a run that dies (a crash of
// the program, a kill) leaves every line before it. A text that is not
// UTF-8 is written with U+FFFD in place of its bad bytes rather than
// throwing: the transcript is always valid JSON lines.
void Transcript::record(const json& event)
{
    // An indent of -1 keeps the object on one line, and JSON escapes line breaks inside texts, so
    // a raw newline only ever ends an event. The false lets non-ASCII text through as UTF-8
    // instead of escapes.
    out_ << event.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    out_.flush();
}

void Transcript::flush()
{
    out_.flush();
}

void Transcript::flushPanel()
{
    // Does nothing unless a change is pending, so callers may flush freely. Several changes since
    // the last flush become one event, with the state as it is now.
    if (!panelPending_)
        return;
    panelPending_ = false;
    record({{"event", "panel"}, {"panel", state().panelShown}, {"button", state().buttonShown}});
}

void Transcript::open(const Dialog& dialog)
{
    record({{"event", "open"},
            {"template", dialog.templateId},
            {"owner", dialog.owner ? json(dialog.owner->templateId) : json(nullptr)}});
}

void Transcript::close(const Dialog& dialog, intptr_t result)
{
    record({{"event", "close"}, {"template", dialog.templateId}, {"result", result}});
}

void Transcript::box(const Text& caption, const Text& text, uint32_t flags)
{
    // Anything but MB_YESNO is recorded as "ok", the same split that ScriptHost::messageBox and
    // ScriptHost::answer make.
    const bool yesNo = (flags & 0xF) == MB_YESNO;
    record({{"event", "box"},
            {"caption", toUtf8(caption)},
            {"text", toUtf8(text)},
            {"buttons", yesNo ? "yesno" : "ok"},
            {"icon", iconName(flags)}});
}

void Transcript::answer(const std::string& button)
{
    record({{"event", "answer"}, {"button", button}});
}

void Transcript::fullScreen(const Window* window)
{
    // Stays null when there is no window or the window belongs to no dialog.
    json t = nullptr;
    if (window && window->dialog)
        t = window->dialog->templateId;
    record({{"event", "fullscreen"}, {"window", t}});
}

void Transcript::debug(const Text& text)
{
    record({{"event", "debug"}, {"text", toUtf8(text)}});
}

void Transcript::browser(const Text& path, bool ok)
{
    record({{"event", "browser"}, {"path", toUtf8(path)}, {"ok", ok}});
}

void Transcript::exit(int code)
{
    record({{"event", "exit"}, {"code", code}});
}

void Transcript::dump(const Dialog* top)
{
    // The stack lists the template of each open dialog, but controls are written for the top one
    // alone. With no dialog, template and title are null and controls is an empty array.
    json stack = json::array();
    for (Dialog* d : state().stack)
        stack.push_back(d->templateId);
    json controls = json::array();
    if (top)
        for (const auto& c : top->controls)
            controls.push_back(controlJson(*c));
    record({{"event", "dump"},
            {"template", top ? json(top->templateId) : json(nullptr)},
            {"title", top ? json(toUtf8(top->text)) : json(nullptr)},
            {"stack", stack},
            {"controls", controls}});
}

void Transcript::fail(int line, const json& expected, const json& actual)
{
    record({{"event", "fail"}, {"line", line}, {"expected", expected}, {"actual", actual}});
}

void Transcript::error(int line, const std::string& message)
{
    record({{"event", "error"}, {"line", line}, {"message", message}});
}

} // namespace platform::script
