// tests/test_about_box.cpp: "Über Vinalis" in the window's context menu,
// chosen as a user does (the context menu on the bezel, Up to its last
// entry, Enter), headless: the box tells the version, the licences and the
// catalogue file that keeps the bookmarks, opens once, and closes with
// Escape.
#include "platform/qt/about_box.h"
#include "platform/qt/zoom_frame.h"
#include "support/window_steps.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace platform;

class AboutBox : public testing_support::WindowTest {};

// Opens the frame's context menu on its bezel, as the right mouse button does.
QMenu* openContextMenu(ZoomFrame& frame)
{
    const QPoint bezel(ZoomFrame::kBezel / 2, frame.viewport()->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, bezel, frame.viewport()->mapToGlobal(bezel));
    QApplication::sendEvent(frame.viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

TEST_F(AboutBox, TellsVersionLicencesAndTheBookmarksFile)
{
    ZoomFrame frame(window, 2);
    frame.show();
    // A private program directory's catalogue, with a blank and an umlaut.
    const QString catalog = QStringLiteral("/home/anna b/.local/share/vinalis/Jürgen/vinalis2008.cdb");
    const QAction* entry = addAboutEntry(*frame.zoomMenu(), frame, catalog);

    QMenu* menu = openContextMenu(frame);
    ASSERT_NE(menu, nullptr) << "no context menu on the bezel";
    // The zoom's entries first, then a separator and the entry.
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.last(), entry);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(entry->text(), QStringLiteral("Über Vinalis …"));
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);

    QMessageBox* box = openAboutBox(frame);
    ASSERT_NE(box, nullptr) << "no box after the entry";
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Über Vinalis"));
    const QString text = box->text();
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$"), QRegularExpression::MultilineOption)))
        << text.toStdString();
    for (const char* part :
         {"GNU General Public License", "GPL-3.0-or-later", "CC BY-SA 4.0", "Ihre Lesezeichen stehen im Katalog:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " missing in:\n" << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n") + catalog)) << text.toStdString();

    // Chosen again while it is open: the same box, not a second one.
    QMenu* again = openContextMenu(frame);
    ASSERT_NE(again, nullptr);
    QTest::keyClick(again, Qt::Key_Up);
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_EQ(openAboutBox(frame), box);
    EXPECT_EQ(frame.findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly).size(), 1);

    // Escape closes it; the device screen below is untouched.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(openAboutBox(frame), nullptr);
    EXPECT_EQ(frame.zoom(), 2);
}

} // namespace
