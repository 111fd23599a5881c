// tools/scenario/main.cpp: vinalis-scenario, the scenario runner: plays a
// scenario of user actions and checks against the real screens through the
// scripted driver, and writes the transcript to standard output. Its
// "shot" lines are drawn by the Qt presenter, offscreen, which the runner
// hands to the driver.
//
//   vinalis-scenario [--program-dir DIR] [--shots DIR] [--browser PROGRAM] FILE
//   vinalis-scenario --help | --version
#include "app/main_menu.h"
#include "app/modules.h"
#include "installation/program_directory.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/script/device_shot.h"
#include "platform/script/scenario.h"

#include <QApplication>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#ifndef VINALIS_DATA_FROM_PROGRAM
#define VINALIS_DATA_FROM_PROGRAM "."
#endif
#ifndef VINALIS_VERSION
#define VINALIS_VERSION "unbekannt"
#endif

namespace {

constexpr const char* kHelp =
    "Aufruf: vinalis-scenario [--program-dir ORDNER] [--shots ORDNER] [--browser PROGRAMM] DATEI\n"
    "       vinalis-scenario --help | --version\n"
    "Spielt ein Szenario von Benutzeraktionen und Prüfungen mit den Bildschirmen\n"
    "des Weinführers Vinalis durch und schreibt das Protokoll auf die\n"
    "Standardausgabe. DATEI \"-\" liest das Szenario von der Standardeingabe.\n"
    "\n"
    "Optionen:\n"
    "  --program-dir ORDNER  der Programmordner mit Katalog und Ratgeber\n"
    "                        (Vorgabe: der Ordner des Programms vinalis)\n"
    "  --shots ORDNER        wohin \"shot NAME\" NAME.png schreibt\n"
    "                        (Vorgabe: der aktuelle Ordner)\n"
    "  --browser PROGRAMM    das Programm, das für den Browser einspringt\n"
    "  -h, --help            zeigt diese Hilfe und endet\n"
    "  --version             zeigt die Version und endet\n"
    "\n"
    "Rückgabewert: 0, wenn jede Prüfung stimmte; 1, wenn eine fehlschlug;\n"
    "2 bei einem Aufruffehler oder einer Zeile, die nicht passt.\n"
    "Die Werte der Optionen stehen dahinter oder nach \"=\" (--shots=ORDNER).\n";

constexpr platform::CommandLineOption kOptions[] = {
    {"program-dir", 0, true}, {"shots", 0, true}, {"browser", 0, true}, {"help", 'h', false}, {"version", 0, false},
};

int runProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

// Why a file does not open, in German: the usual reasons in words, any
// other by the system's error number.
std::string whyNotReadable(int error)
{
    switch (error) {
    case ENOENT:
        return "gibt es nicht";
    case EACCES:
        return "keine Leserechte";
    case ENOTDIR:
        return "ein Teil des Pfads ist kein Ordner";
    case ENAMETOOLONG:
        return "der Name ist zu lang";
    case ELOOP:
        return "zu viele symbolische Verweise";
    case EIO:
        return "Ein-/Ausgabefehler";
    default:
        return "Systemfehler " + std::to_string(error);
    }
}

// A command line that cannot be read, or a file that cannot be: what is
// wrong on standard error, the status of a usage error.
int usage(const std::string& message)
{
    std::cerr << "vinalis-scenario: FEHLER: " << message << "\n"
              << "Aufruf: vinalis-scenario [--program-dir ORDNER] [--shots ORDNER] [--browser PROGRAMM] DATEI\n";
    return platform::script::kUsageError;
}

} // namespace

int main(int argc, char** argv)
{
    const platform::CommandLine line = platform::readCommandLine(argc, argv, kOptions);
    if (!line.error.empty())
        return usage(line.error);
    if ((line.has("help") || line.has("version")) && (line.options.size() != 1 || !line.operands.empty()))
        return usage("--help und --version stehen allein");
    if (line.has("help")) {
        std::cout << kHelp;
        return 0;
    }
    if (line.has("version")) {
        std::cout << "vinalis-scenario " << VINALIS_VERSION << "\n";
        return 0;
    }
    platform::script::ScenarioOptions options;
    const struct {
        const char* option;
        std::string& into;
        const char* what;
    } values[] = {{"program-dir", options.programDirectory, "einen Ordner"},
                  {"shots", options.shotsDirectory, "einen Ordner"},
                  {"browser", options.browserProgram, "ein Programm"}};
    for (const auto& v : values) {
        if (const std::string* given = line.value(v.option)) {
            if (given->empty())
                return usage(std::string("die Option \"--") + v.option + "\" braucht " + v.what);
            v.into = *given;
        }
    }
    if (line.operands.empty())
        return usage("keine Szenariodatei angegeben");
    if (line.operands.size() > 1)
        return usage("nur eine Szenariodatei, nicht \"" + line.operands[0] + "\" und \"" + line.operands[1] + "\"");
    const std::string file = line.operands[0];
    options.fileName = file;
    options.shot = platform::script::saveDeviceShot;

    std::string text;
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        // A folder opens as a stream that reads nothing: it would play as an
        // empty scenario.
        std::error_code kind;
        if (std::filesystem::is_directory(file, kind))
            return usage("\"" + file + "\" ist ein Ordner, keine Szenariodatei");
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return usage("\"" + file + "\" lässt sich nicht lesen (" + whyNotReadable(errno) + ")");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return usage("\"" + file + "\" lässt sich nicht zu Ende lesen");
    }

    // No window: the screens are drawn offscreen, for "shot" only, at scale 1.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    QApplication application(argc, argv);
    // The directory the GUI program of the same build or installation runs
    // from: in a build folder its own (portable) folder, bin/; installed, the
    // user's private program directory, chosen as the GUI program chooses it.
    if (options.programDirectory.empty())
        options.programDirectory =
            platform::textToPath(installation::programDirectoryOfThisProgram(VINALIS_DATA_FROM_PROGRAM, std::cerr))
                .string();
    // Absolute, so that the guide's path handed to the browser never starts
    // with the folder as given: "--program-dir -dash" would make it an option.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(options.programDirectory, error);
    if (error)
        return usage("der Programmordner \"" + options.programDirectory + "\" lässt sich nicht auflösen");
    options.programDirectory = absolute.string();
    return platform::script::runScenario(options, text, runProgram, std::cout);
}
