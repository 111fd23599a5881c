// platform/script/scenario.cpp: the scripted host and the scenario player.
//
// The scripted host is a platform::Host without window or clock: whenever
// the program waits for the user (a dialog's modal loop, a message box) it
// plays the next line of the scenario, and timers fall due only when a
// "wait" line lets virtual time pass. Every notice of the platform becomes a
// transcript event, so the same run always gives the same transcript.
#include "platform/script/scenario.h"

#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt/render.h"
#include "platform/resources.h"

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <ostream>
#include <sstream>

namespace platform::script {

using json = nlohmann::ordered_json;

bool splitLine(const std::string& line, std::vector<Word>& words, std::string& message)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            break;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.text += c;
                    continue;
                }
                if (i >= line.size())
                    break;
                const char e = line[i++];
                switch (e) {
                case '"': word.text += '"'; break;
                case '\\': word.text += '\\'; break;
                case 'n': word.text += '\n'; break;
                case 'r': word.text += '\r'; break;
                case 't': word.text += '\t'; break;
                default:
                    message = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                message = "unclosed quote";
                return false;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                message = "text after a closing quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word.text += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

namespace {

const char* className(ControlClass c)
{
    switch (c) {
    case ControlClass::Dialog: return "dialog";
    case ControlClass::Static: return "static";
    case ControlClass::Button: return "button";
    case ControlClass::CheckBox: return "checkbox";
    case ControlClass::Edit: return "edit";
    case ControlClass::ComboBox: return "combobox";
    case ControlClass::ListBox: return "listbox";
    case ControlClass::TreeView: return "treeview";
    case ControlClass::TabControl: return "tabcontrol";
    case ControlClass::ScrollBar: return "scrollbar";
    case ControlClass::Shell: return "shell";
    }
    return "unknown";
}

const char* iconName(uint32_t flags)
{
    switch (flags & 0xF0) {
    case MB_ICONINFORMATION: return "information";
    case MB_ICONQUESTION: return "question";
    case MB_ICONWARNING: return "warning";
    case MB_ICONERROR: return "error";
    default: return "none";
    }
}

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

json controlJson(const Window& c)
{
    json j = {{"id", c.id}, {"class", className(c.controlClass)}, {"visible", c.visible},
              {"text", toUtf8(c.text)}};
    switch (c.controlClass) {
    case ControlClass::Static:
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
    default:
        break;
    }
    return j;
}

struct Line {
    int number = 0;
    std::vector<Word> words;
};

// The message box that is open while the player waits for its answer.
struct OpenBox {
    bool open = false;
    Text caption;
    Text text;
    uint32_t flags = 0;
    int answer = 0;
};

class ScriptHost final : public Host {
public:
    ScriptHost(const ScenarioOptions& options, std::vector<Line> lines, std::ostream& out)
        : options_(options), lines_(std::move(lines)), out_(out)
    {
    }

    int status() const { return status_; }
    bool stopped() const { return stopping_; }

    // After the entry function returned: play what is left (checks only).
    void finish(int exitCode)
    {
        if (!stopping_) {
            ended_ = true;
            exitCode_ = exitCode;
            flushPanel();
            record({{"event", "exit"}, {"code", exitCode}});
            while (!stopping_ && next_ < lines_.size())
                playLine(lines_[next_++]);
        }
        flushPanel();
        out_.flush();
    }

    // --- Host ----------------------------------------------------------------

    void runModalLoop(Dialog* dialog) override
    {
        while (!dialog->ended) {
            if (stopping_ || next_ >= lines_.size()) {
                stop();
                return;
            }
            playLine(lines_[next_++]);
        }
    }

    int messageBox(Dialog*, const Text& caption, const Text& text, uint32_t flags) override
    {
        flushPanel();
        const bool yesNo = (flags & 0xF) == MB_YESNO;
        record({{"event", "box"}, {"caption", toUtf8(caption)}, {"text", toUtf8(text)},
              {"buttons", yesNo ? "yesno" : "ok"}, {"icon", iconName(flags)}});
        OpenBox saved = box_;
        box_ = OpenBox{true, caption, text, flags, 0};
        while (box_.answer == 0) {
            if (stopping_ || next_ >= lines_.size()) {
                stop();
                box_.answer = yesNo ? IDNO : IDOK;
                break;
            }
            playLine(lines_[next_++]);
        }
        const int answer = box_.answer;
        box_ = saved;
        return answer;
    }

    void dialogCreated(Dialog* dialog) override
    {
        flushPanel();
        record({{"event", "open"}, {"template", dialog->templateId},
              {"owner", dialog->owner ? json(dialog->owner->templateId) : json(nullptr)}});
    }

    void dialogDestroyed(Dialog* dialog, intptr_t result) override
    {
        flushPanel();
        record({{"event", "close"}, {"template", dialog->templateId}, {"result", result}});
    }

    void inputPanelChanged(bool, bool) override
    {
        // setInputPanelVisibility sets the panel and its button one after the
        // other; the transcript tells the pair once, when both are set.
        panelPending_ = true;
    }

    void fullScreenChanged(Window* window, uint32_t) override
    {
        flushPanel();
        json t = nullptr;
        if (window && window->dialog)
            t = window->dialog->templateId;
        record({{"event", "fullscreen"}, {"window", t}});
    }

    void debugLine(const Text& text) override
    {
        flushPanel();
        record({{"event", "debug"}, {"text", toUtf8(text)}});
    }

    bool launchBrowser(const Text& path) override
    {
        flushPanel();
        bool ok = true;
        if (!options_.browserProgram.empty())
            ok = QProcess::startDetached(QString::fromStdString(options_.browserProgram),
                                         QStringList{QString::fromStdU16String(path)});
        record({{"event", "browser"}, {"path", toUtf8(path)}, {"ok", ok}});
        return ok;
    }

    uint64_t now() override { return now_; }

private:
    void record(const json& event) { out_ << event.dump() << '\n'; }

    void flushPanel()
    {
        if (!panelPending_)
            return;
        panelPending_ = false;
        record({{"event", "panel"}, {"panel", state().panelShown}, {"button", state().buttonShown}});
    }

    // Ends the run: every open dialog is closed as at process end.
    void stop()
    {
        if (!stopping_) {
            stopping_ = true;
            endAllDialogs();
        }
    }

    void error(const Line& line, const std::string& message)
    {
        flushPanel();
        record({{"event", "error"}, {"line", line.number}, {"message", message}});
        status_ = kUsageError;
        stop();
    }

    void fail(const Line& line, const json& expected, const json& actual)
    {
        flushPanel();
        record({{"event", "fail"}, {"line", line.number}, {"expected", expected}, {"actual", actual}});
        status_ = kExpectFailed;
        stop();
    }

    // The control of the top dialog named by a word, or null after an error.
    Window* control(const Line& line, size_t index, bool mustBeVisible)
    {
        if (line.words.size() <= index) {
            error(line, "a control id is missing");
            return nullptr;
        }
        const std::string& word = line.words[index].text;
        char* end = nullptr;
        const long id = std::strtol(word.c_str(), &end, 10);
        if (word.empty() || *end != 0) {
            error(line, "not a control id: " + word);
            return nullptr;
        }
        Dialog* top = topDialog();
        Window* w = top ? dialogItem(top, static_cast<int>(id)) : nullptr;
        if (!w) {
            error(line, "the top dialog has no control " + word);
            return nullptr;
        }
        if (mustBeVisible && !w->visible) {
            error(line, "control " + word + " is hidden");
            return nullptr;
        }
        return w;
    }

    bool parseIndex(const Word& word, int& index)
    {
        if (word.quoted || word.text.size() < 2 || word.text[0] != '#')
            return false;
        char* end = nullptr;
        const long n = std::strtol(word.text.c_str() + 1, &end, 10);
        if (*end != 0 || n < 0)
            return false;
        index = static_cast<int>(n);
        return true;
    }

    bool parseNumber(const Line& line, size_t index, long& value)
    {
        if (line.words.size() <= index) {
            error(line, "a number is missing");
            return false;
        }
        const std::string& word = line.words[index].text;
        char* end = nullptr;
        value = std::strtol(word.c_str(), &end, 10);
        if (word.empty() || *end != 0) {
            error(line, "not a number: " + word);
            return false;
        }
        return true;
    }

    void applied(const Line& line, input::Outcome outcome, const char* what)
    {
        if (outcome == input::Outcome::NotApplicable)
            error(line, std::string("cannot ") + what + " here");
    }

    void playLine(const Line& line)
    {
        const std::string& verb = line.words[0].text;
        if (verb == "expect") {
            check(line);
            return;
        }
        if (ended_) {
            error(line, "the program has ended");
            return;
        }
        if (verb == "dump") {
            dump();
            return;
        }
        if (box_.open) {
            if (verb != "answer") {
                error(line, "a message box is open");
                return;
            }
            answer(line);
            return;
        }
        act(line);
        flushPanel();
    }

    void answer(const Line& line)
    {
        if (line.words.size() != 2) {
            error(line, "answer needs ok, yes or no");
            return;
        }
        const std::string& which = line.words[1].text;
        const bool yesNo = (box_.flags & 0xF) == MB_YESNO;
        int result = 0;
        if (which == "ok" && !yesNo)
            result = IDOK;
        else if (which == "yes" && yesNo)
            result = IDYES;
        else if (which == "no" && yesNo)
            result = IDNO;
        if (!result) {
            error(line, "the message box has no button " + which);
            return;
        }
        record({{"event", "answer"}, {"button", which}});
        box_.answer = result;
    }

    void act(const Line& line)
    {
        const std::string& verb = line.words[0].text;
        const size_t n = line.words.size();
        Dialog* top = topDialog();
        if (verb == "ok") {
            applied(line, input::ok(top), "tap OK");
        } else if (verb == "paint") {
            applied(line, input::paint(top), "paint");
        } else if (verb == "tap") {
            if (Window* w = control(line, 1, true))
                applied(line, input::tap(w), "tap");
        } else if (verb == "type") {
            Window* w = control(line, 1, true);
            if (!w)
                return;
            if (n != 3 || !w->is(ControlClass::Edit)) {
                error(line, "type needs an edit and one text");
                return;
            }
            applied(line, input::type(w, fromUtf8(line.words[2].text)), "type");
        } else if (verb == "select") {
            Window* w = control(line, 1, true);
            if (!w)
                return;
            if (n != 3 || !(w->is(ControlClass::ComboBox) || w->is(ControlClass::ListBox))) {
                error(line, "select needs a combo or list box and one entry");
                return;
            }
            int index = -1;
            if (!parseIndex(line.words[2], index))
                index = listFindExact(w, fromUtf8(line.words[2].text));
            if (index < 0 || index >= listCount(w)) {
                error(line, "the box holds no entry " + line.words[2].text);
                return;
            }
            applied(line, input::select(w, index), "select");
        } else if (verb == "scroll") {
            Window* w = control(line, 1, true);
            if (!w)
                return;
            if (!w->is(ControlClass::ScrollBar) || n < 3) {
                error(line, "scroll needs a scroll bar and left, right, to N or end");
                return;
            }
            const std::string& how = line.words[2].text;
            if (how == "left" && n == 3) {
                applied(line, input::scroll(w, SB_LINELEFT, 0), "scroll");
            } else if (how == "right" && n == 3) {
                applied(line, input::scroll(w, SB_LINERIGHT, 0), "scroll");
            } else if (how == "end" && n == 3) {
                applied(line, input::scroll(w, SB_ENDSCROLL, 0), "scroll");
            } else if (how == "to" && n == 4) {
                long pos = 0;
                if (parseNumber(line, 3, pos))
                    applied(line, input::scroll(w, SB_THUMBPOSITION, static_cast<int>(pos)), "scroll");
            } else {
                error(line, "scroll needs left, right, to N or end");
            }
        } else if (verb == "tree") {
            Window* w = control(line, 1, true);
            if (!w)
                return;
            if (!w->is(ControlClass::TreeView) || n < 3) {
                error(line, "tree needs a tree view and a path");
                return;
            }
            const std::vector<std::unique_ptr<TreeItem>>* level = &w->roots;
            TreeItem* item = nullptr;
            for (size_t i = 2; i < n; ++i) {
                int index = -1;
                if (!parseIndex(line.words[i], index)) {
                    const Text wanted = fromUtf8(line.words[i].text);
                    for (size_t k = 0; k < level->size(); ++k)
                        if ((*level)[k]->text == wanted) {
                            index = static_cast<int>(k);
                            break;
                        }
                }
                if (index < 0 || index >= static_cast<int>(level->size())) {
                    error(line, "the tree holds no item " + line.words[i].text);
                    return;
                }
                item = (*level)[index].get();
                level = &item->children;
            }
            applied(line, input::selectTreeItem(w, item), "select a tree item");
        } else if (verb == "tab") {
            Window* w = control(line, 1, true);
            long index = 0;
            if (!w || !parseNumber(line, 2, index))
                return;
            if (!w->is(ControlClass::TabControl) || n != 3 || index < 0 ||
                index >= static_cast<long>(w->tabs.size())) {
                error(line, "no such tab page");
                return;
            }
            applied(line, input::selectTab(w, static_cast<int>(index)), "select a tab");
        } else if (verb == "stylus") {
            long x = 0, y = 0;
            if (n != 3) {
                error(line, "stylus needs X and Y");
                return;
            }
            if (!parseNumber(line, 1, x) || !parseNumber(line, 2, y))
                return;
            applied(line, input::stylus(top, static_cast<int>(x), static_cast<int>(y)), "move the stylus");
        } else if (verb == "wait") {
            long ms = 0;
            if (!parseNumber(line, 1, ms))
                return;
            if (ms < 0 || n != 2) {
                error(line, "wait needs a number of milliseconds");
                return;
            }
            const uint64_t target = now_ + static_cast<uint64_t>(ms);
            while (!stopping_) {
                const uint64_t due = nextTimerDue();
                if (due > target)
                    break;
                now_ = std::max(now_, due);
                runDueTimers(now_);
            }
            now_ = std::max(now_, target);
        } else if (verb == "shot") {
            if (n != 2) {
                error(line, "shot needs a name");
                return;
            }
            const std::string path = options_.shotsDirectory + "/" + line.words[1].text + ".png";
            const QImage image = renderDeviceScreen();
            if (!image.save(QString::fromStdString(path), "PNG"))
                error(line, "cannot write " + path);
        } else {
            error(line, "unknown action " + verb);
        }
    }

    static json dialogTemplateJson(const Dialog* d) { return d ? json(d->templateId) : json(nullptr); }

    void dump()
    {
        Dialog* top = topDialog();
        json stack = json::array();
        for (Dialog* d : state().stack)
            stack.push_back(d->templateId);
        json controls = json::array();
        if (top)
            for (const auto& c : top->controls)
                controls.push_back(controlJson(*c));
        record({{"event", "dump"}, {"template", dialogTemplateJson(top)},
              {"title", top ? json(toUtf8(top->text)) : json(nullptr)}, {"stack", stack}, {"controls", controls}});
    }

    // Compares and reports; true when the check held.
    bool holds(const Line& line, const json& expected, const json& actual)
    {
        if (expected == actual)
            return true;
        fail(line, expected, actual);
        return false;
    }

    void check(const Line& line)
    {
        const size_t n = line.words.size();
        if (n < 2) {
            error(line, "expect what?");
            return;
        }
        const std::string& what = line.words[1].text;
        Dialog* top = topDialog();
        auto word = [&](size_t i) { return line.words[i].text; };

        if (what == "dialog") {
            if (n != 3) {
                error(line, "expect dialog needs a template");
                return;
            }
            holds(line, word(2), top ? std::to_string(top->templateId) : std::string("none"));
        } else if (what == "box") {
            if (n != 3 && n != 4) {
                error(line, "expect box needs a caption and may have a text");
                return;
            }
            json expected = {{"caption", word(2)}};
            json actual = nullptr;
            if (box_.open) {
                actual = {{"caption", toUtf8(box_.caption)}};
                if (n == 4)
                    actual["text"] = toUtf8(box_.text);
            }
            if (n == 4)
                expected["text"] = word(3);
            holds(line, expected, actual);
        } else if (what == "nobox") {
            holds(line, nullptr, box_.open ? json({{"caption", toUtf8(box_.caption)}}) : json(nullptr));
        } else if (what == "exit") {
            long code = 0;
            if (n != 3 || !parseNumber(line, 2, code))
                return;
            holds(line, code, ended_ ? json(exitCode_) : json("running"));
        } else if (what == "panel" || what == "sipbutton") {
            if (n != 3 || (word(2) != "shown" && word(2) != "hidden")) {
                error(line, "expect " + what + " needs shown or hidden");
                return;
            }
            const bool shown = what == "panel" ? state().panelShown : state().buttonShown;
            holds(line, word(2), shown ? "shown" : "hidden");
        } else if (what == "text" || what == "visible" || what == "hidden" || what == "checked" ||
                   what == "unchecked" || what == "items" || what == "selected") {
            if (ended_ || !top) {
                error(line, "no dialog is open");
                return;
            }
            Window* w = control(line, 2, false);
            if (!w)
                return;
            if (what == "text") {
                if (n != 4) {
                    error(line, "expect text needs one text");
                    return;
                }
                holds(line, word(3), toUtf8(w->text));
            } else if (what == "visible" || what == "hidden") {
                holds(line, what, w->visible ? "visible" : "hidden");
            } else if (what == "checked" || what == "unchecked") {
                holds(line, what, w->checked ? "checked" : "unchecked");
            } else if (what == "items") {
                json expected = json::array();
                for (size_t i = 3; i < n; ++i)
                    expected.push_back(word(i));
                json actual = json::array();
                for (const Text& t : w->items)
                    actual.push_back(toUtf8(t));
                holds(line, expected, actual);
            } else {
                if (n != 4) {
                    error(line, "expect selected needs one text");
                    return;
                }
                std::string actual;
                if (w->is(ControlClass::TreeView))
                    actual = w->treeSelected ? toUtf8(w->treeSelected->text) : "";
                else if (w->is(ControlClass::TabControl))
                    actual = w->tabSelected >= 0 && w->tabSelected < static_cast<int>(w->tabs.size())
                                 ? toUtf8(w->tabs[w->tabSelected])
                                 : "";
                else
                    actual = toUtf8(listItemText(w, w->selected));
                holds(line, word(3), actual);
            }
        } else {
            error(line, "unknown check " + what);
        }
    }

    const ScenarioOptions& options_;
    std::vector<Line> lines_;
    std::ostream& out_;
    size_t next_ = 0;
    uint64_t now_ = 0;
    int status_ = kPassed;
    bool stopping_ = false;
    bool ended_ = false;
    int exitCode_ = 0;
    bool panelPending_ = false;
    OpenBox box_;
};

const char* const kVerbs[] = {"tap", "ok", "type", "select", "scroll", "tree", "tab", "stylus",
                              "paint", "wait", "answer", "dump", "shot", "expect"};

} // namespace

int runScenario(const ScenarioOptions& options, const std::string& scenarioText, int (*entry)(),
                std::ostream& transcript)
{
    std::vector<Line> lines;
    std::istringstream in(scenarioText);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#')
            continue;
        Line line;
        line.number = number;
        std::string message;
        if (!splitLine(text, line.words, message)) {
            transcript << json({{"event", "error"}, {"line", number}, {"message", message}}).dump() << '\n';
            return kUsageError;
        }
        bool known = false;
        for (const char* verb : kVerbs)
            known = known || line.words[0].text == verb;
        if (!known || line.words[0].quoted) {
            transcript << json({{"event", "error"}, {"line", number},
                                {"message", "unknown action " + line.words[0].text}})
                              .dump()
                       << '\n';
            return kUsageError;
        }
        lines.push_back(std::move(line));
    }

    ScriptHost host(options, std::move(lines), transcript);
    PlatformState& s = state();
    s.panelShown = false;
    s.buttonShown = false;
    s.timers.clear();
    installHost(&host, fromUtf8(options.programDirectory));
    const int code = entry();
    host.finish(code);
    installHost(nullptr, s.programDirectory);
    return host.status();
}

} // namespace platform::script
