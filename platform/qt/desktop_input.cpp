// platform/qt/desktop_input.cpp: the device window on a desktop, where the
// keyboard and the mouse wheel work as their users expect.
//
// Tab and Shift+Tab move among the controls that take input
// (focusNextControl); Enter presses the focused button, or else the default
// push button of the screen (BS_DEFPUSHBUTTON, or the only push button
// shown); Escape taps the title bar's OK when the screen has one; Space
// presses a focused owner-drawn button or notifying text; the arrow keys,
// PageUp, PageDown, Home and End move a focused scroll bar, and the arrow
// keys tap a focused picture that reports its taps (the thermometer) band by
// band. The wheel scrolls lists, trees and text views
// (Qt's own scrolling), steps a scroll bar as its arrows do, and leaves
// closed combo boxes and the tabs alone, so that scrolling past them changes
// nothing. Keys typed on the keyboard reach the focused edit without the
// input panel, and put the panel off the screen while the user types there
// (the screens ask for it whenever the term field changes); a tap into an
// edit, or the panel's button, brings it back.
#include "platform/qt/device_window_impl.h"

#include "platform/qt/shell_parts.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace platform {

namespace {

using Kind = Impl::Kind;
using View = Impl::View;

// The focus of the keyboard on a control (all but the edits, which show their
// caret): a dotted frame around it.
class FocusMark : public QWidget {
public:
    explicit FocusMark(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

void DeviceWindow::Impl::setUpKeyboard()
{
    focusMark = new FocusMark(client);
    // The keys reach the controls' widgets, the message box, or the window
    // itself when no control has the focus.
    keyHook = new EventHook(window, [this](QObject* watched, QEvent* event) { return filterInput(watched, event); });
    window->installEventFilter(keyHook);
    overlay->installEventFilter(keyHook);
}

// ---------------------------------------------------------------------------
// The focus.

void DeviceWindow::Impl::findTabStops()
{
    auto takesInput = [](Kind kind) {
        switch (kind) {
        case Kind::PushButton:
        case Kind::CheckBox:
        case Kind::LineEdit:
        case Kind::TextEdit:
        case Kind::ComboBox:
        case Kind::ListBox:
        case Kind::TreeView:
        case Kind::TabControl:
        case Kind::ScrollBar:
            return true;
        default:
            return false;
        }
    };
    auto centreIn = [](const Rect& inner, const Rect& outer) {
        return outer.contains(inner.x + inner.width / 2, inner.y + inner.height / 2);
    };
    // An owner-drawn button with input controls on it is a coloured panel
    // (the search form's groups); one with only pictures and texts on it is
    // a row to press (the main menu's), and its texts are part of it.
    for (View& view : views) {
        view.tabStop = takesInput(view.kind);
        if (view.kind == Kind::OwnerDrawn) {
            view.tabStop = std::none_of(views.begin(), views.end(), [&](const View& other) {
                return &other != &view && takesInput(other.kind) && centreIn(other.control->rect, view.control->rect);
            });
        }
    }
    // A notifying text or picture is a stop of its own, unless it lies on
    // such a row: the thermometer of the serving temperature is one.
    for (View& view : views)
        if ((view.kind == Kind::Text || view.kind == Kind::Picture) && view.control->hasStyle(SS_NOTIFY))
            view.tabStop = std::none_of(views.begin(), views.end(), [&](const View& row) {
                return row.kind == Kind::OwnerDrawn && row.tabStop && centreIn(view.control->rect, row.control->rect);
            });

    focusOrder.clear();
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i].tabStop)
            focusOrder.push_back(i);
    std::stable_sort(focusOrder.begin(), focusOrder.end(), [&](size_t a, size_t b) {
        const Rect& ra = views[a].control->rect;
        const Rect& rb = views[b].control->rect;
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    QWidget* previous = nullptr;
    for (size_t i : focusOrder) {
        QWidget* widget = views[i].widget;
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void DeviceWindow::Impl::restoreFocus()
{
    for (auto it = lastFocus.begin(); it != lastFocus.end();)
        it = isOpenDialog(it->first) ? std::next(it) : lastFocus.erase(it);
    View* target = nullptr;
    const auto remembered = lastFocus.find(built);
    if (remembered != lastFocus.end() && remembered->second < static_cast<int>(views.size()) &&
        takesFocusNow(views[remembered->second]))
        target = &views[remembered->second];
    for (size_t i : focusOrder)
        if (!target && takesFocusNow(views[i]))
            target = &views[i];
    // The window's own placing of the focus: no message goes with it.
    if (target)
        target->widget->setFocus(Qt::OtherFocusReason);
    updateFocusMark();
}

bool DeviceWindow::Impl::moveFocus(bool forward)
{
    if (!built || boxOpen)
        return false;
    std::vector<size_t> stops;
    for (size_t i : focusOrder)
        if (takesFocusNow(views[i]))
            stops.push_back(i);
    if (stops.empty())
        return false;
    const View* current = viewFor(window->focusWidget());
    const auto at = current ? std::find(stops.begin(), stops.end(), static_cast<size_t>(current->index)) : stops.end();
    size_t next = forward ? 0 : stops.size() - 1;
    if (at != stops.end()) {
        const size_t position = static_cast<size_t>(at - stops.begin());
        next = forward ? (position + 1) % stops.size() : (position + stops.size() - 1) % stops.size();
    }
    focusShown = true;
    views[stops[next]].widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    updateFocusMark();
    return true;
}

void DeviceWindow::Impl::updateFocusMark()
{
    if (!focusMark)
        return;
    const View* view = viewFor(window->focusWidget());
    // Every control but an edit (whose caret shows it) is marked: the style's
    // own marks do not show inside the zoom frame's scene, and a check box,
    // a button, the tabs and the slider would look the same with and
    // without the focus.
    const bool marked = focusShown && !boxOpen && view && view->widget->isVisibleTo(window) &&
                        view->kind != Kind::LineEdit && view->kind != Kind::TextEdit;
    placeClient();
    if (!marked) {
        focusMark->hide();
        return;
    }
    focusMark->setGeometry(view->widget->geometry().adjusted(-1, -1, 1, 1) & client->rect());
    focusMark->show();
    focusMark->raise();
    if (panel->isVisibleTo(window))
        panel->raise();
}

// ---------------------------------------------------------------------------
// Keys, focus changes and the wheel on the window's widgets.

bool DeviceWindow::Impl::filterInput(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(viewFor(watched), static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        View* view = viewFor(watched);
        if (!view)
            return false;
        if (built)
            lastFocus[built] = view->index;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if ((view->kind == Kind::ListBox || view->kind == Kind::TreeView) && reason != Qt::MouseFocusReason) {
            // A list or tree that the keyboard's focus enters makes its first
            // row current; that is no choice of the user's, so the view takes
            // the focus with its signals blocked and has no current row after.
            auto* items = static_cast<QAbstractItemView*>(view->widget);
            const bool hadCurrent = items->currentIndex().isValid();
            {
                const QSignalBlocker blocker(items);
                static_cast<QObject*>(items)->event(event);
                if (!hadCurrent && items->selectionModel())
                    items->selectionModel()->clearCurrentIndex();
            }
            updateFocusMark();
            return true;
        }
        updateFocusMark();
        return false;
    }
    case QEvent::FocusOut:
        if (viewFor(watched))
            updateFocusMark();
        return false;
    case QEvent::Wheel: {
        View* view = viewFor(watched);
        if (!view)
            return false;
        if (view->kind == Kind::ScrollBar) {
            // One step per notch (120 eighths of a degree), as the bar's
            // arrows step: the wheel turned down steps to the right.
            const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
            wheelRemainder += delta.y() != 0 ? delta.y() : delta.x();
            for (; wheelRemainder >= 120; wheelRemainder -= 120)
                scrollStep(*view, SB_LINELEFT);
            for (; wheelRemainder <= -120; wheelRemainder += 120)
                scrollStep(*view, SB_LINERIGHT);
            return true;
        }
        // A closed combo box and the tabs would change their choice.
        return view->kind == Kind::ComboBox || view->kind == Kind::TabControl;
    }
    default:
        return false;
    }
}

bool DeviceWindow::Impl::keyPressed(View* focused, QKeyEvent* event)
{
    const int key = event->key();
    if (boxOpen) {
        // The message box answers Enter and Escape itself; the focus stays in it.
        return key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }
    const bool modified = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (!panelTyping && !keyboardTyping && focused &&
        (focused->kind == Kind::LineEdit || focused->kind == Kind::TextEdit) && !event->text().isEmpty() &&
        event->text().front().isPrint()) {
        keyboardTyping = true;
        updateChrome();
    }
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modified)
            return false;
        moveFocus(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modified)
            return false;
        // A multi-line edit with ES_WANTRETURN takes Enter as a line break;
        // without it, Enter presses the screen's default button.
        if (focused && focused->kind == Kind::TextEdit && focused->control->hasStyle(ES_WANTRETURN))
            return false;
        if (!event->isAutoRepeat())
            pressEnter(focused);
        return true;
    case Qt::Key_Escape:
        // (An open drop-down list takes its Escape itself: control_list_views.cpp.)
        if (built && (built->shellFlags & SHIDIF_DONEBUTTON) && !event->isAutoRepeat())
            okTapped();
        return true;
    case Qt::Key_Space:
        if (focused && focused->kind == Kind::Picture && focused->tabStop) {
            if (!event->isAutoRepeat())
                tapBand(*focused, focused->keyBand < 0 ? 0 : focused->keyBand);
            return true;
        }
        if (focused && (focused->kind == Kind::OwnerDrawn || focused->kind == Kind::Text)) {
            if (!event->isAutoRepeat())
                tapControl(*focused);
            return true;
        }
        return false;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (focused && focused->kind == Kind::Picture && focused->tabStop)
            return stepBand(*focused, key);
        if (!focused || focused->kind != Kind::ScrollBar)
            return false;
        // Every key moves the thumb, its label and what the screen keeps of
        // it together: the bar moves only through its dialog procedure. The
        // bars' page is one position, so PageUp and PageDown step as the
        // arrows do (a page step leaves the search form's slider where it
        // is); Home and End set the first and the last position.
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            const int position = key == Qt::Key_Home ? focused->control->scrollMin : focused->control->scrollMax;
            post(refFor(*focused), [position](Window* control) {
                input::scroll(control, SB_THUMBPOSITION, position);
                input::scroll(control, SB_ENDSCROLL, 0);
            });
        } else if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_PageUp) {
            scrollStep(*focused, SB_LINELEFT);
        } else {
            scrollStep(*focused, SB_LINERIGHT);
        }
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// A picture that reports where it is tapped, by the keyboard.

namespace {

// The thermometer's degree marks lie 14 px apart, the middle of its top
// band (18 degrees) 13 px below its top edge: the keyboard's point goes from
// the middle of one band to the next.
constexpr int kBandHeight = 14;
constexpr int kFirstBandMiddle = 13;

// The bands that lie whole on the picture (the thermometer's bulb below its
// last mark is none).
int bandCount(const View& view)
{
    const int top = kFirstBandMiddle - kBandHeight / 2;
    return std::max(1, (view.widget->height() - top) / kBandHeight);
}

} // namespace

bool DeviceWindow::Impl::stepBand(View& view, int key)
{
    const int last = bandCount(view) - 1;
    int band = view.keyBand;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        band = band < 0 ? last : std::max(0, band - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        band = band < 0 ? 0 : std::min(last, band + 1);
        break;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        band = 0;
        break;
    default:
        band = last;
        break;
    }
    tapBand(view, band);
    return true;
}

void DeviceWindow::Impl::tapBand(View& view, int band)
{
    // As the stylus taps it: the point where it comes down and where it
    // lifts (a screen may drop the first move after a choice elsewhere, as
    // the serving temperature does after its list), then the tap.
    view.keyBand = band;
    const QPoint point(view.widget->width() / 2, kFirstBandMiddle + band * kBandHeight);
    stylus(refFor(view), point);
    stylus(refFor(view), point);
    tapControl(view);
}

bool DeviceWindow::Impl::pressEnter(View* focused)
{
    if (focused && focused->kind == Kind::Picture && focused->tabStop && focused->control->visible &&
        focused->control->enabled) {
        tapBand(*focused, focused->keyBand < 0 ? 0 : focused->keyBand);
        return true;
    }
    // A focused button is pressed itself, as a desktop dialog does.
    if (focused && focused->control->visible && focused->control->enabled &&
        (focused->kind == Kind::PushButton || focused->kind == Kind::OwnerDrawn ||
         (focused->kind == Kind::Text && focused->tabStop))) {
        tapControl(*focused);
        return true;
    }
    const View* only = nullptr;
    int shown = 0;
    for (const View& view : views) {
        if (view.kind != Kind::PushButton || !view.control->visible || !view.control->enabled)
            continue;
        if ((view.control->style & 0xF) == BS_DEFPUSHBUTTON) {
            tapControl(view);
            return true;
        }
        only = &view;
        ++shown;
    }
    if (shown == 1) {
        tapControl(*only);
        return true;
    }
    return false;
}

} // namespace platform
