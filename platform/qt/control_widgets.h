// platform/qt/control_widgets.h: the widgets of our own that the device
// window shows some controls as, where no Qt widget behaves like the
// handheld's control (control_views.cpp picks them). Private to platform/qt/.
#pragma once

#include "platform/qt/device_window_impl.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

class QMouseEvent;

namespace platform {

// List and tree rows as high as their font (plus extra), as on the handheld.
// The rows of a list without selection are drawn alike whatever the stylus
// or the keyboard did to them: no highlight, no focus mark.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int extra = 0;
    bool selectable = true;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A tree that draws the handheld's dotted lines (TVS_HASLINES) from each
// item to its parent and its siblings, with a boxed plus or minus on an item
// with children (TVS_HASBUTTONS); without lines it draws as Qt's tree does.
class LinedTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    void setLines(bool lines, bool buttons);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    bool lines_ = false;
    bool buttons_ = false;
};

// Stylus handling of the statics that notify: a press and every move report
// the stylus to the dialog, in the control's own coordinates (the thermometer
// of the serving-temperature screen measures its bands from its top edge),
// and a release over the control is a tap.
class TapArea {
public:
    TapArea(Impl* impl, ControlRef ref) : impl_(impl), ref_(ref) {}
    void pressed(QWidget* widget, QMouseEvent* event);
    void moved(QMouseEvent* event);
    void released(QWidget* widget, QMouseEvent* event);

private:
    Impl* impl_;
    ControlRef ref_;
    bool down_ = false;
};

// A static text. One without the notify style lets the stylus through to
// the dialog.
class StaticText : public QLabel {
public:
    StaticText(QWidget* parent, Impl* impl, ControlRef ref, bool notifies);

protected:
    void mousePressEvent(QMouseEvent* event) override { tap_.pressed(this, event); }
    void mouseMoveEvent(QMouseEvent* event) override { tap_.moved(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { tap_.released(this, event); }

private:
    TapArea tap_;
};

// A picture static: its bitmap at its natural size, pixels as they are (no
// smoothing when the screen is zoomed), inside a sunken 1-px frame for a
// picture with border or sunken edge. Once the control has a surface of its
// own (controlSurface: the search animation draws its frames there), that
// surface is shown instead; once the dialog has drawn over a picture without
// one, the dialog's surface shows through.
class Picture : public QWidget {
public:
    Picture(QWidget* parent, Impl* impl, ControlRef ref, bool notifies);

    void set(const QImage& image, bool framed, bool overdrawn);
    void setOverdrawn(bool overdrawn);
    void setSurface(std::shared_ptr<Surface> surface);
    // Whether the control's own surface was drawn on since it was painted.
    bool surfaceChanged() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override { tap_.pressed(this, pictureRelative(event)); }
    void mouseMoveEvent(QMouseEvent* event) override { tap_.moved(pictureRelative(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override { tap_.released(this, pictureRelative(event)); }

private:
    // Positions from the picture's own top-left pixel, inside the frame.
    QMouseEvent* pictureRelative(QMouseEvent* event);

    TapArea tap_;
    QImage image_;
    bool framed_ = false;
    bool overdrawn_ = false;
    std::shared_ptr<Surface> surface_;
    uint64_t paintedGeneration_ = 0;
    std::unique_ptr<QMouseEvent> shifted_;
};

// An owner-drawn button: the dialog procedure paints it on the dialog's
// surface, so the widget itself is a transparent tappable area; when the
// procedure declines to paint it (setPainted(false)), it looks like a plain
// push button.
class OwnerDrawn : public QWidget {
public:
    OwnerDrawn(QWidget* parent, Impl* impl, ControlRef ref);
    void setPainted(bool painted);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Impl* impl_;
    ControlRef ref_;
    bool painted_ = true;
    bool down_ = false;
};

// A combo box that tells its dialog before its list drops down (CBN_DROPDOWN),
// so that the dialog can fill the list first.
class DropDown : public QComboBox {
public:
    DropDown(QWidget* parent, Impl* impl, ControlRef ref) : QComboBox(parent), impl_(impl), ref_(ref) {}
    void showPopup() override;

private:
    Impl* impl_;
    ControlRef ref_;
};

} // namespace platform
