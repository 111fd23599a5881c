// tests/support/window_steps.h: the device window driven as a user drives
// it, headless: taps of the stylus, the widgets that show a control, and a
// script of steps that run one after another from the event loop while a
// dialog waits for the user.
#pragma once

#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/types.h"
#include "support/stub_host.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class QPushButton;

namespace testing_support {

// A tap of the stylus at a point of the window, delivered to the widget
// there as the window system delivers it (the focus moves first, as Qt
// moves it only for events that come from the window system).
void tapAt(QWidget* window, QPoint point);

// The window's point in the middle of a control's client rectangle.
QPoint screenPoint(const platform::Rect& clientRect);

// The shell's OK button in the title bar.
QPoint okButton();

// The visible push button with that text (a message box's answers, a
// screen's buttons); null when there is none.
QPushButton* visibleButton(QWidget* window, const QString& text);

// The visible widget of type W whose top left corner is the rectangle's:
// the widget that shows the control there; null when there is none.
template <typename W> W* widgetAt(QWidget* window, const platform::Rect& rect)
{
    for (W* candidate : window->findChildren<W*>())
        if (candidate->isVisible() && candidate->geometry().topLeft() == QPoint(rect.x, rect.y))
            return candidate;
    return nullptr;
}

// Steps run one after another from the window's event loop, each once the
// window has done what the step before asked of it (no pending work) and
// pause milliseconds have passed, so that a step looks at what the screen
// really shows. Starting again drops the steps not yet run.
class StepRunner {
public:
    explicit StepRunner(platform::DeviceWindow& window, int pause = 30);
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;

    // Returns at once; the first step runs pause milliseconds later in the
    // event loop (a dialog's modal loop, as a rule).
    void start(std::vector<std::function<void()>> steps);

    // How many steps have run.
    size_t done() const { return next_; }

private:
    void step();

    platform::DeviceWindow& window_;
    const int pause_;
    QObject context_; // the pending timers end with the runner
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
};

// The shown device window with its host installed for one test and steps
// to drive it. Whatever goes wrong, the dialogs end after 20 seconds: the
// test fails instead of hanging.
class WindowTest : public testing::Test {
protected:
    explicit WindowTest(int pause = 30);

    // Runs the steps while the next dialog waits (see StepRunner).
    void steps(std::vector<std::function<void()>> list) { runner_.start(std::move(list)); }

    platform::DeviceWindow window;
    platform::QtHost host;

private:
    HostScope scope_;
    StepRunner runner_;
};

} // namespace testing_support
