// tests/test_platform.cpp: the dialog model, modal loops, user input and
// timers of the platform layer, with a small host whose modal loop runs
// steps given by the test.
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A host whose modal loops run queued steps; it records what it is told.
class StepHost final : public Host {
public:
    // One queue serves the loops of all open dialogs. The dialog whose loop takes a step is the
    // one passed to it, so a step that opens a dialog leaves the steps after it to the inner loop
    // until that dialog ends.
    std::vector<std::function<void(Dialog*)>> steps;
    std::vector<std::string> log;
    // Time stands still unless a test sets it, which makes the order and the times of timer calls
    // exact.
    uint64_t clock = 0;
    int boxAnswer = IDOK;

    void runModalLoop(Dialog* dialog) override
    {
        // The flag is read again after each step. A step that ends its dialog thus leaves the rest
        // of the queue to the loop of the dialog below.
        while (!dialog->ended) {
            if (steps.empty()) {
                // A queue that runs dry ends the open dialogs, so a test with too few steps
                // returns from dialogBox instead of waiting forever.
                endAllDialogs();
                return;
            }
            // The step is copied and taken off the queue before it runs. It may open a dialog
            // whose loop reads the same queue, and that loop would otherwise find this step at the
            // front again.
            auto step = steps.front();
            steps.erase(steps.begin());
            step(dialog);
        }
    }
    int messageBox(Dialog*, const Text& caption, const Text&, uint32_t) override
    {
        log.push_back("box " + toUtf8(caption));
        return boxAnswer;
    }
    void dialogCreated(Dialog* d) override { log.push_back("open " + std::to_string(d->templateId)); }
    void dialogShown(Dialog* d) override { log.push_back("shown " + std::to_string(d->templateId)); }
    void dialogDestroyed(Dialog* d, intptr_t r) override
    {
        log.push_back("close " + std::to_string(d->templateId) + " " + std::to_string(r));
    }
    bool launchBrowser(const Text&) override { return true; }
    uint64_t now() override { return clock; }
};

// What a test's dialog procedure received.
std::vector<std::string> received;
// A test's own reaction to messages. Its result becomes the procedure's answer; while it is empty
// the answer is 0.
std::function<intptr_t(Window*, Message, WParam, LParam)> behaviour;

// Records the message before it calls behaviour, so whatever behaviour sets off, such as the
// destroy after endDialog, stands later in the list.
intptr_t recordingProc(Window* dialog, Message message, WParam first, LParam second)
{
    switch (message) {
    case WM_INITDIALOG:
        received.push_back("init");
        break;
    case WM_DESTROY:
        received.push_back("destroy");
        break;
    case WM_PAINT:
        received.push_back("paint");
        break;
    case WM_SIZE:
        received.push_back("size");
        break;
    case WM_COMMAND:
        // The low word is the control's id and the high word its notification code: opening combo
        // box 1013 is recorded as "command 1013 7".
        received.push_back("command " + std::to_string(lowWord(first)) + " " + std::to_string(highWord(first)));
        break;
    case WM_NOTIFY:
        // The second parameter of WM_NOTIFY carries a pointer to the header, of which the code
        // alone is kept, as text, so nothing refers to the header after the call.
        received.push_back("notify " + std::to_string(reinterpret_cast<input::NotifyHeader*>(second)->code));
        break;
    default:
        break;
    }
    return behaviour ? behaviour(dialog, message, first, second) : 0;
}

class PlatformTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The records, the behaviour and the platform's timers are global and outlive a test. They
        // are emptied here so that no test sees what the one before it left.
        received.clear();
        behaviour = nullptr;
        state().timers.clear();
        installHost(&host, u"/tmp/");
    }
    // The host is a member of the fixture and goes with it, so the platform must let go of its
    // pointer first.
    void TearDown() override { installHost(nullptr, u"/tmp/"); }
    StepHost host;
};

// The main menu's template (102) has statics with and without SS_NOTIFY,
// owner-drawn buttons and pictures; the search form's (126) check boxes, an
// edit, combo boxes, a scroll bar and a hidden picture.
constexpr int kMenu = 102;
constexpr int kForm = 126;

TEST_F(PlatformTest, DialogEndedDuringInitialisationIsNeverShown)
{
    behaviour = [](Window* d, Message m, WParam, LParam) -> intptr_t {
        if (m == WM_INITDIALOG)
            endDialog(d, 42);
        return 0;
    };
    EXPECT_EQ(dialogBox(kMenu, nullptr, recordingProc, 0), 42);
    // Neither a paint nor a "shown" entry appears, yet destroy and close do: a dialog that ends
    // itself while it starts is still taken down in the regular way, with 42 as its result.
    EXPECT_EQ(received, (std::vector<std::string>{"init", "destroy"}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"open 102", "close 102 42"}));
    EXPECT_EQ(topDialog(), nullptr);
}

TEST_F(PlatformTest, MissingTemplateShowsNothing)
{
    // No template has this number. The result is -1, and neither the procedure nor the host hears
    // of the attempt.
    EXPECT_EQ(dialogBox(4711, nullptr, recordingProc, 0), -1);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(host.log.empty());
}

TEST_F(PlatformTest, NestedDialogsRunInOrderAndTheOwnerIsRepaintedWhenUncovered)
{
    // The menu's loop runs the first step, which stays inside dialogBox while the form's loop runs
    // the second. Once the form has ended, the first step returns and the menu's loop takes the
    // third.
    host.steps = {
        [](Dialog* menu) { dialogBox(kForm, menu, recordingProc, 0); },
        [](Dialog* form) {
            EXPECT_EQ(form->owner->templateId, kMenu);
            EXPECT_EQ(state().stack.size(), 2u);
            input::ok(form);
        },
        [](Dialog* menu) { input::ok(menu); },
    };
    behaviour = [](Window* d, Message m, WParam first, LParam) -> intptr_t {
        if (m == WM_COMMAND && lowWord(first) == IDOK)
            endDialog(d, 1);
        return 0;
    };
    EXPECT_EQ(dialogBox(kMenu, nullptr, recordingProc, 0), 1);
    // Init and paint come first for the menu, then for the form. The first "command 1 0" is the
    // form's OK, followed by its destroy; the paint after that is the uncovered menu's, and the
    // last two entries are the menu's own OK and end.
    EXPECT_EQ(received, (std::vector<std::string>{"init", "paint", "init", "paint", "command 1 0", "destroy", "paint",
                                                  "command 1 0", "destroy"}));
}

TEST_F(PlatformTest, UserActionsSendWhatTheControlClassSends)
{
    // The expected list is complete: a message too many fails the case just as a missing one does.
    struct Case {
        int templateId;
        int id;
        std::function<input::Outcome(Window*)> action;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {kMenu, 1007, input::tap, {"command 1007 0"}}, // static with SS_NOTIFY: STN_CLICKED
        {kMenu, 1000, input::tap, {}}, // static without: nothing
        {kMenu, 1006, input::tap, {"command 1006 0"}}, // owner-drawn button: BN_CLICKED
        {kForm, 1015, input::tap, {"command 1015 0"}}, // check box: toggles, BN_CLICKED
        {kForm, 1012, input::tap, {"command 1012 256"}}, // edit: EN_SETFOCUS
        {kForm, 1013, input::tap, {"command 1013 7"}}, // combo box: CBN_DROPDOWN
        {kForm, 1012, [](Window* w) { return input::type(w, u"Rot"); }, {"command 1012 256", "command 1012 768"}},
    };
    for (const Case& c : cases) {
        received.clear();
        host.steps = {[&](Dialog* d) {
                          // Opening the dialog has already recorded init and paint by the time
                          // this step runs, so the list is emptied again right before the action.
                          received.clear();
                          EXPECT_EQ(c.action(dialogItem(d, c.id)), input::Outcome::Applied);
                          EXPECT_EQ(received, c.expected) << "control " << c.id;
                          if (c.id == 1015)
                              EXPECT_TRUE(isChecked(dialogItem(d, c.id)));
                          // Two cases use the edit 1012. The one with two expected messages is the
                          // typing case, the only one that changes the text.
                          if (c.id == 1012 && c.expected.size() == 2)
                              EXPECT_EQ(windowText(dialogItem(d, c.id)), u"Rot");
                      },
                      [](Dialog* d) { endDialog(d, 1); }};
        dialogBox(c.templateId, nullptr, recordingProc, 0);
    }
}

TEST_F(PlatformTest, HiddenControlsAndCoveredDialogsTakeNoInput)
{
    host.steps = {[](Dialog* form) {
                      Window* picture = dialogItem(form, 1075); // hidden until a search starts
                      EXPECT_FALSE(picture->visible);
                      EXPECT_EQ(input::tap(picture), input::Outcome::NotApplicable);
                      Window* term = dialogItem(form, 1012);
                      // The edit is visible in the template, so it is hidden here first; typing
                      // into it must then leave its text empty.
                      showWindow(term, Show::Hide);
                      EXPECT_EQ(input::type(term, u"x"), input::Outcome::NotApplicable);
                      EXPECT_EQ(windowText(term), u"");
                      Window* box = dialogItem(form, 1013);
                      EXPECT_EQ(input::select(box, 0), input::Outcome::NotApplicable); // no entries
                  },
                  [](Dialog* d) { endDialog(d, 1); }};
    dialogBox(kForm, nullptr, recordingProc, 0);
    // Three attempts at input were refused, and none of them left a command in the list.
    EXPECT_EQ(received, (std::vector<std::string>{"init", "paint", "destroy"}));
}

TEST_F(PlatformTest, SortedBoxesUseGermanDictionaryOrder)
{
    // A bare Window without a dialog is enough here, since the list functions are called on it
    // directly.
    Window box;
    box.controlClass = ControlClass::ComboBox;
    box.style = CBS_SORT;
    // Umlauts sort with their base vowels and case does not count: Ägypten comes before australien
    // because g precedes u. By plain character codes, australien and both umlaut names would
    // follow Zypern.
    for (const char16_t* name :
         {u"Portugal", u"Österreich", u"Neuseeland", u"Zypern", u"australien", u"Ägypten", u"Deutschland"})
        listAddString(&box, name);
    EXPECT_EQ(box.items, (std::vector<Text>{u"Ägypten", u"australien", u"Deutschland", u"Neuseeland", u"Österreich",
                                            u"Portugal", u"Zypern"}));

    Window plain;
    plain.controlClass = ControlClass::ComboBox;
    listAddString(&plain, u"b");
    listAddString(&plain, u"a");
    EXPECT_EQ(plain.items, (std::vector<Text>{u"b", u"a"}));
    EXPECT_TRUE(listSetCurrentSelection(&plain, 1));
    EXPECT_EQ(plain.text, u"a");
    // An index past the end is refused and also clears the choice: the selection goes from 1 to -1
    // and does not stay where it was.
    EXPECT_FALSE(listSetCurrentSelection(&plain, 5));
    EXPECT_EQ(listCurrentSelection(&plain), -1);
}

TEST_F(PlatformTest, TimersFireInOrderOfTimeAndStopWithTheirDialog)
{
    // Being static, the list can be used by the timer callbacks without a capture. It also
    // outlives the test, hence the clearing before use.
    static std::vector<std::string> fired;
    fired.clear();
    host.steps = {[this](Dialog* d) {
                      setTimer(d, 1, 100, [](Window*, Message, uintptr_t id, uint32_t t) {
                          fired.push_back(std::to_string(id) + "@" + std::to_string(t));
                      });
                      setTimer(d, 2, 250, [](Window* w, Message, uintptr_t id, uint32_t t) {
                          fired.push_back(std::to_string(id) + "@" + std::to_string(t));
                          killTimer(w, 1);
                      });
                      host.clock = 300;
                      // One call catches up on 300 ms. Timer 1 fires for 100 and 200, then timer 2
                      // for 250 and stops timer 1, whose turn at 300 is dropped. The callbacks are
                      // given the time they were due, not 300.
                      runDueTimers(300);
                  },
                  [](Dialog* d) { endDialog(d, 1); }};
    dialogBox(kMenu, nullptr, recordingProc, 0);
    EXPECT_EQ(fired, (std::vector<std::string>{"1@100", "1@200", "2@250"}));
    EXPECT_TRUE(state().timers.empty()); // the dialog's timers went with it
}

TEST_F(PlatformTest, TreeAndTabSelectionNotifyTheDialog)
{
    // The dialog is put together by hand and pushed on the stack below, without a template or a
    // modal loop, so the notification under test is the only message recorded.
    Dialog dialog;
    dialog.controlClass = ControlClass::Dialog;
    dialog.dialog = &dialog;
    dialog.proc = recordingProc;
    dialog.shown = true;
    auto tree = std::make_unique<Window>();
    tree->controlClass = ControlClass::TreeView;
    tree->id = 7;
    tree->dialog = &dialog;
    // The plain pointer is taken before the control moves into the dialog's list; afterwards the
    // unique_ptr is empty.
    Window* t = tree.get();
    dialog.controls.push_back(std::move(tree));
    state().stack.push_back(&dialog);

    TreeItem* red = treeInsertItem(t, nullptr, u"Rot", 0);
    TreeItem* wine = treeInsertItem(t, red, u"Barolo", 17);
    // A path holds one index per level: {0, 0} is the first root, Rot, and its first child,
    // Barolo.
    EXPECT_EQ(treeItemAt(t, {0, 0}), wine);
    EXPECT_EQ(treePathOf(wine, t), (std::vector<int>{0, 0}));
    EXPECT_EQ(input::selectTreeItem(t, wine), input::Outcome::Applied);
    EXPECT_EQ(treeSelection(t), wine);
    // The test never expanded Rot; choosing the entry below it did.
    EXPECT_TRUE(red->expanded);
    EXPECT_EQ(received, (std::vector<std::string>{"notify -451"}));
    // Deleting the root takes the chosen Barolo with it, so the selection has to become null
    // rather than point to a deleted entry.
    treeDeleteItem(t, red);
    EXPECT_EQ(treeSelection(t), nullptr);
    EXPECT_TRUE(t->roots.empty());
    // The stack holds a plain pointer to a local dialog and must be emptied before that dialog
    // goes out of scope.
    state().stack.clear();
}

TEST(UnitScale, TemplatesMapToPixels)
{
    DialogTemplate small{1, u"", u"Tahoma", 8, {0, 0, 157, 157}, 0, {}};
    const UnitScale s = unitScaleFor(small);
    const Rect picture = s.toPixels({6, 6, 39, 138});
    EXPECT_EQ(picture.x, 9);
    EXPECT_EQ(picture.y, 10);
    // Edges are rounded, so controls that touch in units touch in pixels.
    const Rect above = s.toPixels({49, 34, 107, 14});
    // The upper control ends at 34 + 14 = 48 units, where this one starts, so both edges must
    // round to the same pixel row.
    const Rect below = s.toPixels({49, 48, 107, 76});
    EXPECT_EQ(above.y + above.height, below.y);
    EXPECT_LE(s.toPixels(small.rect).width, kClientWidth);
    // A 16-point template is twice as large, then scaled to fit 240 x 268.
    DialogTemplate large{2, u"", u"Tahoma", 16, {0, 0, 77, 91}, 0, {}};
    const Rect whole = unitScaleFor(large).toPixels({0, 0, 77, 91});
    EXPECT_LE(whole.width, kClientWidth);
    // Height is the side that limits this template: its 91 units fill the client height exactly,
    // while the width merely has to fit.
    EXPECT_EQ(whole.height, kClientHeight);
}

} // namespace
