// platform/qt/gui_main.cpp: the start of the program users run.
#include "platform/qt/gui_main.h"

#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/zoom_frame.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <algorithm>
#include <iostream>

#ifndef VINALIS_VERSION
#define VINALIS_VERSION "unbekannt"
#endif

namespace {

constexpr const char* kHelp = "Aufruf: vinalis [OPTION]\n"
                              "Vinalis, der Weinführer: Weine von A - Z, Lesezeichen, Rebsorten, die richtige\n"
                              "Temperatur und ein Ratgeber, auf den Bildschirmen eines Taschencomputers.\n"
                              "\n"
                              "Optionen:\n"
                              "  -h, --help      zeigt diese Hilfe und endet\n"
                              "  -v, --version   zeigt die Version und endet\n"
                              "\n"
                              "Dazu versteht das Programm die üblichen Optionen von Qt-Programmen,\n"
                              "etwa -platform NAME.\n";

// The program's own options. Qt's options are single-dash words
// ("-platform offscreen", "-reverse"), so single-dash words are read as
// whole names, never as a cluster of letters.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("zeigt diese Hilfe")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("zeigt die Version")};

    CommandLine()
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
    }
};

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The window's icon: the desktop's icon theme holds it once the program is
// installed; run from the build folder, the icons that the build made lie in
// packaging/icons/ beside bin/.
QIcon windowIcon()
{
    const QString id = QStringLiteral(VINALIS_APPLICATION_ID);
    QIcon icon = QIcon::fromTheme(id);
    if (!icon.isNull())
        return icon;
    const QDir built(QCoreApplication::applicationDirPath() + QStringLiteral("/../packaging/icons"));
    for (const QString& size : built.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString file = built.filePath(size + QStringLiteral("/apps/") + id + QStringLiteral(".png"));
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

} // namespace

int runGui(int argc, char** argv, int (*entryFunction)(), platform::Text (*programDirectory)())
{
    // --help and --version answer without a display: they are read before
    // the application connects to one.
    {
        CommandLine early;
        early.parser.parse(argumentList(argc, argv));
        if (early.parser.isSet(early.help)) {
            std::cout << kHelp;
            return 0;
        }
        if (early.parser.isSet(early.version)) {
            std::cout << "vinalis " << VINALIS_VERSION << "\n";
            return 0;
        }
    }
    // The 240 x 320 screen is small on a desktop: the zoom frame doubles it
    // (a whole factor keeps the bitmaps crisp), unless the user scales the
    // whole program with Qt's own QT_SCALE_FACTOR.
    const int zoom = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") ? 2 : 1;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vinalis"));
    // The desktop entry and the icon of an installation bear the
    // application's id (cmake/Install.cmake).
    QGuiApplication::setDesktopFileName(QStringLiteral(VINALIS_APPLICATION_ID));
    QApplication::setWindowIcon(windowIcon());
    // Qt's own texts (an edit's context menu, the shortcuts' names) in German.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // What is left once Qt has taken its own options must be ours.
    {
        CommandLine line;
        const bool known = line.parser.parse(QApplication::arguments());
        if (!known || !line.parser.positionalArguments().isEmpty()) {
            const QString problem =
                !known ? QStringLiteral("unbekannte Option \"%1\"").arg(line.parser.unknownOptionNames().value(0))
                       : QStringLiteral("unerwartetes Argument \"%1\"").arg(line.parser.positionalArguments().value(0));
            std::cerr << "vinalis: FEHLER: " << problem.toLocal8Bit().constData() << "\n\n" << kHelp;
            return 2;
        }
    }
    // Closing the window ends the dialogs one by one (QtHost); the program
    // ends when its main menu has ended, not when the window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // The program directory: the installation's choice (the caller's), made
    // once the command line is known to be a start of the program.
    const platform::Text directory = programDirectory();

    platform::DeviceWindow window;
    platform::QtHost host(window);
    platform::ZoomFrame frame(window, zoom);
    // On a phone the screen fills the phone's; on a desktop the frame is a
    // window of its own, as large as the zoom and the screen allow.
    const QScreen* screen = frame.screen();
    const bool phone = screen && platform::ZoomFrame::isPhoneScreen(screen->geometry().size());
    if (!phone)
        frame.setZoom(std::min(zoom, frame.largestFittingZoom()));
    platform::installHost(&host, directory);
    if (phone)
        frame.showFullScreenZoomed();
    else
        frame.show();

    const int result = entryFunction();

    // Nothing may reach the host once it is gone.
    platform::installHost(nullptr, directory);
    frame.hide();
    return result;
}
