// platform/qt/control_views.h: what the two halves of the controls' views
// share: the helpers that several kinds use (control_views.cpp) and the
// create and refresh functions of the list-like kinds, lists, trees and
// combo boxes (control_list_views.cpp), which the table in
// control_views.cpp joins to their kinds. Private to platform/qt/.
#pragma once

#include "platform/qt/device_window_impl.h"

#include <QRect>
#include <QStringList>

#include <vector>

class QFont;
class QAbstractScrollArea;
class QFrame;
class QScrollBar;
class QWidget;

namespace platform::views {

using View = Impl::View;

// Whether a list of shown texts is the model's, text for text.
bool sameTexts(const std::vector<Text>& model, const QStringList& shown);

// The edit, list and tree frames: a 1-px black line for the border style.
void setBorder(QFrame* frame, bool border);

// The vertical scroll bar that the control's style asks for.
Qt::ScrollBarPolicy verticalPolicy(const Window* control);

// Gives a scroll bar the handheld's look: a grey thumb over a lighter track.
void styleScrollBar(QScrollBar* bar);

// A list, tree or text view that a finger swipes as on a phone (the view
// scrolls, nothing is chosen), and in which a drag of the stylus chooses
// nothing either: the highlight moves only with the row that the dialog is
// told of, at a press.
void scrollLikeAPhone(QAbstractScrollArea* area, bool chooseOnDrag);

// --- the list-like kinds (control_list_views.cpp) ---------------------------

QWidget* createComboBox(Impl& impl, View& view, const ControlRef& ref);
void refreshComboBox(Impl& impl, View& view, QRect& geometry, const QFont& font);
QWidget* createListBox(Impl& impl, View& view, const ControlRef& ref);
void refreshListBox(Impl& impl, View& view, QRect& geometry, const QFont& font);
QWidget* createTreeView(Impl& impl, View& view, const ControlRef& ref);
void refreshTreeView(Impl& impl, View& view, QRect& geometry, const QFont& font);

} // namespace platform::views
