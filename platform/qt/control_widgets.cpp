// platform/qt/control_widgets.cpp: the widgets of our own for some controls
// of the device window (declared in control_widgets.h): the tappable
// statics, the picture, the owner-drawn button and the drop-down combo box.
#include "platform/qt/control_widgets.h"

#include "platform/resources.h"
#include "platform/surface.h"

#include <QAbstractItemView>
#include <QGraphicsProxyWidget>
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

void RowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!selectable)
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
}

// ---------------------------------------------------------------------------
// Trees with lines.

void LinedTree::setLines(bool lines, bool buttons)
{
    if (lines == lines_ && buttons == buttons_)
        return;
    lines_ = lines;
    buttons_ = buttons;
    viewport()->update();
}

void LinedTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (!lines_) {
        QTreeWidget::drawBranches(painter, rect, index);
        return;
    }
    const int indent = indentation();
    if (indent <= 0 || rect.width() < indent)
        return;
    painter->save();
    painter->fillRect(rect, palette().base());
    const QColor lineColour(128, 128, 128);
    // Dotted as on the handheld: every other pixel, counted from the
    // viewport's origin, so that the dots of neighbouring rows line up.
    auto vertical = [&](int x, int top, int bottom) {
        for (int y = top + ((top & 1) ? 1 : 0); y <= bottom; y += 2)
            painter->fillRect(x, y, 1, 1, lineColour);
    };
    auto horizontal = [&](int left, int right, int y) {
        for (int x = left + ((left & 1) ? 1 : 0); x <= right; x += 2)
            painter->fillRect(x, y, 1, 1, lineColour);
    };
    auto hasNextSibling = [this](const QModelIndex& i) { return i.row() + 1 < model()->rowCount(i.parent()); };

    // The rightmost column belongs to the item, each column left of it to
    // one of its ancestors: a line passes there while that ancestor has
    // siblings still to come.
    const int columns = rect.width() / indent;
    const int midY = rect.top() + rect.height() / 2;
    QModelIndex at = index;
    for (int column = columns - 1; column >= 0 && at.isValid(); --column, at = at.parent()) {
        const int left = rect.left() + column * indent;
        const int midX = left + indent / 2;
        if (column == columns - 1) {
            // The item's own connector: from above (nothing above the very
            // first item of the tree), down to the next sibling, across to
            // the item.
            const bool first = at.row() == 0 && !at.parent().isValid();
            vertical(midX, first ? midY : rect.top(), hasNextSibling(at) ? rect.bottom() : midY);
            horizontal(midX, left + indent - 1, midY);
            if (buttons_ && model()->hasChildren(at)) {
                const QRect box(midX - 4, midY - 4, 9, 9);
                painter->fillRect(box, palette().base());
                painter->setPen(lineColour);
                painter->drawRect(box.adjusted(0, 0, -1, -1));
                painter->setPen(palette().color(QPalette::Text));
                painter->drawLine(midX - 2, midY, midX + 2, midY);
                if (!isExpanded(at))
                    painter->drawLine(midX, midY - 2, midX, midY + 2);
            }
        } else if (hasNextSibling(at)) {
            vertical(midX, rect.top(), rect.bottom());
        }
    }
    painter->restore();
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

StaticText::StaticText(QWidget* parent, Impl* impl, ControlRef ref, bool notifies) : QLabel(parent), tap_(impl, ref)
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
    shifted_ =
        std::make_unique<QMouseEvent>(event->type(), event->position() - QPointF(1, 1), event->scenePosition(),
                                      event->globalPosition(), event->button(), event->buttons(), event->modifiers());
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
    if (!self || !isVisible())
        return;
    // The open list is as wide as its longest entry ("Cabernet Sauvignon"),
    // up to the device screen's width; an entry wider still is cut at its
    // end, never in its middle.
    QAbstractItemView* list = view();
    list->setTextElideMode(Qt::ElideRight);
    int longest = 0;
    for (int row = 0; row < count(); ++row)
        longest = std::max(longest, list->sizeHintForIndex(model()->index(row, modelColumn())).width());
    const int scrollBar = count() > maxVisibleItems() ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int frame = 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    list->setMinimumWidth(std::min(longest + scrollBar + frame, kScreenWidth - frame));
    // The list is a window of its own, styled by the combo box's style
    // sheet, whose widgets take no palette from the screen: each gets the
    // screen's light one, whatever the desktop's theme.
    QWidget* container = list->window();
    container->setPalette(devicePalette());
    for (QWidget* part : container->findChildren<QWidget*>())
        part->setPalette(devicePalette());
    QComboBox::showPopup();
    // A list wider than the room right of the field moves left, so that it
    // stays on the device screen.
    QWidget* popup = list->window();
    if (popup == window())
        return;
    if (QGraphicsProxyWidget* proxy = popup->graphicsProxyWidget()) {
        // Embedded in the zoom frame: the scene's coordinates are the device's.
        const QPointF at = proxy->scenePos();
        if (at.x() + popup->width() > kScreenWidth)
            proxy->setPos(proxy->pos() - QPointF(at.x() - std::max(0, kScreenWidth - popup->width()), 0));
    } else {
        QWidget* screen = impl_->window;
        const QPoint at = screen->mapFromGlobal(popup->pos());
        if (at.x() + popup->width() > kScreenWidth)
            popup->move(screen->mapToGlobal(QPoint(std::max(0, kScreenWidth - popup->width()), at.y())));
    }
}

} // namespace platform
