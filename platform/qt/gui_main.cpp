// platform/qt/gui_main.cpp: the start of the program users run.
#include "platform/qt/gui_main.h"

#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/qt/about_box.h"
#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/zoom_frame.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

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
                              "etwa -platform NAME. Andere Argumente übergeht es.\n";

// The program's own options, then Qt's (QGuiApplication's, QApplication's
// and those of its X11 platform). Qt's options are single-dash words
// ("-platform offscreen", "-reverse"), so single-dash words are read as
// names. They are all read here, before the application connects to a
// display, so that a wrong command line is told as such without one too.
// clang-format off
constexpr platform::CommandLineOption kOptions[] = {
    {"help", 'h', false}, {"version", 'v', false},
    // Qt's, with a value
    {"platform", 0, true}, {"platformpluginpath", 0, true}, {"platformtheme", 0, true}, {"plugin", 0, true},
    {"qwindowgeometry", 0, true}, {"qwindowicon", 0, true}, {"qwindowtitle", 0, true}, {"session", 0, true},
    {"style", 0, true}, {"stylesheet", 0, true}, {"qmljsdebugger", 0, true},
    {"display", 0, true}, {"geometry", 0, true}, {"title", 0, true}, {"icon", 0, true}, {"name", 0, true},
    {"visual", 0, true},
    // Qt's, without one
    {"reverse", 0, false}, {"widgetcount", 0, false}, {"sync", 0, false}, {"nograb", 0, false},
    {"dograb", 0, false},
};
// clang-format on

// The arguments handed to Qt: the program's name and Qt's options, each
// spelt as Qt reads it ("-platform" "offscreen"; "-qmljsdebugger=VALUE",
// which Qt reads only in one word), whichever way the user wrote it.
struct QtArguments {
    std::vector<std::string> words;
    std::vector<char*> argv;
    int argc = 0;

    QtArguments(const char* program, const platform::CommandLine& line)
    {
        words.emplace_back(program);
        for (const auto& [name, value] : line.options) {
            if (name == "help" || name == "version")
                continue;
            const bool valued = std::any_of(std::begin(kOptions), std::end(kOptions),
                                            [&](const auto& o) { return o.name == name && o.takesValue; });
            if (name == "qmljsdebugger") {
                words.push_back("-" + name + "=" + value);
                continue;
            }
            words.push_back("-" + name);
            if (valued)
                words.push_back(value);
        }
        for (std::string& word : words)
            argv.push_back(word.data());
        argc = static_cast<int>(argv.size());
        argv.push_back(nullptr);
    }
};

// Qt's messages while the application connects to its display: passed on
// as Qt writes them; a fatal one (no display, no platform plugin) is
// followed by the program's own line, and the program ends with status 1
// instead of Qt's abort().
void startMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << "\n";
    if (type != QtFatalMsg)
        return;
    std::cerr << "vinalis: FEHLER: keine Anzeige erreichbar: das Programm braucht einen Bildschirm "
                 "(DISPLAY oder WAYLAND_DISPLAY, oder -platform NAME)\n";
    std::cerr.flush();
    std::_Exit(1);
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

int runGui(int argc, char** argv, int (*entryFunction)(), platform::Text (*programDirectory)(),
           const char* catalogFileName)
{
    // The whole command line is read before the application connects to a
    // display: --help, --version and a usage error answer without one.
    const platform::CommandLine line = platform::readCommandLine(argc, argv, kOptions, platform::DashWords::Names);
    if (!line.error.empty()) {
        std::cerr << "vinalis: FEHLER: " << line.error << "\n\n" << kHelp;
        return 2;
    }
    if (line.has("help")) {
        std::cout << kHelp;
        return 0;
    }
    if (line.has("version")) {
        std::cout << "vinalis " << VINALIS_VERSION << "\n";
        return 0;
    }
    // The program opens no file: a file manager's "open with" or a stray
    // word starts it all the same, with one line saying what was left out.
    if (!line.operands.empty()) {
        std::string words;
        for (const std::string& operand : line.operands)
            words += (words.empty() ? "\"" : ", \"") + operand + "\"";
        std::cerr << "vinalis: HINWEIS: übergeht " << (line.operands.size() == 1 ? "das Argument " : "die Argumente ")
                  << words << "; das Programm öffnet keine Dateien\n";
    }
    QtArguments qtArguments(argc > 0 ? argv[0] : "vinalis", line);
    // The 240 x 320 screen is small on a desktop: the zoom frame doubles it
    // (a whole factor keeps the bitmaps crisp), unless the user scales the
    // whole program with Qt's own QT_SCALE_FACTOR.
    const int zoom = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") ? 2 : 1;
    // Without a display Qt ends the process with abort() after its own
    // English lines; the user reads why in German, and the status is 1.
    const QtMessageHandler qtMessages = qInstallMessageHandler(startMessages);
    QApplication application(qtArguments.argc, qtArguments.argv.data());
    qInstallMessageHandler(qtMessages);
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
    // Closing the window ends the dialogs one by one (QtHost); the program
    // ends when its main menu has ended, not when the window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // The program directory: the installation's choice (the caller's), made
    // once the command line is known to be a start of the program.
    const platform::Text directory = programDirectory();

    platform::DeviceWindow window;
    platform::QtHost host(window);
    platform::ZoomFrame frame(window, zoom);
    // The context menu's last entry tells the version, the licences and
    // which catalogue keeps the bookmarks.
    platform::addAboutEntry(*frame.zoomMenu(), frame,
                            QString::fromStdU16String(directory + platform::fromUtf8(catalogFileName)));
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
