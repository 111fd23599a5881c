// platform/qt/accessibility.h: the device screen as a screen reader reads it
// (Qt's accessibility, on Linux over AT-SPI). Private to platform/qt/.
//
// Qt's own widgets (edits, combo and list boxes, trees, tabs, scroll bars,
// check and push buttons) bring their roles; what they lack is a name where
// the handheld put the name beside the control as a static text. The parts
// that the presenter draws itself get interfaces of their own here:
//   - a row of the main menu (an owner-drawn button with a picture and a
//     notifying text on it) is one push button named by its text, and its
//     picture and text are not told apart from it; a painted panel behind
//     a group of controls (the search form's colours) is left out;
//   - a notifying text elsewhere (the menu's "Ratgeber", "Impressum",
//     "Hilfe") is a link that can be activated;
//   - the title bar reads its title and holds the OK button; the menu bar
//     holds the input panel's button, a toggle; the input panel is named;
//   - the message box is an alert with its caption and text;
//   - a check box shows its control's state and toggles as a tap does;
//   - a scroll bar (the search form's quality) is a slider whose value the
//     reader can step or set, described by the text below it ("egal").
// Every activation goes the way of a tap (Impl::post), so a reader reaches
// the dialog procedures exactly as the stylus does.
#pragma once

#include "platform/qt/device_window_impl.h"

namespace platform::accessibility {

// Gives the shell's parts of the window (title bar, client area, menu bar,
// input panel, message box) their interfaces; called once they exist.
void describeShell(Impl& impl);

// Makes the window around the device screen (the zoom frame) the screen's
// one window for a reader: named by the screen, holding it; the application
// lists the screen only there. Called once the frame shows the screen.
void describeFrame(QWidget* frame, QWidget* screen);

// Gives a control's widget the interface of its kind where Qt's own does not
// fit; called as the widget is made, before it is first shown.
void describeControl(Impl& impl, const Impl::View& view, QWidget* widget);

// Names the controls of the screen: by the name the resources give it
// (platform::controlName: the bookmark's two edits, the thermometer), else
// by the static texts beside it (an edit, combo box, list, tree or scroll
// bar by the text left of it on its line or just above it; a check box
// without text by the text right of it); a control without either by the
// dialog's title. A scroll bar's
// description is the text just below it, which tells what its position
// means. Cheap; called whenever the screen was brought up to date.
void nameControls(Impl& impl);

} // namespace platform::accessibility
