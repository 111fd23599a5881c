// tests/support/window_steps.cpp: the device window driven as a user drives
// it (see window_steps.h).
#include "support/window_steps.h"

#include "platform/resources.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace testing_support {

// Drives the device window with synthetic mouse events and timed steps. WindowTest shows the
// window and owns a StepRunner, whose timers fire in whichever event loop is running, a dialog's
// modal loop included. A step can find its point with screenPoint or okButton and press there with
// tapAt.
void tapAt(QWidget* window, QPoint point)
{
    QWidget* target = window->childAt(point);
    if (!target)
        target = window;
    // The nearest widget that accepts click focus gets it, so a tap on a plain child focuses its
    // parent.
    for (QWidget* w = target; w; w = w->parentWidget())
        if (w->focusPolicy() & Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    const QPointF local = target->mapFrom(window, QPointF(point));
    const QPointF global = window->mapToGlobal(QPointF(point));
    // The buttons argument is the state after the event: left held for the press, none for the
    // release.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QPoint screenPoint(const platform::Rect& clientRect)
{
    // Client coordinates start below the title bar, hence the added height; x 10 with width 40
    // gives 30.
    return QPoint(clientRect.x + clientRect.width / 2,
                  platform::kTitleBarHeight + clientRect.y + clientRect.height / 2);
}

QPoint okButton()
{
    return QPoint(platform::kScreenWidth - 20, platform::kTitleBarHeight / 2);
}

QPushButton* visibleButton(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

StepRunner::StepRunner(platform::DeviceWindow& window, int pause) : window_(window), pause_(pause) {}

void StepRunner::start(std::vector<std::function<void()>> steps)
{
    steps_ = std::move(steps);
    next_ = 0;
    QTimer::singleShot(pause_, &context_, [this] { step(); });
}

void StepRunner::step()
{
    if (next_ >= steps_.size())
        return;
    // Looks again every 5 ms without advancing, so the same step is still next.
    if (window_.hasPendingWork()) {
        QTimer::singleShot(5, &context_, [this] { step(); });
        return;
    }
    // The index rises before the call, so done() already counts the step that is running.
    steps_[next_++]();
    QTimer::singleShot(pause_, &context_, [this] { step(); });
}

WindowTest::WindowTest(int pause) : host(window), scope_(&host), runner_(window, pause)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // With the window as context, the timer goes when the window is destroyed, so a test that ends
    // in time reports no failure.
    QTimer::singleShot(20000, &window, [this] {
        ADD_FAILURE() << "the steps did not end the dialogs";
        host.closeRequested();
    });
}

} // namespace testing_support
