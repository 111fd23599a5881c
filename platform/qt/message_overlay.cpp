// platform/qt/message_overlay.cpp: the message box as the device window
// shows it, over the whole screen (MessageOverlay, declared in
// shell_parts.h).
//
// The box is centred, at most 224 px wide: a caption bar in the title bar's
// colours, the icon that the MB_ICON* flag names, the text wrapped at blanks,
// and OK, or Ja and Nein for MB_YESNO. Enter gives the first button's answer;
// Escape gives Nein, or OK for a box with only OK. The modal loop that waits
// for the answer is the window's (DeviceWindow::runMessageBox).
#include "platform/qt/shell_parts.h"

#include "platform/qt_support.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

MessageOverlay::MessageOverlay(QWidget* parent, std::function<void(int)> answered)
    : QWidget(parent), answered_(std::move(answered))
{
    setFocusPolicy(Qt::StrongFocus);
    for (QPushButton*& button : buttons_) {
        button = new QPushButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    hide();
}

void MessageOverlay::open(const MessageBoxView& view)
{
    view_ = view;
    const bool yesNo = (view.flags & 0xF) == MB_YESNO;
    answers_[0] = yesNo ? IDYES : IDOK;
    answers_[1] = IDNO;
    buttons_[0]->setText(yesNo ? QStringLiteral("Ja") : QStringLiteral("OK"));
    buttons_[1]->setText(QStringLiteral("Nein"));
    for (int i = 0; i < 2; ++i) {
        QObject::disconnect(buttons_[i], nullptr, this, nullptr);
        const int answer = answers_[i];
        QObject::connect(buttons_[i], &QPushButton::clicked, this, [this, answer] { answered_(answer); });
    }
    buttons_[1]->setVisible(yesNo);
    buttons_[0]->setVisible(true);
    // The first button is the one Enter presses: it is drawn as the default.
    buttons_[0]->setDefault(true);
    buttons_[1]->setDefault(false);
    layoutBox();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    update();
}

void MessageOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A shadow, the frame, the caption bar and the body.
    p.fillRect(box_.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(box_, Qt::white);
    const QRect caption(box_.left(), box_.top(), box_.width(), kCaptionHeight);
    QLinearGradient gradient(0, caption.top(), 0, caption.bottom());
    gradient.setColorAt(0, kTitleTop);
    gradient.setColorAt(1, kTitleBottom);
    p.fillRect(caption, gradient);
    p.setPen(QColor(24, 40, 90));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box_.adjusted(0, 0, -1, -1));
    p.setFont(captionFont());
    p.setPen(Qt::white);
    p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, toQString(view_.caption));
    drawIcon(p);
    p.setFont(textFont());
    p.setPen(Qt::black);
    const QFontMetrics metrics(p.font());
    int y = textRect_.top();
    for (const QString& line : lines_) {
        p.drawText(textRect_.left(), y + metrics.ascent(), line);
        y += metrics.height();
    }
}

void MessageOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        answered_(answers_[0]);
    else if (event->key() == Qt::Key_Escape)
        answered_((view_.flags & 0xF) == MB_YESNO ? IDNO : IDOK);
}

void MessageOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void MessageOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

QFont MessageOverlay::captionFont()
{
    Font font{14, 700, u"Tahoma"};
    return qtFont(&font, 14);
}

QFont MessageOverlay::textFont()
{
    Font font{13, 0, u"Tahoma"};
    return qtFont(&font, 13);
}

void MessageOverlay::layoutBox()
{
    const int boxWidth = std::min(width() - 16, 224);
    const int left = (width() - boxWidth) / 2;
    const int textLeft = left + (hasIcon() ? 12 + kIconSize + 10 : 10);
    const int textWidth = left + boxWidth - 10 - textLeft;
    const QFontMetrics metrics(textFont());
    lines_ = textLines(view_.text, metrics, textWidth, DT_WORDBREAK);
    const int textHeight = static_cast<int>(lines_.size()) * metrics.height();
    const int bodyHeight = std::max(textHeight, hasIcon() ? kIconSize : 0);
    const int buttonHeight = 22;
    const int boxHeight = kCaptionHeight + 12 + bodyHeight + 12 + buttonHeight + 10;
    const int top = std::max(0, (height() - boxHeight) / 2);
    box_ = QRect(left, top, boxWidth, boxHeight);
    textRect_ = QRect(textLeft, top + kCaptionHeight + 12, textWidth, textHeight);
    iconRect_ = QRect(left + 12, top + kCaptionHeight + 12, kIconSize, kIconSize);
    const int buttonWidth = 60;
    const bool two = buttons_[1]->isVisibleTo(this);
    const int buttonsWidth = two ? 2 * buttonWidth + 10 : buttonWidth;
    const int buttonLeft = left + (boxWidth - buttonsWidth) / 2;
    const int buttonTop = box_.bottom() - 10 - buttonHeight + 1;
    buttons_[0]->setGeometry(buttonLeft, buttonTop, buttonWidth, buttonHeight);
    buttons_[1]->setGeometry(buttonLeft + buttonWidth + 10, buttonTop, buttonWidth, buttonHeight);
    const QFont font = textFont();
    buttons_[0]->setFont(font);
    buttons_[1]->setFont(font);
}

void MessageOverlay::drawIcon(QPainter& p)
{
    const uint32_t icon = view_.flags & 0xF0;
    if (!icon)
        return;
    QColor fill(40, 100, 200);
    QString mark = QStringLiteral("i");
    if (icon == MB_ICONQUESTION) {
        mark = QStringLiteral("?");
    } else if (icon == MB_ICONWARNING) {
        fill = QColor(230, 170, 20);
        mark = QStringLiteral("!");
    } else if (icon == MB_ICONERROR) {
        fill = QColor(200, 30, 30);
        mark = QStringLiteral("X");
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(iconRect_).adjusted(0.5, 0.5, -0.5, -0.5));
    Font font{18, 700, u"Tahoma"};
    p.setFont(qtFont(&font, 18));
    p.setPen(Qt::white);
    p.drawText(iconRect_, Qt::AlignCenter, mark);
    p.restore();
}

} // namespace platform
