// platform/qt/shell_bars.cpp: the device window's title bar, menu bar and
// client area (declared in shell_parts.h).
//
// The title bar shows the top dialog's title and, for a dialog with the
// shell's Done button, OK; the menu bar holds the input panel's button,
// whose press Impl::toggleInputPanel (input_panel.cpp) handles; the client
// area paints the dialog's surface under the controls' widgets.
#include "platform/qt/shell_parts.h"

#include "platform/qt_support.h"
#include "platform/surface.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace platform {

namespace {

// Colours of the menu bar.
const QColor kMenuTop(236, 240, 248);
const QColor kMenuBottom(200, 210, 226);

} // namespace

// ---------------------------------------------------------------------------
// The title bar.

void TitleBar::set(const QString& title, bool okShown)
{
    if (title == title_ && okShown == okShown_)
        return;
    title_ = title;
    okShown_ = okShown;
    update();
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, kTitleTop);
    gradient.setColorAt(1, kTitleBottom);
    p.fillRect(rect(), gradient);
    Font titleFont{15, 700, u"Tahoma"};
    p.setFont(qtFont(&titleFont, 15));
    p.setPen(Qt::white);
    const int right = okShown_ ? okRect().left() - 4 : width() - 4;
    p.drawText(QRect(6, 0, right - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(title_, Qt::ElideRight, right - 6));
    if (okShown_) {
        const QRect ok = okRect();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(pressed_ ? QColor(255, 255, 255, 90) : QColor(255, 255, 255, 30));
        p.setPen(QPen(Qt::white, 1.2));
        p.drawRoundedRect(QRectF(ok).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setPen(Qt::white);
        p.drawText(ok, Qt::AlignCenter, QStringLiteral("OK"));
    }
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    pressed_ = okShown_ && okRect().contains(event->position().toPoint());
    pressedOn_ = impl_->serial;
    update();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click (Qt sends it after that press):
    // when the first click tapped OK, the screen it closed was the one
    // meant, not the one now shown.
    if (lastClickActed_) {
        pressed_ = false;
        update();
        return;
    }
    mousePressEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool hit = pressed_ && okRect().contains(event->position().toPoint()) && pressedOn_ == impl_->serial;
    pressed_ = false;
    lastClickActed_ = hit;
    update();
    if (hit)
        impl_->okTapped();
}

// ---------------------------------------------------------------------------
// The menu bar.

void MenuBar::set(bool buttonShown, bool panelShown)
{
    if (buttonShown == buttonShown_ && panelShown == panelShown_)
        return;
    buttonShown_ = buttonShown;
    panelShown_ = panelShown;
    update();
}

void MenuBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, kMenuTop);
    gradient.setColorAt(1, kMenuBottom);
    p.fillRect(rect(), gradient);
    p.setPen(QColor(150, 160, 180));
    p.drawLine(0, 0, width(), 0);
    if (!buttonShown_)
        return;
    const QRect button = buttonRect();
    p.setPen(QColor(120, 130, 150));
    p.setBrush(panelShown_ ? QColor(170, 195, 235) : QColor(246, 248, 252));
    p.drawRect(button.adjusted(0, 0, -1, -1));
    // A small keyboard: a frame with three rows of keys.
    const QRect keyboard(button.center().x() - 10, button.center().y() - 6, 20, 12);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(40, 48, 64));
    p.drawRect(keyboard);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 6; ++col)
            p.fillRect(keyboard.left() + 2 + col * 3, keyboard.top() + 2 + row * 3, 2, 2, QColor(40, 48, 64));
    p.fillRect(keyboard.left() + 5, keyboard.top() + 8, 10, 2, QColor(40, 48, 64));
}

void MenuBar::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(buttonShown_ && buttonRect().contains(event->position().toPoint()));
}

void MenuBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (buttonShown_ && buttonRect().contains(event->position().toPoint()))
        impl_->toggleInputPanel();
}

// ---------------------------------------------------------------------------
// The client area.

ClientArea::ClientArea(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientArea::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    // Zoomed, the text drawn on the dialog is drawn at the zoom's resolution.
    if (Surface* surface = impl_->surface())
        surface->paint(p, 0, 0);
}

void ClientArea::moved(QMouseEvent* event)
{
    if (impl_->built)
        impl_->stylus(ControlRef{impl_->serial, impl_->built, -1}, event->position().toPoint());
}

} // namespace platform
