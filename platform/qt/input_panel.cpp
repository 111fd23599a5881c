// platform/qt/input_panel.cpp: the input panel, an on-screen German keyboard
// over the lower client area, and what its keys and the menu bar's panel
// button do (InputPanel is declared in shell_parts.h).
//
// A key of the panel reaches the focused edit as a key of the hardware
// keyboard does, so that the edit's own editing and its change notice
// follow. The panel's button shows or hides the panel through the platform
// state (the shell's input panel window when the program made one); a panel
// that typing on a hardware keyboard put off the screen comes back at the
// button without a change of that state.
#include "platform/qt/shell_parts.h"

#include "platform/qt_support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {

// Colours of the panel.
const QColor kPanelBackground(206, 212, 222);
const QColor kKeyFace(250, 250, 252);
const QColor kKeyPressed(150, 180, 230);
const QColor kKeyBorder(110, 116, 128);

} // namespace

// ---------------------------------------------------------------------------
// What the panel does to the window's state.

void DeviceWindow::Impl::toggleInputPanel()
{
    PlatformState& s = state();
    // The panel that keyboard typing put away comes back at the user's
    // press, without a change of the platform state.
    if (keyboardTyping && s.panelShown) {
        keyboardTyping = false;
        updateChrome();
        return;
    }
    const bool show = !s.panelShown;
    if (Window* sip = findWindow(u"SipWndClass")) {
        showWindow(sip, show ? Show::Show : Show::Hide);
    } else {
        s.panelShown = show;
        if (s.host)
            s.host->inputPanelChanged(s.panelShown, s.buttonShown);
    }
    updateChrome();
}

void DeviceWindow::Impl::typeKey(int key, const QString& text)
{
    QWidget* target = window->focusWidget();
    if (!target || !client->isAncestorOf(target))
        return;
    // Only an edit takes the panel's keys: its space must not press a button
    // that the keyboard's Tab left focused.
    const View* focused = viewFor(target);
    if (!focused || (focused->kind != Kind::LineEdit && focused->kind != Kind::TextEdit))
        return;
    panelTyping = true;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
    panelTyping = false;
}

// ---------------------------------------------------------------------------
// The panel's widget.

InputPanel::InputPanel(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl)
{
    setFocusPolicy(Qt::NoFocus);
    layoutKeys();
}

void InputPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kPanelBackground);
    Font keyFont{12, 0, u"Tahoma"};
    p.setFont(qtFont(&keyFont, 12));
    for (size_t i = 0; i < keys_.size(); ++i) {
        const Key& key = keys_[i];
        const QRect r = key.rect.adjusted(1, 1, -1, -1);
        const bool lit = static_cast<int>(i) == pressed_ || (key.kind == Kind::Shift && shift_);
        p.setPen(kKeyBorder);
        p.setBrush(lit ? kKeyPressed : kKeyFace);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, shift_ ? key.shifted : key.normal);
    }
}

void InputPanel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = keyAt(event->position().toPoint());
    update();
}

void InputPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const int hit = keyAt(event->position().toPoint());
    const int was = pressed_;
    pressed_ = -1;
    if (hit >= 0 && hit == was)
        press(keys_[hit]);
    update();
}

void InputPanel::layoutKeys()
{
    // Five rows of 16 px: digits, three rows of letters in the German
    // order, and shift, space and enter.
    const QString rows[4][2] = {
        {QStringLiteral("1234567890ß"), QStringLiteral("!\"§$%&/()=?")},
        {QStringLiteral("qwertzuiopü+"), QStringLiteral("QWERTZUIOPÜ*")},
        {QStringLiteral("asdfghjklöä#"), QStringLiteral("ASDFGHJKLÖÄ'")},
        {QStringLiteral("<yxcvbnm,.-@"), QStringLiteral(">YXCVBNM;:_€")},
    };
    constexpr int keyWidth = 20;
    constexpr int keyHeight = 16;
    for (int row = 0; row < 4; ++row) {
        const QString& normal = rows[row][0];
        const QString& shifted = rows[row][1];
        for (int i = 0; i < normal.size(); ++i)
            keys_.push_back(Key{QRect(i * keyWidth, row * keyHeight, keyWidth, keyHeight), QString(normal[i]),
                                QString(shifted[i]), Kind::Character});
    }
    keys_.push_back(Key{QRect(11 * keyWidth, 0, keyWidth, keyHeight), QStringLiteral("\u2190"),
                        QStringLiteral("\u2190"), Kind::Backspace});
    const int y = 4 * keyHeight;
    keys_.push_back(Key{QRect(0, y, 50, keyHeight), QStringLiteral("Shift"), QStringLiteral("Shift"), Kind::Shift});
    keys_.push_back(Key{QRect(50, y, 140, keyHeight), QString(), QString(), Kind::Space});
    keys_.push_back(Key{QRect(190, y, 50, keyHeight), QStringLiteral("Enter"), QStringLiteral("Enter"), Kind::Enter});
}

int InputPanel::keyAt(QPoint point) const
{
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].rect.contains(point))
            return static_cast<int>(i);
    return -1;
}

void InputPanel::press(const Key& key)
{
    switch (key.kind) {
    case Kind::Shift:
        shift_ = !shift_;
        return;
    case Kind::Backspace:
        impl_->typeKey(Qt::Key_Backspace, QString());
        break;
    case Kind::Enter:
        impl_->typeKey(Qt::Key_Return, QStringLiteral("\r"));
        break;
    case Kind::Space:
        impl_->typeKey(Qt::Key_Space, QStringLiteral(" "));
        break;
    case Kind::Character:
        impl_->typeKey(Qt::Key_unknown, shift_ ? key.shifted : key.normal);
        break;
    }
    // The shift key holds for one key, as on the handheld's panel.
    shift_ = false;
}

} // namespace platform
