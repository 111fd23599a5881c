// platform/qt/gui_main.cpp: the start of the program users run.
#include "platform/qt/gui_main.h"

#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/user_directory.h"
#include "platform/qt/zoom_frame.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <iostream>

int runGui(int argc, char** argv, int (*entryFunction)())
{
    // The 240 x 320 screen is small on a desktop: the zoom frame doubles it
    // (a whole factor keeps the bitmaps crisp), unless the user scales the
    // whole program with Qt's own QT_SCALE_FACTOR.
    const int zoom = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") ? 2 : 1;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vinalis"));
    // The desktop entry and the icon of an installation bear the
    // application's id (cmake/Install.cmake).
    QGuiApplication::setDesktopFileName(QStringLiteral(VINALIS_APPLICATION_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VINALIS_APPLICATION_ID)));
    // Qt's own texts (an edit's context menu, the shortcuts' names) in German.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // Closing the window ends the dialogs one by one (QtHost); the program
    // ends when its main menu has ended, not when the window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // Run from a folder the user may write, the program directory is the
    // executable's; installed system-wide, it is the user's private one
    // (platform/qt/user_directory.h), where bookmarks can be written. The
    // folder keeps the file system's bytes all the way, also a name that is
    // not UTF-8 (pathToText).
    platform::ProgramDirectoryRequest request;
    request.installedDirectory = platform::executableDirectory();
    request.dataHome = platform::defaultDataHome();
    platform::Text directory = platform::pathToText(platform::chooseProgramDirectory(request, std::cerr).directory);
    if (directory.empty() || directory.back() != u'/')
        directory += u'/';

    platform::DeviceWindow window;
    platform::QtHost host(window);
    platform::ZoomFrame frame(window, zoom);
    frame.setZoom(std::min(zoom, frame.largestFittingZoom()));
    platform::installHost(&host, directory);
    frame.show();

    const int result = entryFunction();

    // Nothing may reach the host once it is gone.
    platform::installHost(nullptr, directory);
    frame.hide();
    return result;
}
