// platform/qt/qt_host.h: the host of the program users run.
//
// QtHost shows the platform's dialogs in a DeviceWindow and waits for the
// user in nested Qt event loops: one per modal dialog, one per message box.
// Timers run on a real clock, from the event loop, as the handheld runs them
// between messages.
#pragma once

#include "platform/host.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <vector>

class QEventLoop;

namespace platform {

class DeviceWindow;
class GuideOpener;

class QtHost final : public Host {
public:
    explicit QtHost(DeviceWindow& window);
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // Runs a nested event loop until the dialog has ended. The loop is
    // looked at after every input the window delivers and every timer run,
    // because endDialog() is called from inside message handling. Once the
    // window has been closed, a dialog's loop ends at once with result 0.
    void runModalLoop(Dialog* dialog) override;
    // The message box over the device screen; once the window has been
    // closed, the answer is OK (or No for a yes/no box) without showing it.
    int messageBox(Dialog* owner, const Text& caption, const Text& text, uint32_t flags) override;

    void dialogCreated(Dialog* dialog) override;
    void dialogShown(Dialog* dialog) override;
    void dialogDestroyed(Dialog* dialog, intptr_t result) override;
    void windowChanged(Window* window) override;
    void inputPanelChanged(bool panelShown, bool buttonShown) override;
    // One line on standard error.
    void debugLine(const Text& text) override;

    // Starts the desktop's browser (xdg-open) with the document path as its
    // one argument, without a shell. When it cannot be started or ends at
    // once with an error, the program shows the page in a viewer of its own
    // (platform/qt/guide_viewer.h), or a HINWEIS naming the file when even
    // that cannot read it. True when the browser was started or the viewer
    // shows the page.
    bool launchBrowser(const Text& documentPath) override;

    // Milliseconds since the host was made.
    uint64_t now() override;
    void timersChanged() override;

    // updateWindow(): the window shows the model now and paints at once.
    void paintNow(Dialog* dialog) override;
    // While a long statement holds the user-interface thread: the window
    // repaints the pictures whose own surfaces were drawn on (the search
    // animation), without handling input. Off that thread it does nothing.
    void busyTick() override;
    // While a statement waits for another program's lock: the window is
    // repainted as its widgets stand (at most every kLockPaintMs), so that a
    // window uncovered meanwhile shows the screen and not a hole; no input
    // is handled and no message sent. Then the rest of the time passes.
    void waitForLock(uint32_t milliseconds) override;

    // The user closed the window: every open dialog ends, as at process end.
    void closeRequested();

private:
    struct Loop {
        Dialog* dialog;
        QEventLoop* loop;
    };

    // Quits the event loop of every dialog that has ended.
    void checkEnded();
    void armTimer();
    void runTimers();

    DeviceWindow& window_;
    std::unique_ptr<GuideOpener> guide_;
    std::vector<Loop> loops_;
    QElapsedTimer clock_;
    QElapsedTimer lockPaint_; // since the last repaint while waiting for a lock
    QTimer timer_;
    bool inTimers_ = false;
    bool closing_ = false;
};

} // namespace platform
