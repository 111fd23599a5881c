// platform/script/script_host.h: the scripted host: a platform::Host without
// window or clock. Whenever the program waits for the user (a dialog's modal
// loop, a message box) it plays the next line of the scenario, and timers
// fall due only when a "wait" line lets virtual time pass. Every notice of
// the platform becomes a transcript event.
#pragma once

#include "platform/host.h"
#include "platform/input.h"
#include "platform/script/scenario.h"
#include "platform/script/scenario_line.h"
#include "platform/script/transcript.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform::script {

class ScriptHost final : public Host {
public:
    ScriptHost(const ScenarioOptions& options, std::vector<Line> lines, std::ostream& out);

    // Whether a scenario line may begin with this word.
    static bool knowsVerb(const std::string& word);

    int status() const { return status_; }
    // The number of the line being played (0 before the first).
    int currentLine() const { return next_ > 0 && next_ <= lines_.size() ? lines_[next_ - 1].number : 0; }

    // After the entry function returned: play what is left (checks only).
    void finish(int exitCode);

    // --- Host ----------------------------------------------------------------
    void runModalLoop(Dialog* dialog) override;
    int messageBox(Dialog* owner, const Text& caption, const Text& text, uint32_t flags) override;
    void dialogCreated(Dialog* dialog) override;
    void dialogDestroyed(Dialog* dialog, intptr_t result) override;
    void inputPanelChanged(bool panelShown, bool buttonShown) override;
    void fullScreenChanged(Window* window, uint32_t flags) override;
    void debugLine(const Text& text) override;
    bool launchBrowser(const Text& path) override;
    uint64_t now() override { return now_; }
    // A statement waits for another program's lock: the real time passes,
    // the virtual time stands still and nothing goes into the transcript,
    // since how many slices a lock costs depends on the machine. There is no
    // window to paint.
    void waitForLock(uint32_t milliseconds) override;

private:
    // How a verb is played: a check at any time; a look at the screens while
    // the program runs, also over a message box; the answer to a message
    // box; or an action of the user, while no box is open.
    enum class Kind { Check, Look, Answer, Action };
    struct Verb {
        const char* name;
        Kind kind;
        void (ScriptHost::*play)(const Line&);
    };
    static const Verb kVerbs[];
    static const Verb* findVerb(const std::string& word);

    // The message box that is open while the player waits for its answer.
    struct OpenBox {
        bool open = false;
        Text caption;
        Text text;
        uint32_t flags = 0;
        int answer = 0;
    };

    void playLine(const Line& line);
    void stop();
    void error(const Line& line, const std::string& message);
    void fail(const Line& line, const Transcript::json& expected, const Transcript::json& actual);
    bool holds(const Line& line, const Transcript::json& expected, const Transcript::json& actual);
    Window* control(const Line& line, size_t index, bool mustBeVisible);
    // How a word reads as a decimal number within a range.
    enum class Parsed { Yes, No, OutOfRange };
    static Parsed parseDecimal(const std::string& word, long long low, long long high, long long& value);
    // "#N" (0-based, at most INT32_MAX).
    static Parsed parseIndex(const Word& word, int& index);
    bool indexOrError(const Line& line, const Word& word, int& index);
    // The number at index, within low to high (32 bits unless told); an
    // error of the line otherwise.
    bool parseNumber(const Line& line, size_t index, long& value, long low = INT32_MIN, long high = INT32_MAX);
    // An action the top dialog does not take is an error of the line; what
    // names the action as a noun ("Antippen") for its message.
    void applied(const Line& line, input::Outcome outcome, const char* what);

    // The verbs.
    void ok(const Line& line);
    void paint(const Line& line);
    void tap(const Line& line);
    void type(const Line& line);
    void select(const Line& line);
    void scroll(const Line& line);
    void tree(const Line& line);
    void tab(const Line& line);
    void stylus(const Line& line);
    void wait(const Line& line);
    void shot(const Line& line);
    void answer(const Line& line);
    void dump(const Line& line);
    void check(const Line& line);

    const ScenarioOptions& options_;
    std::vector<Line> lines_;
    Transcript transcript_;
    size_t next_ = 0;
    uint64_t now_ = 0;
    int status_ = kPassed;
    bool stopping_ = false;
    bool ended_ = false;
    int exitCode_ = 0;
    OpenBox box_;
};

} // namespace platform::script
