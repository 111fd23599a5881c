// platform/qt/gui_main.cpp: the start of the program users run.
#include "platform/qt/gui_main.h"

#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

int runGui(int argc, char** argv, int (*entryFunction)())
{
    // The 240 x 320 screen is small on a desktop: Qt's own scaling doubles
    // it, so that bitmaps stay crisp at a whole zoom factor.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray("2"));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vinalis"));
    // Closing the window ends the dialogs one by one (QtHost); the program
    // ends when its main menu has ended, not when the window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    platform::DeviceWindow window;
    platform::QtHost host(window);
    QString directory = QCoreApplication::applicationDirPath();
    if (!directory.endsWith(QLatin1Char('/')))
        directory += QLatin1Char('/');
    platform::installHost(&host, directory.toStdU16String());
    window.show();

    const int result = entryFunction();

    // Nothing may reach the host once it is gone.
    platform::installHost(nullptr, directory.toStdU16String());
    window.hide();
    return result;
}
