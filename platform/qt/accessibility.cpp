// platform/qt/accessibility.cpp: the device screen as a screen reader reads
// it (see accessibility.h).
//
// The interfaces of our own are registered for their widgets as the widgets
// are made (QAccessible::registerAccessibleInterface), before Qt would make
// its default ones; Qt's cache deletes each with its widget. Every interface
// looks its control up again by the build of the screen it was made for, so
// that one left over from a screen gone since answers as empty.
#include "platform/qt/accessibility.h"

#include "platform/qt/shell_parts.h"
#include "platform/resources.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace platform::accessibility {

namespace {

using View = Impl::View;
using Kind = Impl::Kind;

// A static's text as a name: one line, without the colon that ends a label.
QString plainName(const Text& text)
{
    QString name = toQString(text);
    name.replace(QLatin1Char('\r'), QLatin1Char(' '));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name = name.simplified();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QRect rectOf(const View& view)
{
    const Rect& r = view.control->rect;
    return QRect(r.x, r.y, r.width, r.height);
}

bool notifies(const View& view)
{
    return view.control->hasStyle(SS_NOTIFY);
}

// The view of a build, while that build is on the screen.
const View* viewAt(const Impl& impl, uint64_t serial, int index)
{
    if (impl.serial != serial || index < 0 || index >= static_cast<int>(impl.views.size()))
        return nullptr;
    return &impl.views[static_cast<size_t>(index)];
}

// A notifying text lying on an owner-drawn button: the row's label.
const View* rowLabel(const Impl& impl, const View& button)
{
    const QRect area = rectOf(button);
    for (const View& view : impl.views)
        if (view.kind == Kind::Text && notifies(view) && view.control->visible && area.contains(rectOf(view).center()))
            return &view;
    return nullptr;
}

// The owner-drawn button that a notifying text or picture forms a row with.
const View* rowButton(const Impl& impl, const View& part)
{
    if ((part.kind != Kind::Text && part.kind != Kind::Picture) || !notifies(part))
        return nullptr;
    const QPoint centre = rectOf(part).center();
    for (const View& view : impl.views)
        if (view.kind == Kind::OwnerDrawn && rectOf(view).contains(centre) && rowLabel(impl, view))
            return &view;
    return nullptr;
}

// Whether controls lie on an owner-drawn button (a painted panel behind a
// group of check boxes, not a button of its own).
bool holdsControls(const Impl& impl, const View& button)
{
    const QRect area = rectOf(button);
    for (const View& view : impl.views)
        if (&view != &button && view.kind != Kind::OwnerDrawn && area.contains(rectOf(view).center()))
            return true;
    return false;
}

// The static text that names a control, by its place (see accessibility.h).
const View* labelOf(const Impl& impl, const View& control)
{
    const QRect field = control.widget->geometry();
    const View* best = nullptr;
    int bestGap = 0;
    auto consider = [&](const View& label, int gap, int limit) {
        if (gap >= -2 && gap <= limit && (!best || gap < bestGap)) {
            best = &label;
            bestGap = gap;
        }
    };
    auto candidates = [&](auto&& measure) {
        for (const View& label : impl.views)
            if (label.kind == Kind::Text && !notifies(label) && label.control->visible &&
                !plainName(label.control->text).isEmpty())
                measure(label, rectOf(label));
    };
    // On the control's line: most of the shorter of the two lies beside the other.
    auto onLine = [&](const QRect& label) {
        const int overlap = std::min(label.bottom(), field.bottom()) - std::max(label.top(), field.top()) + 1;
        return overlap * 5 >= std::min(label.height(), field.height()) * 3;
    };
    candidates([&](const View& label, const QRect& r) {
        if (onLine(r) && r.center().x() < field.left())
            consider(label, field.left() - r.right() - 1, 80);
    });
    if (!best && control.kind == Kind::CheckBox)
        candidates([&](const View& label, const QRect& r) {
            if (onLine(r) && r.center().x() > field.right())
                consider(label, r.left() - field.right() - 1, 24);
        });
    if (!best)
        candidates([&](const View& label, const QRect& r) {
            if (r.center().y() < field.top() && r.left() <= field.right() && r.right() >= field.left())
                consider(label, field.top() - r.bottom() - 1, 12);
        });
    return best;
}

// The static text just below a scroll bar, which tells what its position
// means (the search form's quality: "egal" to "erstklassig (****)").
const View* valueTextOf(const Impl& impl, const View& bar)
{
    const QRect field = bar.widget->geometry();
    for (const View& label : impl.views) {
        const QRect r = rectOf(label);
        if (label.kind == Kind::Text && !notifies(label) && label.control->visible && r.top() >= field.bottom() - 2 &&
            r.top() - field.bottom() <= 8 && r.left() <= field.right() && r.right() >= field.left())
            return &label;
    }
    return nullptr;
}

// --- a control drawn by the presenter ---------------------------------------

// A row of the main menu, a notifying text or picture, or a painted panel:
// its role, its name, and a tap as its action.
class ControlInterface : public QAccessibleWidget {
public:
    ControlInterface(QWidget* widget, Impl* impl, uint64_t serial, int index)
        : QAccessibleWidget(widget), impl_(impl), serial_(serial), index_(index)
    {}

    QAccessible::Role role() const override
    {
        const View* view = this->view();
        if (!view)
            return QAccessible::Client;
        switch (view->kind) {
        case Kind::OwnerDrawn:
            return holdsControls(*impl_, *view) && !rowLabel(*impl_, *view) ? QAccessible::Grouping
                                                                            : QAccessible::PushButton;
        case Kind::Text:
            return notifies(*view) ? QAccessible::Link : QAccessible::StaticText;
        case Kind::Picture:
            return QAccessible::Graphic;
        default:
            return QAccessible::Client;
        }
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const View* view = this->view();
        if (!view)
            return QString();
        if (view->kind == Kind::OwnerDrawn) {
            if (const View* label = rowLabel(*impl_, *view))
                return plainName(label->control->text);
        } else if (view->kind == Kind::Text) {
            return plainName(view->control->text);
        }
        return widget()->accessibleName();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const View* view = this->view();
        if (!view || !view->control->visible)
            s.invisible = true;
        return s;
    }

    QStringList actionNames() const override { return acts() ? QStringList{pressAction()} : QStringList{}; }

    void doAction(const QString& name) override
    {
        if (name != pressAction() || !acts())
            return;
        if (const View* view = this->view())
            impl_->tapControl(*view);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const View* view() const { return viewAt(*impl_, serial_, index_); }
    bool acts() const
    {
        const View* view = this->view();
        if (!view || !view->control->enabled || !view->control->visible)
            return false;
        return role() == QAccessible::PushButton || notifies(*view);
    }

    Impl* impl_;
    uint64_t serial_;
    int index_;
};

// --- check boxes -------------------------------------------------------------

// A check box whose state is its control's, and whose toggle is a tap (Qt's
// own would only flip the widget, which the next refresh puts back).
class CheckInterface : public QAccessibleWidget {
public:
    CheckInterface(QWidget* widget, Impl* impl, uint64_t serial, int index)
        : QAccessibleWidget(widget, QAccessible::CheckBox), impl_(impl), serial_(serial), index_(index)
    {}

    QString text(QAccessible::Text t) const override
    {
        const View* v = view();
        if (t != QAccessible::Name || !v || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        return plainName(v->control->text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        if (const View* v = view())
            s.checked = v->control->checked;
        return s;
    }
    QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        const View* v = view();
        if (name == toggleAction() || name == pressAction()) {
            if (v && v->control->enabled && v->control->visible)
                impl_->tapControl(*v);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    const View* view() const { return viewAt(*impl_, serial_, index_); }

    Impl* impl_;
    uint64_t serial_;
    int index_;
};

// --- the slider (a scroll bar control) ----------------------------------------

// A scroll bar as a slider: its position as its value, the text below it as
// its description, and each change by the reader sent as the stylus sends
// it (a step, or the thumb let go at a position).
class SliderInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SliderInterface(QWidget* widget, Impl* impl, uint64_t serial, int index)
        : QAccessibleWidget(widget, QAccessible::Slider), impl_(impl), serial_(serial), index_(index)
    {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return control() ? control()->scrollPos : 0; }
    void setCurrentValue(const QVariant& value) override
    {
        const Window* c = control();
        if (!c)
            return;
        const int position = std::clamp(value.toInt(), c->scrollMin, c->scrollMax);
        impl_->post(impl_->refFor(*view()), [position](Window* bar) {
            input::scroll(bar, SB_THUMBPOSITION, position);
            input::scroll(bar, SB_ENDSCROLL, 0);
        });
    }
    QVariant maximumValue() const override { return control() ? control()->scrollMax : 0; }
    QVariant minimumValue() const override { return control() ? control()->scrollMin : 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        const View* v = view();
        if (!v || !v->control->enabled) {
            return;
        } else if (name == increaseAction()) {
            impl_->scrollStep(*v, SB_LINERIGHT);
        } else if (name == decreaseAction()) {
            impl_->scrollStep(*v, SB_LINELEFT);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

private:
    const View* view() const { return viewAt(*impl_, serial_, index_); }
    const Window* control() const { return view() ? view()->control : nullptr; }

    Impl* impl_;
    uint64_t serial_;
    int index_;
};

// --- the client area: the controls, a row's parts told as one ---------------

class ClientInterface : public QAccessibleWidget {
public:
    ClientInterface(QWidget* client, Impl* impl) : QAccessibleWidget(client, QAccessible::Client), impl_(impl) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QWidget*> list = children();
        if (index < 0 || index >= static_cast<int>(list.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(list[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const std::vector<QWidget*> list = children();
        const auto it = std::find(list.begin(), list.end(), child->object());
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }

private:
    // The controls' widgets in reading order (by their top, then their left
    // edge), without the pictures and texts that belong to a row.
    std::vector<QWidget*> children() const
    {
        std::vector<QWidget*> list;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow())
                continue;
            // A row's picture and text are its button; a painted panel behind
            // a group of controls is no control of its own.
            if (const View* view = impl_->viewFor(child);
                view && (rowButton(*impl_, *view) ||
                         (view->kind == Kind::OwnerDrawn && holdsControls(*impl_, *view) && !rowLabel(*impl_, *view))))
                continue;
            list.push_back(child);
        }
        std::stable_sort(list.begin(), list.end(), [](const QWidget* a, const QWidget* b) {
            const QRect ra = a->geometry(), rb = b->geometry();
            return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
        });
        return list;
    }

    Impl* impl_;
};

// --- a button that the title bar or the menu bar paints ---------------------

class PaintedButton : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    struct Behaviour {
        QString name;
        QAccessible::Role role = QAccessible::PushButton;
        std::function<bool()> shown;
        std::function<bool()> checked; // empty: not a toggle
        std::function<QRect()> area; // in the bar's coordinates
        std::function<void()> press;
    };

    PaintedButton(QAccessibleInterface* bar, QWidget* widget, Behaviour behaviour)
        : bar_(bar), widget_(widget), b_(std::move(behaviour))
    {}

    bool isValid() const override { return bar_ && bar_->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_->window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return bar_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? b_.name : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const QRect area = b_.area();
        return QRect(widget_->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return b_.role; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !b_.shown() || !widget_->isVisible();
        if (b_.checked) {
            s.checkable = true;
            s.checked = b_.checked();
            s.pressed = s.checked;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return b_.shown() ? QStringList{b_.checked ? toggleAction() : pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (b_.shown() && (name == pressAction() || name == toggleAction()))
            b_.press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAccessibleInterface* bar_;
    QWidget* widget_;
    Behaviour b_;
};

// A bar of the shell with one painted button on it (shown or not).
class BarInterface : public QAccessibleWidget {
public:
    BarInterface(QWidget* bar, QAccessible::Role role, std::function<QString()> name, PaintedButton::Behaviour button)
        : QAccessibleWidget(bar, role), name_(std::move(name))
    {
        button_ = new PaintedButton(this, bar, std::move(button));
        buttonId_ = QAccessible::registerAccessibleInterface(button_);
    }
    ~BarInterface() override
    {
        // Qt's cache owns the button's interface; it goes with the bar's.
        if (QCoreApplication::instance() && QAccessible::accessibleInterface(buttonId_) == button_)
            QAccessible::deleteAccessibleInterface(buttonId_);
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? name_() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? button_ : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override { return child == button_ ? 0 : -1; }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return button_->rect().contains(x, y) && !button_->state().invisible ? button_ : nullptr;
    }

private:
    std::function<QString()> name_;
    PaintedButton* button_ = nullptr;
    QAccessible::Id buttonId_ = 0;
};

// The frame that shows a widget in its scene (the zoom frame), or null.
QWidget* frameOf(QWidget* widget)
{
    const QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget();
    if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
        return nullptr;
    return proxy->scene()->views().first();
}

// The device screen: a window named by the screen it shows ("Vinalis -
// Weinsuche"), as the handheld's title bar names it.
class ScreenInterface : public QAccessibleWidget {
public:
    ScreenInterface(QWidget* window, Impl* impl) : QAccessibleWidget(window, QAccessible::Window), impl_(impl) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && impl_->built && !impl_->built->text.empty())
            return plainName(impl_->built->text);
        return QAccessibleWidget::text(t);
    }
    // Shown in a frame's scene, the screen is that frame's child: a pane,
    // and the frame is the window the reader names.
    QAccessible::Role role() const override { return frameOf(widget()) ? QAccessible::Pane : QAccessible::Window; }
    QAccessibleInterface* parent() const override
    {
        if (QWidget* frame = frameOf(widget()))
            return QAccessible::queryAccessibleInterface(frame);
        return QAccessibleWidget::parent();
    }

private:
    Impl* impl_;
};

// The window around the device screen (the zoom frame): its one child is
// the screen, and its name is the screen's, so that the reader knows the
// window by the screen it shows. Its own viewport holds nothing to read.
class FrameInterface : public QAccessibleWidget {
public:
    FrameInterface(QWidget* frame, QWidget* screen) : QAccessibleWidget(frame, QAccessible::Window), screen_(screen) {}
    int childCount() const override { return screen_ ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && screen_ ? QAccessible::queryAccessibleInterface(screen_.data()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && screen_ && child->object() == screen_.data() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return child(0); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && screen_)
            if (QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(screen_.data()))
                return screen->text(t);
        return QAccessibleWidget::text(t);
    }

private:
    QPointer<QWidget> screen_;
};

// The application with the windows the desktop shows: the device screen,
// which Qt counts as a window of its own although a frame's scene shows
// it, is the frame's child instead (FrameInterface), and not listed twice.
class ApplicationInterface : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList list = windows();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }

private:
    static QObjectList windows()
    {
        QObjectList list;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Popup || window->type() == Qt::Desktop)
                continue;
            QAccessibleInterface* root = window->accessibleRoot();
            QObject* object = root ? root->object() : nullptr;
            auto* widget = qobject_cast<QWidget*>(object);
            if (object && !(widget && frameOf(widget)))
                list.append(object);
        }
        return list;
    }
};

bool panelButtonShown(const Impl&)
{
    const PlatformState& s = state();
    return (!s.host || s.host->hasInputPanel()) && s.buttonShown;
}

} // namespace

void describeShell(Impl& impl)
{
    Impl* d = &impl;
    QAccessible::registerAccessibleInterface(new BarInterface(
        impl.title, QAccessible::StaticText, [d] { return d->built ? plainName(d->built->text) : QString(); },
        {QStringLiteral("OK"),
         QAccessible::PushButton,
         [d] { return d->built && (d->built->shellFlags & SHIDIF_DONEBUTTON) != 0; },
         {},
         [d] { return QRect(d->title->width() - 36, 4, 32, d->title->height() - 8); },
         [d] { d->okTapped(); }}));
    QAccessible::registerAccessibleInterface(new BarInterface(
        impl.menu, QAccessible::ToolBar, [] { return QStringLiteral("Menüleiste"); },
        {QStringLiteral("Eingabebereich"), QAccessible::PushButton, [d] { return panelButtonShown(*d); },
         [d] { return d->panel->isVisibleTo(d->window); },
         [d] { return QRect(d->menu->width() - 40, 2, 36, d->menu->height() - 4); }, [d] { d->toggleInputPanel(); }}));
    QAccessible::registerAccessibleInterface(new ScreenInterface(impl.window, d));
    QAccessible::registerAccessibleInterface(new ClientInterface(impl.client, d));
    impl.panel->setAccessibleName(QStringLiteral("Tastatur des Eingabebereichs"));
    QAccessible::registerAccessibleInterface(new QAccessibleWidget(impl.panel, QAccessible::Pane));
    QAccessible::registerAccessibleInterface(new QAccessibleWidget(impl.overlay, QAccessible::AlertMessage));
}

void describeFrame(QWidget* frame, QWidget* screen)
{
    static bool application = false;
    if (!application) {
        application = true;
        QAccessible::registerAccessibleInterface(new ApplicationInterface);
    }
    QAccessible::registerAccessibleInterface(new FrameInterface(frame, screen));
}

void describeControl(Impl& impl, const View& view, QWidget* widget)
{
    switch (view.kind) {
    case Kind::OwnerDrawn:
    case Kind::Text:
    case Kind::Picture:
        QAccessible::registerAccessibleInterface(new ControlInterface(widget, &impl, impl.serial, view.index));
        break;
    case Kind::ScrollBar:
        QAccessible::registerAccessibleInterface(new SliderInterface(widget, &impl, impl.serial, view.index));
        break;
    case Kind::CheckBox:
        QAccessible::registerAccessibleInterface(new CheckInterface(widget, &impl, impl.serial, view.index));
        break;
    default:
        break;
    }
}

void nameControls(Impl& impl)
{
    const QString title = impl.built ? plainName(impl.built->text) : QString();
    // Another screen: the window's name changes with it, and the reader is told.
    const char* shownTitle = "vinalisReaderTitle";
    if (impl.window->property(shownTitle).toString() != title) {
        impl.window->setProperty(shownTitle, title);
        if (QAccessible::isActive()) {
            QAccessibleEvent event(impl.window, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
            if (QWidget* frame = frameOf(impl.window)) {
                QAccessibleEvent framed(frame, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&framed);
            }
        }
    }
    for (const View& view : impl.views) {
        switch (view.kind) {
        case Kind::CheckBox:
            if (!plainName(view.control->text).isEmpty())
                continue;
            break;
        case Kind::Picture:
            if (!notifies(view) || rowButton(impl, view))
                continue;
            break;
        case Kind::OwnerDrawn:
            if (rowLabel(impl, view) || holdsControls(impl, view))
                continue;
            break;
        case Kind::LineEdit:
        case Kind::TextEdit:
        case Kind::ComboBox:
        case Kind::ListBox:
        case Kind::TreeView:
        case Kind::ScrollBar:
        case Kind::TabControl:
            break;
        default:
            continue;
        }
        // A name the resources give the control comes first; then the label
        // beside it; then the screen's title.
        const char16_t* given = impl.built ? controlName(impl.built->templateId, view.control->id) : nullptr;
        const View* label = given ? nullptr : labelOf(impl, view);
        const QString name = given ? QString::fromUtf16(given) : label ? plainName(label->control->text) : title;
        if (view.widget->accessibleName() != name)
            view.widget->setAccessibleName(name);
        if (view.kind == Kind::ScrollBar) {
            const View* shown = valueTextOf(impl, view);
            const QString description = shown ? plainName(shown->control->text) : QString();
            if (view.widget->accessibleDescription() != description)
                view.widget->setAccessibleDescription(description);
        }
    }
}

} // namespace platform::accessibility
