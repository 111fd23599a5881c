// platform/qt/about_box.h: "Über Vinalis", the last entry of the window's
// context menu: a box with the program's version, its licences and the
// catalogue file in which the bookmarks are kept, so that a user knows what
// runs and where their notes live (a private copy in ~/.local/share/vinalis/
// when the program is installed, the catalogue beside it otherwise).
#pragma once

#include <QString>

class QAction;
class QMenu;
class QMessageBox;
class QWidget;

namespace platform {

// The box's title, and the entry's text in the menu.
inline constexpr char kAboutTitle[] = "Über Vinalis";

// The box's text: name and version, the licences of the code and of the
// content, and catalogFile, the file the bookmarks are written to.
QString aboutText(const QString& catalogFile);

// Appends a separator and the entry "Über Vinalis …" to menu. Choosing it
// shows the box over parent (window-modal; it closes with OK, Enter or
// Escape and is deleted then); while one is open, the entry raises it
// rather than opening a second. Returns the entry.
QAction* addAboutEntry(QMenu& menu, QWidget& parent, const QString& catalogFile);

// The box shown over parent, or nullptr while none is.
QMessageBox* openAboutBox(const QWidget& parent);

} // namespace platform
