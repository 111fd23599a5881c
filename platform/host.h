// platform/host.h: the host, which shows the dialogs and waits for the user,
// and the platform state that the hosts share.
//
// There are two hosts: the Qt presenter (platform/qt/), the program users
// run, and the scripted driver (platform/script/), headless with virtual
// time, that the scenario runner and the tests use. Like a VFS, the host is
// the one interface the platform calls for everything that differs between
// them; the rest of the platform is the same code for both.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <vector>

namespace platform {

class Host {
public:
    virtual ~Host() = default;

    // Waits for and delivers user input until dialog->ended. Called once per
    // dialog, after its initialisation, with the dialog on top.
    virtual void runModalLoop(Dialog* dialog) = 0;
    // Shows a message box and waits for the answer: IDOK, IDYES or IDNO.
    virtual int messageBox(Dialog* owner, const Text& caption, const Text& text, uint32_t flags) = 0;

    // Notices of what changed, for showing it.
    virtual void dialogCreated(Dialog* dialog) { (void)dialog; }
    virtual void dialogShown(Dialog* dialog) { (void)dialog; }
    virtual void dialogDestroyed(Dialog* dialog, intptr_t result)
    {
        (void)dialog;
        (void)result;
    }
    virtual void windowChanged(Window* window) { (void)window; }
    virtual void inputPanelChanged(bool panelShown, bool buttonShown)
    {
        (void)panelShown;
        (void)buttonShown;
    }
    virtual void fullScreenChanged(Window* window, uint32_t flags)
    {
        (void)window;
        (void)flags;
    }
    virtual void debugLine(const Text& text) { (void)text; }

    // Starts the browser with one argument; true when it could be started.
    virtual bool launchBrowser(const Text& documentPath) = 0;

    // Timers: the host calls platform::runDueTimers() (or fireTimer) on the
    // user-interface thread. now() is the host's clock in milliseconds.
    virtual uint64_t now() = 0;
    virtual void timersChanged() {}

    // Whether the shell windows of the input panel exist on this host.
    virtual bool hasInputPanel() { return true; }

    // updateWindow(): show the dialog's current model now, handling no input.
    virtual void paintNow(Dialog* dialog) { (void)dialog; }
    // busyTick(): the user-interface thread is busy in a long statement and
    // no event loop runs; show what other threads drew on control surfaces
    // since (the search animation), handling no input and sending no message.
    virtual void busyTick() {}
    // waitForLock(): the data-access layer waits that long for a lock that
    // another program holds on the catalogue, on the thread that runs the
    // statement. The host lets the time pass and keeps the window painted
    // as it stands, handling no input and sending no message. The default
    // only sleeps.
    virtual void waitForLock(uint32_t milliseconds);
};

struct TimerEntry {
    Window* window = nullptr;
    uintptr_t id = 0;
    uint32_t period = 0;
    uint64_t due = 0;
    TimerProc proc = nullptr;
    uint64_t sequence = 0; // order of setting, for timers due at the same time
};

// The one platform state of the process.
struct PlatformState {
    Host* host = nullptr;
    Text programDirectory; // with a trailing '/'
    std::vector<Dialog*> stack; // open dialogs, oldest first
    bool panelShown = false; // the input panel
    bool buttonShown = false; // its button in the menu bar
    std::vector<TimerEntry> timers;
    uint64_t timerSequence = 0;
};

PlatformState& state();

// Installs the host and the program directory (a trailing '/' is added).
void installHost(Host* host, const Text& programDirectory);
// The newest open dialog, or null.
Dialog* topDialog();

// The time of the earliest timer, or UINT64_MAX when none is set.
uint64_t nextTimerDue();
// Runs the callback of every timer due at or before now, in order of time;
// a timer's next due time is its due time plus its period.
void runDueTimers(uint64_t now);

// Called by the data-access layer (installWaitHandlers, done by installHost)
// every few thousand steps of a running statement, on the thread that runs it; passes on to the host's busyTick(),
// which decides how often it acts and does nothing off the user-interface
// thread. Without a host nothing happens.
void busyTick();

// Called by the data-access layer while a statement waits for another
// program's lock: the host's waitForLock(), or a plain sleep without a host.
void waitForLock(uint32_t milliseconds);

// Ends every open dialog, newest first, as the platform does when the
// process ends: each modal loop returns with result 0.
void endAllDialogs();

} // namespace platform
