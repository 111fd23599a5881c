// platform/script/script_host.cpp: the scripted host: the platform's
// notices as transcript events, and the scenario's lines played by a table
// of verbs.
#include "platform/script/script_host.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace platform::script {

using json = Transcript::json;

// Plays a parsed scenario against the program in place of a user. The points where the program
// waits, runModalLoop and messageBox, take the next line through next_ and give it to playLine,
// which finds the verb in this table and tests whether its kind fits the moment. An action may
// open a dialog or a box, whose own loop goes on with the following lines inside the first call,
// so calls nest while next_ is shared. error and fail record their event, set status_ and call
// stop; the loops see stopping_ and unwind. finish comes last, after the program has returned.
const ScriptHost::Verb ScriptHost::kVerbs[] = {
    {"tap", Kind::Action, &ScriptHost::tap},       {"ok", Kind::Action, &ScriptHost::ok},
    {"type", Kind::Action, &ScriptHost::type},     {"select", Kind::Action, &ScriptHost::select},
    {"scroll", Kind::Action, &ScriptHost::scroll}, {"tree", Kind::Action, &ScriptHost::tree},
    {"tab", Kind::Action, &ScriptHost::tab},       {"stylus", Kind::Action, &ScriptHost::stylus},
    {"paint", Kind::Action, &ScriptHost::paint},   {"wait", Kind::Action, &ScriptHost::wait},
    {"shot", Kind::Action, &ScriptHost::shot},     {"answer", Kind::Answer, &ScriptHost::answer},
    {"dump", Kind::Look, &ScriptHost::dump},       {"expect", Kind::Check, &ScriptHost::check},
};

// Matches the whole word, case included, by a walk through the table; null when no entry has that
// name.
const ScriptHost::Verb* ScriptHost::findVerb(const std::string& word)
{
    for (const Verb& verb : kVerbs)
        if (word == verb.name)
            return &verb;
    return nullptr;
}

// Searches the table that playLine plays from, so a word accepted here is one that can be played.
// The signature is the one readLines takes as isVerb.
bool ScriptHost::knowsVerb(const std::string& word)
{
    return findVerb(word) != nullptr;
}

// options is kept by reference and must outlive the host. lines is moved in and not changed
// afterwards, so the Line references passed to the verbs stay valid while nested loops play later
// lines.
ScriptHost::ScriptHost(const ScenarioOptions& options, std::vector<Line> lines, std::ostream& out)
    : options_(options), lines_(std::move(lines)), transcript_(out)
{}

// The exit event is written only when the run was not stopped before. The remaining lines are then
// played with ended_ set: "expect exit 0" sees the code, while a verb that is not a check is an
// error, which ends the loop.
void ScriptHost::finish(int exitCode)
{
    if (!stopping_) {
        ended_ = true;
        exitCode_ = exitCode;
        transcript_.flushPanel();
        transcript_.exit(exitCode);
        while (!stopping_ && next_ < lines_.size())
            playLine(lines_[next_++]);
    }
    transcript_.flushPanel();
    transcript_.flush();
}

// --- Host ----------------------------------------------------------------------

void ScriptHost::runModalLoop(Dialog* dialog)
{
    // The line just played may have ended the dialog, so the flag is read anew each time. Running
    // out of lines with the dialog still open stops the run but leaves status_ as it was.
    while (!dialog->ended) {
        if (stopping_ || next_ >= lines_.size()) {
            stop();
            return;
        }
        // next_ moves on before the line is played: a dialog opened by this line runs a loop of
        // its own, which must begin with the line after it.
        playLine(lines_[next_++]);
    }
}

// The program stays inside this call until the scenario picks a button. Meanwhile playLine lets
// through checks, looks and the answer; the loop ends when answer() has put a button id into
// box_.answer, where 0 means not answered yet.
int ScriptHost::messageBox(Dialog*, const Text& caption, const Text& text, uint32_t flags)
{
    transcript_.flushPanel();
    // The low four bits hold the kind of buttons, the next four the icon. With the Win32 values
    // MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, which is MB_YESNO.
    const bool yesNo = (flags & 0xF) == MB_YESNO;
    transcript_.box(caption, text, flags);
    // The state from before this box is put back at the end. If no box was open then, that closes
    // box_ and lets actions play again.
    OpenBox saved = box_;
    box_ = OpenBox{true, caption, text, flags, 0};
    while (box_.answer == 0) {
        if (stopping_ || next_ >= lines_.size()) {
            stop();
            // A stopped run still has to hand the program a button so that it can return. No
            // answer event is written for it, and a box opened after the stop comes here at once.
            box_.answer = yesNo ? IDNO : IDOK;
            break;
        }
        playLine(lines_[next_++]);
    }
    const int answer = box_.answer;
    box_ = saved;
    return answer;
}

void ScriptHost::dialogCreated(Dialog* dialog)
{
    // A panel change that is still pending happened before this notice, so it is written first.
    // The other notices that record an event do the same to keep the transcript in order.
    transcript_.flushPanel();
    transcript_.open(*dialog);
}

void ScriptHost::dialogDestroyed(Dialog* dialog, intptr_t result)
{
    transcript_.flushPanel();
    transcript_.close(*dialog, result);
}

void ScriptHost::inputPanelChanged(bool, bool)
{
    // The arguments are left unused because flushPanel reads the state at the moment it writes;
    // several changes before one flush give a single event with the last state.
    transcript_.panelChanged();
}

void ScriptHost::fullScreenChanged(Window* window, uint32_t)
{
    transcript_.flushPanel();
    transcript_.fullScreen(window);
}

void ScriptHost::debugLine(const Text& text)
{
    transcript_.flushPanel();
    transcript_.debug(text);
}

void ScriptHost::waitForLock(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool ScriptHost::launchBrowser(const Text& path)
{
    transcript_.flushPanel();
    // With no browserProgram set, nothing is started and the launch counts as a success. The event
    // is recorded either way.
    bool ok = true;
    // The document's path reaches the browser in the file system's bytes.
    if (!options_.browserProgram.empty())
        ok = startProgram(std::filesystem::path(options_.browserProgram), textToPath(path));
    transcript_.browser(path, ok);
    return ok;
}

// --- playing a line ------------------------------------------------------------

// A check holds at any time; any other line needs the program running; a
// look also works over a message box, which takes nothing but its answer.
void ScriptHost::playLine(const Line& line)
{
    const std::string& name = line.words[0].text;
    const Verb* verb = findVerb(name);
    if (verb == nullptr) {
        error(line, "unbekannte Aktion " + inQuotes(name));
        return;
    }
    // The order of these tests carries the rules. A check comes before the test of ended_, since
    // finish plays checks after the program's end; a look comes after that test but before the one
    // for an open box.
    if (verb->kind == Kind::Check) {
        (this->*verb->play)(line);
        return;
    }
    if (ended_) {
        error(line, "das Programm ist beendet");
        return;
    }
    if (verb->kind == Kind::Look) {
        (this->*verb->play)(line);
        return;
    }
    if (box_.open) {
        if (verb->kind != Kind::Answer) {
            error(line, "ein Meldungsfenster ist offen");
            return;
        }
        (this->*verb->play)(line);
        return;
    }
    if (verb->kind == Kind::Answer)
        error(line, "kein Meldungsfenster ist offen"); // no box to answer
    else
        (this->*verb->play)(line);
    // Writes what the action did to the input panel before the next line can record anything.
    transcript_.flushPanel();
}

// Ends the run: every open dialog is closed as at process end.
void ScriptHost::stop()
{
    // stopping_ is set before the dialogs are closed, so a loop entered or a stop called during
    // the closing finds it set and plays no further line.
    if (!stopping_) {
        stopping_ = true;
        endAllDialogs();
    }
}

// The event goes out before stop, so that whatever the closing of the dialogs records follows its
// cause. stop does not leave the verb that is running: the caller has to return by itself.
void ScriptHost::error(const Line& line, const std::string& message)
{
    transcript_.flushPanel();
    transcript_.error(line.number, message);
    status_ = kUsageError;
    stop();
}

// Works in the order of error but sets a status of its own, which tells a check that did not hold
// from a line that could not be played.
void ScriptHost::fail(const Line& line, const json& expected, const json& actual)
{
    transcript_.flushPanel();
    transcript_.fail(line.number, expected, actual);
    status_ = kExpectFailed;
    stop();
}

// Compares and reports; true when the check held.
bool ScriptHost::holds(const Line& line, const json& expected, const json& actual)
{
    // The JSON library compares integers by value, whatever their C++ type, and a number never
    // equals a string.
    if (expected == actual)
        return true;
    fail(line, expected, actual);
    return false;
}

// The control of the top dialog named by a word, or null after an error.
Window* ScriptHost::control(const Line& line, size_t index, bool mustBeVisible)
{
    // Wherever this method returns null, the error is already written and the run stopped, so
    // callers just return.
    if (line.words.size() <= index) {
        error(line, "die Steuerelement-ID fehlt");
        return nullptr;
    }
    const std::string& word = line.words[index].text;
    long long id = 0;
    switch (parseDecimal(word, INT32_MIN, INT32_MAX, id)) {
    case Parsed::No:
        error(line, "keine Steuerelement-ID: " + inQuotes(word));
        return nullptr;
    case Parsed::OutOfRange:
        error(line, "Steuerelement-ID außerhalb des Bereichs: " + word);
        return nullptr;
    case Parsed::Yes:
        break;
    }
    Dialog* top = topDialog();
    Window* w = top ? dialogItem(top, static_cast<int>(id)) : nullptr;
    if (!w) {
        error(line, "der oberste Dialog hat kein Steuerelement " + word);
        return nullptr;
    }
    // The verbs that act ask for a visible control, as a user could not touch a hidden one. expect
    // passes false, or it could not check that a control is hidden.
    if (mustBeVisible && !w->visible) {
        error(line, "Steuerelement " + word + " ist verborgen");
        return nullptr;
    }
    return w;
}

// A number beyond its range is refused rather than wrapped: "tap 4294968302"
// must not tap control 1006.
ScriptHost::Parsed ScriptHost::parseDecimal(const std::string& word, long long low, long long high, long long& value)
{
    if (word.empty())
        return Parsed::No;
    // strtoll sets errno on overflow but does not clear it on success; an old ERANGE would make a
    // good number look out of range.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(word.c_str(), &end, 10);
    // The whole word, also past a NUL byte in it.
    if (end == word.c_str() || end != word.c_str() + word.size())
        return Parsed::No;
    // Both limits are themselves allowed. Malformed words were refused above, so "12x" is No,
    // while a row of twenty nines is OutOfRange through ERANGE.
    if (errno == ERANGE || n < low || n > high)
        return Parsed::OutOfRange;
    value = n;
    return Parsed::Yes;
}

// "#2" gives 2. "#-1" reads as a number below 0 and is OutOfRange; "#" and "#abc" are No. A quoted
// "#2" is No as well, so that an entry with that very text can be named. index is written only for
// Yes.
ScriptHost::Parsed ScriptHost::parseIndex(const Word& word, int& index)
{
    if (word.quoted || word.text.size() < 2 || word.text[0] != '#')
        return Parsed::No;
    long long n = 0;
    const Parsed parsed = parseDecimal(word.text.substr(1), 0, INT32_MAX, n);
    if (parsed == Parsed::Yes)
        index = static_cast<int>(n);
    return parsed;
}

bool ScriptHost::parseNumber(const Line& line, size_t index, long& value, long low, long high)
{
    if (line.words.size() <= index) {
        error(line, "eine Zahl fehlt");
        return false;
    }
    const std::string& word = line.words[index].text;
    long long n = 0;
    switch (parseDecimal(word, low, high, n)) {
    case Parsed::No:
        error(line, "keine Zahl: " + inQuotes(word));
        return false;
    case Parsed::OutOfRange:
        error(line, "Zahl außerhalb des Bereichs: " + word);
        return false;
    case Parsed::Yes:
        break;
    }
    // The cast loses nothing, even where long has 32 bits: n lies between low and high, which are
    // longs.
    value = static_cast<long>(n);
    return true;
}

// An index word that is out of range is an error of the line; true when the
// word was one (index set) or an error was written.
bool ScriptHost::indexOrError(const Line& line, const Word& word, int& index)
{
    switch (parseIndex(word, index)) {
    case Parsed::Yes:
        return true;
    case Parsed::OutOfRange:
        error(line, "Index außerhalb des Bereichs: " + word.text);
        // True here means that an error was written. Callers tell it from a real index by
        // stopping_, which was still false when the line began to play.
        return true;
    case Parsed::No:
        break;
    }
    return false;
}

void ScriptHost::applied(const Line& line, input::Outcome outcome, const char* what)
{
    // The action has already run when this is called, including the later lines played by a dialog
    // it opened. An error here still carries the number of the line that began the action.
    if (outcome == input::Outcome::NotApplicable)
        error(line, std::string(what) + " ist hier nicht möglich");
}

// --- the verbs -----------------------------------------------------------------

void ScriptHost::ok(const Line& line)
{
    applied(line, input::ok(topDialog()), "Antippen von OK");
}

void ScriptHost::paint(const Line& line)
{
    applied(line, input::paint(topDialog()), "Neuzeichnen");
}

void ScriptHost::tap(const Line& line)
{
    if (Window* w = control(line, 1, true))
        applied(line, input::tap(w), "Antippen");
}

void ScriptHost::type(const Line& line)
{
    const size_t n = line.words.size();
    Window* w = control(line, 1, true);
    if (!w)
        return;
    // The count includes the verb: type, the id, the text. A text with blanks has to stand in
    // quotes to be one word.
    if (n != 3 || !w->is(ControlClass::Edit)) {
        error(line, "type braucht ein Eingabefeld und genau einen Text");
        return;
    }
    applied(line, input::type(w, fromUtf8(line.words[2].text)), "Eingeben");
}

void ScriptHost::select(const Line& line)
{
    const size_t n = line.words.size();
    Window* w = control(line, 1, true);
    if (!w)
        return;
    if (n != 3 || !(w->is(ControlClass::ComboBox) || w->is(ControlClass::ListBox))) {
        error(line, "select braucht ein Kombinationsfeld oder eine Liste und genau einen Eintrag");
        return;
    }
    int index = -1;
    if (indexOrError(line, line.words[2], index)) {
        if (stopping_)
            return;
    } else {
        index = listFindExact(w, fromUtf8(line.words[2].text));
    }
    // Covers the text lookup and the index alike. With three entries, #2 is the last and #3 is
    // refused.
    if (index < 0 || index >= listCount(w)) {
        error(line, "die Liste hat keinen Eintrag " + inQuotes(line.words[2].text));
        return;
    }
    applied(line, input::select(w, index), "Auswählen");
}

void ScriptHost::scroll(const Line& line)
{
    const size_t n = line.words.size();
    Window* w = control(line, 1, true);
    if (!w)
        return;
    if (!w->is(ControlClass::ScrollBar) || n < 3) {
        error(line, "scroll braucht eine Bildlaufleiste und left, right, to N oder end");
        return;
    }
    const std::string& how = line.words[2].text;
    const char* const action = "Verschieben der Bildlaufleiste";
    // Each form also fixes the number of words, so "left" with something after it falls through to
    // the error at the end.
    if (how == "left" && n == 3) {
        applied(line, input::scroll(w, SB_LINELEFT, 0), action);
    } else if (how == "right" && n == 3) {
        applied(line, input::scroll(w, SB_LINERIGHT, 0), action);
    } else if (how == "end" && n == 3) {
        applied(line, input::scroll(w, SB_ENDSCROLL, 0), action);
    } else if (how == "to" && n == 4) {
        long pos = 0;
        if (parseNumber(line, 3, pos))
            applied(line, input::scroll(w, SB_THUMBPOSITION, static_cast<int>(pos)), action);
    } else {
        error(line, "scroll braucht left, right, to N oder end");
    }
}

// Follows the path of item texts (or #N indexes) from the top level.
void ScriptHost::tree(const Line& line)
{
    const size_t n = line.words.size();
    Window* w = control(line, 1, true);
    if (!w)
        return;
    if (!w->is(ControlClass::TreeView) || n < 3) {
        error(line, "tree braucht eine Baumansicht und einen Pfad");
        return;
    }
    // level points into the tree that w owns, which stays unchanged until the selection below. A
    // path of Foo and #1 looks for Foo among the roots, then takes its second child.
    const std::vector<std::unique_ptr<TreeItem>>* level = &w->roots;
    TreeItem* item = nullptr;
    for (size_t i = 2; i < n; ++i) {
        int index = -1;
        if (indexOrError(line, line.words[i], index)) {
            if (stopping_)
                return;
        } else {
            const Text wanted = fromUtf8(line.words[i].text);
            // The first sibling with this text wins; a later one with the same text can be reached
            // by #N.
            for (size_t k = 0; k < level->size(); ++k)
                if ((*level)[k]->text == wanted) {
                    index = static_cast<int>(k);
                    break;
                }
        }
        if (index < 0 || index >= static_cast<int>(level->size())) {
            error(line, "der Baum hat keinen Eintrag " + inQuotes(line.words[i].text));
            return;
        }
        item = (*level)[index].get();
        level = &item->children;
    }
    // item is not null: there are at least three words, so the loop ran at least once.
    applied(line, input::selectTreeItem(w, item), "Auswählen eines Eintrags im Baum");
}

void ScriptHost::tab(const Line& line)
{
    const size_t n = line.words.size();
    Window* w = control(line, 1, true);
    long index = 0;
    if (!w || !parseNumber(line, 2, index))
        return;
    // The tab is a plain number from 0, without the "#" used for lists and trees; with three tabs,
    // 0 to 2 pass.
    if (!w->is(ControlClass::TabControl) || n != 3 || index < 0 || index >= static_cast<long>(w->tabs.size())) {
        error(line, "diese Registerkarte gibt es nicht");
        return;
    }
    applied(line, input::selectTab(w, static_cast<int>(index)), "Auswählen einer Registerkarte");
}

void ScriptHost::stylus(const Line& line)
{
    long x = 0, y = 0;
    if (line.words.size() != 3) {
        error(line, "stylus braucht X und Y");
        return;
    }
    // The dialog procedure receives each as a 16-bit value.
    if (!parseNumber(line, 1, x, INT16_MIN, INT16_MAX) || !parseNumber(line, 2, y, INT16_MIN, INT16_MAX))
        return;
    applied(line, input::stylus(topDialog(), static_cast<int>(x), static_cast<int>(y)), "Bewegen des Stifts");
}

// Lets virtual time pass: every timer due until then runs, in order of time.
void ScriptHost::wait(const Line& line)
{
    long ms = 0;
    if (!parseNumber(line, 1, ms))
        return;
    if (ms < 0 || line.words.size() != 2) {
        error(line, "wait braucht eine Anzahl Millisekunden");
        return;
    }
    // The sign was tested above, since a negative count would become a huge unsigned target.
    const uint64_t target = now_ + static_cast<uint64_t>(ms);
    // Goes from one due time to the next, so that a timer's code sees its own time in now(). From
    // 1000, "wait 500" with timers due at 1200 and 1600 runs the first at 1200, leaves the loop
    // because 1600 > 1500, and ends at 1500. A timer due exactly at 1500 still runs.
    while (!stopping_) {
        const uint64_t due = nextTimerDue();
        if (due > target)
            break;
        // An overdue timer must not turn the clock back.
        now_ = std::max(now_, due);
        runDueTimers(now_);
    }
    // A timer may open a dialog whose loop plays another wait line, so now_ can already be past
    // target.
    now_ = std::max(now_, target);
}

void ScriptHost::shot(const Line& line)
{
    if (line.words.size() != 2) {
        error(line, "shot braucht einen Namen");
        return;
    }
    if (!options_.shot) {
        error(line, "ein Bildschirmfoto ist hier nicht möglich");
        return;
    }
    // "shot start" names the file start.png in shotsDirectory.
    const std::string path = options_.shotsDirectory + "/" + line.words[1].text + ".png";
    if (!options_.shot(path))
        error(line, inQuotes(path) + " lässt sich nicht schreiben");
}

void ScriptHost::answer(const Line& line)
{
    if (line.words.size() != 2) {
        error(line, "answer braucht ok, yes oder no");
        return;
    }
    const std::string& which = line.words[1].text;
    const bool yesNo = (box_.flags & 0xF) == MB_YESNO;
    // 0 stands for no match, which works because IDOK, IDYES and IDNO are not 0. "yes" and "no"
    // fit only a yes/no box, "ok" only the others.
    int result = 0;
    if (which == "ok" && !yesNo)
        result = IDOK;
    else if (which == "yes" && yesNo)
        result = IDYES;
    else if (which == "no" && yesNo)
        result = IDNO;
    if (!result) {
        error(line, "das Meldungsfenster hat keine Schaltfläche " + inQuotes(which));
        return;
    }
    transcript_.answer(which);
    // Ends the loop in messageBox, which returns this id to the program once the line is done.
    box_.answer = result;
}

void ScriptHost::dump(const Line&)
{
    transcript_.dump(topDialog());
}

void ScriptHost::check(const Line& line)
{
    const size_t n = line.words.size();
    if (n < 2) {
        error(line, "expect braucht eine Prüfung");
        return;
    }
    const std::string& what = line.words[1].text;
    Dialog* top = topDialog();
    auto word = [&](size_t i) { return line.words[i].text; };

    if (what == "dialog") {
        if (n != 3) {
            error(line, "expect dialog braucht genau eine Vorlage");
            return;
        }
        // Compared as text: for template 101, "101" holds and "0101" does not. With no dialog open
        // the actual value is "none".
        holds(line, word(2), top ? std::to_string(top->templateId) : std::string("none"));
    } else if (what == "box") {
        if (n != 3 && n != 4) {
            error(line, "expect box braucht einen Titel und höchstens einen Text");
            return;
        }
        json expected = {{"caption", word(2)}};
        json actual = nullptr;
        // The box's text takes part only when the line gives one. With no box open, actual stays
        // null and equals no object, so the check fails.
        if (box_.open) {
            actual = {{"caption", toUtf8(box_.caption)}};
            if (n == 4)
                actual["text"] = toUtf8(box_.text);
        }
        if (n == 4)
            expected["text"] = word(3);
        holds(line, expected, actual);
    } else if (what == "nobox") {
        // Null on both sides when no box is open; otherwise the fail event shows the caption of
        // the open box.
        holds(line, nullptr, box_.open ? json({{"caption", toUtf8(box_.caption)}}) : json(nullptr));
    } else if (what == "exit") {
        // Without its one code the check would hold without checking.
        if (n != 3) {
            error(line, "expect exit braucht genau einen Rückgabewert");
            return;
        }
        long code = 0;
        if (!parseNumber(line, 2, code))
            return;
        // While the program runs the actual value is a string, so no code can match it.
        holds(line, code, ended_ ? json(exitCode_) : json("running"));
    } else if (what == "panel" || what == "sipbutton") {
        if (n != 3 || (word(2) != "shown" && word(2) != "hidden")) {
            error(line, "expect " + what + " braucht shown oder hidden");
            return;
        }
        const bool shown = what == "panel" ? state().panelShown : state().buttonShown;
        holds(line, word(2), shown ? "shown" : "hidden");
    } else if (what == "text" || what == "visible" || what == "hidden" || what == "checked" || what == "unchecked" ||
               what == "items" || what == "selected") {
        if (ended_ || !top) {
            error(line, "kein Dialog ist offen");
            return;
        }
        Window* w = control(line, 2, false);
        if (!w)
            return;
        if (what == "text") {
            if (n != 4) {
                error(line, "expect text braucht genau einen Text");
                return;
            }
            holds(line, word(3), toUtf8(w->text));
        } else if (what == "visible" || what == "hidden") {
            holds(line, what, w->visible ? "visible" : "hidden");
        } else if (what == "checked" || what == "unchecked") {
            holds(line, what, w->checked ? "checked" : "unchecked");
        } else if (what == "items") {
            // The words after the id must equal the items in number and order; with no words the
            // check holds only for an empty list.
            json expected = json::array();
            for (size_t i = 3; i < n; ++i)
                expected.push_back(word(i));
            json actual = json::array();
            for (const Text& t : w->items)
                actual.push_back(toUtf8(t));
            holds(line, expected, actual);
        } else {
            if (n != 4) {
                error(line, "expect selected braucht genau einen Text");
                return;
            }
            // Compares the text of the selected entry, not its index. A tree or tab control
            // without a valid selection gives an empty text.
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
        error(line, "unbekannte Prüfung " + inQuotes(what));
    }
}

} // namespace platform::script
