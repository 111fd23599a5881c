// platform/qt/about_box.cpp: the box "Über Vinalis" (see about_box.h).
#include "platform/qt/about_box.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#ifndef VINALIS_VERSION
#define VINALIS_VERSION "unbekannt"
#endif

namespace platform {

namespace {

// The box's object name, by which openAboutBox finds it among the parent's
// children.
constexpr char kAboutBoxName[] = "vinalis-about-box";

} // namespace

QString aboutText(const QString& catalogFile)
{
    // The licences as the files LICENSE, COPYING and COPYING.CC-BY-SA-4.0
    // that come with the program state them.
    return QStringLiteral("Vinalis – Weinführer\n"
                          "Version " VINALIS_VERSION "\n"
                          "\n"
                          "Das Programm ist freie Software: Sie dürfen es unter den Bedingungen der "
                          "GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren "
                          "Version, weitergeben und verändern (GPL-3.0-or-later). Es kommt OHNE JEDE "
                          "GEWÄHRLEISTUNG.\n"
                          "Die Texte des Katalogs, der Ratgeber und die Bilder stehen unter der Lizenz "
                          "Creative Commons Namensnennung – Weitergabe unter gleichen Bedingungen 4.0 "
                          "International (CC BY-SA 4.0).\n"
                          "\n"
                          "Ihre Lesezeichen stehen im Katalog:\n") +
           catalogFile;
}

QMessageBox* openAboutBox(const QWidget& parent)
{
    // A closed box lingers hidden until its deletion comes round.
    for (QMessageBox* box :
         parent.findChildren<QMessageBox*>(QString::fromLatin1(kAboutBoxName), Qt::FindDirectChildrenOnly))
        if (box->isVisible())
            return box;
    return nullptr;
}

QAction* addAboutEntry(QMenu& menu, QWidget& parent, const QString& catalogFile)
{
    menu.addSeparator();
    QAction* entry = menu.addAction(QString::fromUtf8(kAboutTitle) + QStringLiteral(" …"));
    QObject::connect(entry, &QAction::triggered, &parent, [&parent, catalogFile] {
        if (QMessageBox* open = openAboutBox(parent)) {
            open->raise();
            open->activateWindow();
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Information, QString::fromUtf8(kAboutTitle), aboutText(catalogFile),
                                    QMessageBox::Ok, &parent);
        box->setObjectName(QString::fromLatin1(kAboutBoxName));
        box->setTextFormat(Qt::PlainText);
        // The path may be copied into a file manager or a shell.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    return entry;
}

} // namespace platform
