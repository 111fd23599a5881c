// tests/support/paint_counter.h: an event filter that counts the paint
// events reaching the widget or window it is installed on.
#pragma once

#include <QEvent>
#include <QObject>

namespace testing_support {

// Paint events that reach what it filters.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace testing_support
