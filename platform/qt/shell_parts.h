// platform/qt/shell_parts.h: the shell's parts of the device window around
// and over the dialog: the title bar, the client area, the menu bar with the
// input panel's button (shell_bars.cpp), the input panel (input_panel.cpp)
// and the message box (message_overlay.cpp). Private to platform/qt/.
//
// The parts only show what the window's state tells them; what the user does
// on them goes back through the window's state (Impl), never straight to a
// dialog procedure.
#pragma once

#include "platform/qt/device_window_impl.h"

#include <QColor>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace platform {

// Colours of the title bar, which the message box's caption bar shares.
inline const QColor kTitleTop(52, 104, 200);
inline const QColor kTitleBottom(24, 64, 150);

// The title bar: the dialog's title, and the OK button of a dialog set up
// with the shell's Done button; a tap on OK is the dialog's IDOK. OK acts
// only on the screen on which it was pressed, and a double click on it
// closes one screen: its second press, which lands on the screen shown
// after the first, does nothing.
class TitleBar : public QWidget {
public:
    TitleBar(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl) {}
    // Repaints only when the title or the button changed.
    void set(const QString& title, bool okShown);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect okRect() const { return QRect(width() - 36, 4, 32, height() - 8); }

    Impl* impl_;
    QString title_;
    bool okShown_ = false;
    bool pressed_ = false;
    uint64_t pressedOn_ = 0; // the build of the screen the press began on
    bool lastClickActed_ = false; // the click before tapped OK
};

// The menu bar at the bottom of the screen, with the input panel's button;
// the button is drawn pressed while the panel is on the screen.
class MenuBar : public QWidget {
public:
    MenuBar(QWidget* parent, Impl* impl) : QWidget(parent), impl_(impl) {}
    void set(bool buttonShown, bool panelShown);

protected:
    void paintEvent(QPaintEvent*) override;
    // The press on the button is taken, so that its release comes here too
    // (the window system gives a release only to who took the press).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect buttonRect() const { return QRect(width() - 40, 2, 36, height() - 4); }

    Impl* impl_;
    bool buttonShown_ = false;
    bool panelShown_ = false;
};

// The client area: the dialog's surface, with the controls' widgets on it.
// Taps and moves of the stylus on the dialog itself reach the dialog as
// stylus moves in client coordinates.
class ClientArea : public QWidget {
public:
    ClientArea(QWidget* parent, Impl* impl);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { moved(event); }
    void mouseMoveEvent(QMouseEvent* event) override { moved(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { moved(event); }

private:
    void moved(QMouseEvent* event);

    Impl* impl_;
};

// The input panel: a German keyboard over the lower client area that types
// into the focused edit as the hardware keyboard does (Impl::typeKey).
class InputPanel : public QWidget {
public:
    InputPanel(QWidget* parent, Impl* impl);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Kind { Character, Backspace, Enter, Shift, Space };
    struct Key {
        QRect rect;
        QString normal;
        QString shifted;
        Kind kind = Kind::Character;
    };

    void layoutKeys();
    int keyAt(QPoint point) const; // -1 off the keys
    void press(const Key& key);

    Impl* impl_;
    std::vector<Key> keys_;
    int pressed_ = -1;
    bool shift_ = false;
};

// A message box over the whole screen: caption, icon, text and its buttons.
// It covers the screen so that nothing under it takes input while it is
// open. A button, Enter or Escape calls answered with IDOK, IDYES or IDNO.
class MessageOverlay : public QWidget {
public:
    MessageOverlay(QWidget* parent, std::function<void(int)> answered);
    // Shows the box on top, with the keyboard's focus.
    void open(const MessageBoxView& view);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override { layoutBox(); }
    void keyPressEvent(QKeyEvent* event) override;
    // Taps beside the box go nowhere.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr int kCaptionHeight = 20;
    static constexpr int kIconSize = 24;

    static QFont captionFont();
    static QFont textFont();
    bool hasIcon() const { return (view_.flags & 0xF0) != 0; }
    void layoutBox();
    void drawIcon(QPainter& p);

    std::function<void(int)> answered_;
    MessageBoxView view_;
    QPushButton* buttons_[2] = {nullptr, nullptr};
    int answers_[2] = {IDOK, IDNO};
    QRect box_;
    QRect textRect_;
    QRect iconRect_;
    QStringList lines_;
};

} // namespace platform
