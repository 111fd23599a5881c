// platform/qt/control_widgets.cpp: the widgets of our own for some controls
// of the device window (declared in control_widgets.h): the tappable
// statics, the picture, the owner-drawn button and the drop-down combo box.
#include "platform/qt/control_widgets.h"

#include "platform/surface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(QFontMetrics(option.font).height() + extra);
    return size;
}

// ---------------------------------------------------------------------------
// Tappable statics.

void TapArea::pressed(QWidget* widget, QMouseEvent* event)
{
    down_ = true;
    impl_->stylus(ref_, event->position().toPoint());
    widget->update();
}

void TapArea::moved(QMouseEvent* event)
{
    if (down_)
        impl_->stylus(ref_, event->position().toPoint());
}

void TapArea::released(QWidget* widget, QMouseEvent* event)
{
    if (!down_)
        return;
    down_ = false;
    const QPoint point = event->position().toPoint();
    impl_->stylus(ref_, point);
    if (widget->rect().contains(point))
        impl_->post(ref_, [](Window* control) { input::tap(control); });
    widget->update();
}

StaticText::StaticText(QWidget* parent, Impl* impl, ControlRef ref, bool notifies)
    : QLabel(parent), tap_(impl, ref)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(0);
    setIndent(0);
    setFocusPolicy(Qt::NoFocus);
    // A static without the notify style is part of the dialog for the stylus.
    if (!notifies)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---------------------------------------------------------------------------
// Pictures.

Picture::Picture(QWidget* parent, Impl* impl, ControlRef ref, bool notifies) : QWidget(parent), tap_(impl, ref)
{
    setFocusPolicy(Qt::NoFocus);
    if (!notifies)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Picture::set(const QImage& image, bool framed, bool overdrawn)
{
    image_ = image;
    framed_ = framed;
    overdrawn_ = overdrawn;
    update();
}

void Picture::setOverdrawn(bool overdrawn)
{
    if (overdrawn != overdrawn_) {
        overdrawn_ = overdrawn;
        update();
    }
}

void Picture::setSurface(std::shared_ptr<Surface> surface)
{
    if (surface != surface_) {
        surface_ = std::move(surface);
        update();
    }
}

bool Picture::surfaceChanged() const
{
    return surface_ && surface_->generation() != paintedGeneration_;
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int inset = framed_ ? 1 : 0;
    if (surface_) {
        // The generation before the copy: a frame drawn meanwhile is
        // painted by the next look.
        paintedGeneration_ = surface_->generation();
        p.drawImage(QPoint(inset, inset), surface_->image());
    } else if (!overdrawn_ && !image_.isNull()) {
        p.drawImage(QPoint(inset, inset), image_);
    }
    if (framed_) {
        const int right = width() - 1;
        const int bottom = height() - 1;
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, right, 0);
        p.drawLine(0, 0, 0, bottom);
        p.setPen(QColor(212, 208, 200));
        p.drawLine(0, bottom, right, bottom);
        p.drawLine(right, 0, right, bottom);
    }
}

QMouseEvent* Picture::pictureRelative(QMouseEvent* event)
{
    if (!framed_)
        return event;
    shifted_ = std::make_unique<QMouseEvent>(event->type(), event->position() - QPointF(1, 1), event->scenePosition(),
                                             event->globalPosition(), event->button(), event->buttons(),
                                             event->modifiers());
    return shifted_.get();
}

// ---------------------------------------------------------------------------
// Owner-drawn buttons.

OwnerDrawn::OwnerDrawn(QWidget* parent, Impl* impl, ControlRef ref) : QWidget(parent), impl_(impl), ref_(ref)
{
    setFocusPolicy(Qt::NoFocus);
}

void OwnerDrawn::setPainted(bool painted)
{
    painted_ = painted;
    update();
}

void OwnerDrawn::paintEvent(QPaintEvent*)
{
    if (painted_)
        return;
    QPainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= down_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
}

void OwnerDrawn::mousePressEvent(QMouseEvent*)
{
    down_ = true;
    update();
}

void OwnerDrawn::mouseReleaseEvent(QMouseEvent* event)
{
    const bool hit = down_ && rect().contains(event->position().toPoint());
    down_ = false;
    update();
    if (hit)
        impl_->post(ref_, [](Window* control) { input::tap(control); });
}

// ---------------------------------------------------------------------------
// Combo boxes.

void DropDown::showPopup()
{
    QPointer<DropDown> self(this);
    impl_->deliverNow(ref_, [](Window* control) { input::tap(control); });
    if (!self)
        return;
    impl_->flush();
    if (self && isVisible())
        QComboBox::showPopup();
}

} // namespace platform
