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
#include "platform/files.h"
#include "platform/script/device_shot.h"
#include "platform/script/scenario.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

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
    "2 bei einem Aufruffehler oder einer Zeile, die nicht passt.\n";

int runProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

int usage(const char* message)
{
    std::cerr << "vinalis-scenario: " << message << "\n"
              << "usage: vinalis-scenario [--program-dir DIR] [--shots DIR] [--browser PROGRAM] FILE\n";
    return platform::script::kUsageError;
}

} // namespace

int main(int argc, char** argv)
{
    platform::script::ScenarioOptions options;
    std::string file;
    // --help and --version stand alone.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kHelp;
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "vinalis-scenario " << VINALIS_VERSION << "\n";
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--program-dir") {
            if (!value(options.programDirectory))
                return usage("--program-dir needs a directory");
        } else if (arg == "--shots") {
            if (!value(options.shotsDirectory))
                return usage("--shots needs a directory");
        } else if (arg == "--browser") {
            if (!value(options.browserProgram))
                return usage("--browser needs a program");
        } else if (arg == "-" || arg.empty() || arg[0] != '-') {
            if (!file.empty())
                return usage("only one scenario file");
            file = arg;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    if (file.empty())
        return usage("no scenario file");
    options.fileName = file;
    options.shot = platform::script::saveDeviceShot;

    std::string text;
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return usage(("cannot read " + file).c_str());
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
        return usage(("cannot resolve " + options.programDirectory).c_str());
    options.programDirectory = absolute.string();
    return platform::script::runScenario(options, text, runProgram, std::cout);
}
