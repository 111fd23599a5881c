// platform/qt/qt_host.cpp: the host of the program users run.
#include "platform/qt/qt_host.h"

#include "platform/qt/device_window.h"
#include "platform/qt/guide_viewer.h"
#include "platform/files.h"

#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace platform {

QtHost::QtHost(DeviceWindow& window) : window_(window)
{
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &window_, [this] { runTimers(); });
    guide_ = std::make_unique<GuideOpener>("xdg-open", [this](const QString& text) {
        messageBox(nullptr, u"HINWEIS", text.toStdU16String(), MB_OK | MB_ICONINFORMATION);
    });
    window_.setInputDelivered([this] { checkEnded(); });
    window_.setCloseRequested([this] { closeRequested(); });
}

QtHost::~QtHost()
{
    window_.setInputDelivered(nullptr);
    window_.setCloseRequested(nullptr);
}

void QtHost::runModalLoop(Dialog* dialog)
{
    if (closing_) {
        endDialog(dialog, 0);
        return;
    }
    QEventLoop loop;
    loops_.push_back(Loop{dialog, &loop});
    while (!dialog->ended) {
        loop.exec();
        // Only checkEnded() quits the loop of a dialog that goes on; a loop
        // that returns otherwise was ended by the application quitting, and
        // every dialog ends as when the window is closed.
        if (!dialog->ended)
            closeRequested();
    }
    loops_.erase(std::remove_if(loops_.begin(), loops_.end(), [&](const Loop& l) { return l.loop == &loop; }),
                 loops_.end());
}

void QtHost::checkEnded()
{
    for (const Loop& l : loops_)
        if (l.dialog->ended)
            l.loop->quit();
}

int QtHost::messageBox(Dialog*, const Text& caption, const Text& text, uint32_t flags)
{
    const int closedAnswer = (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    if (closing_)
        return closedAnswer;
    const int answer = window_.runMessageBox(MessageBoxView{caption, text, flags});
    return closing_ ? closedAnswer : answer;
}

void QtHost::dialogCreated(Dialog*)
{
    // A dialog in its initialisation is not on the screen yet.
}

void QtHost::dialogShown(Dialog*)
{
    window_.dialogsChanged();
}

void QtHost::dialogDestroyed(Dialog*, intptr_t)
{
    window_.dialogsChanged();
}

void QtHost::windowChanged(Window* window)
{
    window_.windowChanged(window);
}

void QtHost::inputPanelChanged(bool, bool)
{
    window_.inputPanelChanged();
}

void QtHost::debugLine(const Text& text)
{
    std::cerr << toUtf8(text) << std::endl;
}

bool QtHost::launchBrowser(const Text& documentPath)
{
    // Started with the path's own bytes (a QString cannot carry a name that
    // is not UTF-8), directly, without a shell; the path is absolute, so it
    // never reads as an option.
    return guide_->open(textToPath(documentPath));
}

uint64_t QtHost::now()
{
    return static_cast<uint64_t>(clock_.elapsed());
}

void QtHost::timersChanged()
{
    if (!inTimers_)
        armTimer();
}

void QtHost::armTimer()
{
    const uint64_t due = nextTimerDue();
    if (due == UINT64_MAX) {
        timer_.stop();
        return;
    }
    const uint64_t current = now();
    const uint64_t wait = due > current ? due - current : 0;
    timer_.start(static_cast<int>(std::min<uint64_t>(wait, 24u * 3600u * 1000u)));
}

void QtHost::runTimers()
{
    // A timer callback that waits for the user (a message box) runs the event
    // loop, in which this timer must not fire into the same run again.
    if (inTimers_)
        return;
    inTimers_ = true;
    runDueTimers(now());
    inTimers_ = false;
    checkEnded();
    armTimer();
}

void QtHost::paintNow(Dialog*)
{
    window_.paintNow();
}

void QtHost::busyTick()
{
    if (QThread::currentThread() != window_.thread())
        return;
    window_.repaintDrawnPictures();
}

void QtHost::waitForLock(uint32_t milliseconds)
{
    // Often enough that the window never looks hung, rarely enough that the
    // repaints cost little of the wait.
    constexpr qint64 kLockPaintMs = 50;
    QElapsedTimer waited;
    waited.start();
    if (QThread::currentThread() == window_.thread() &&
        (!lockPaint_.isValid() || lockPaint_.elapsed() >= kLockPaintMs)) {
        lockPaint_.start();
        window_.repaintWhileBusy();
    }
    const qint64 left = static_cast<qint64>(milliseconds) - waited.elapsed();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

void QtHost::closeRequested()
{
    closing_ = true;
    // An open message box ends first; messageBox() then answers as for a closed window.
    window_.answerMessageBox(IDOK);
    endAllDialogs();
    checkEnded();
}

} // namespace platform
