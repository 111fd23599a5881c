// tests/fuzz/fuzz_scenario.cpp: libFuzzer target for the scenario runner's
// own input: any bytes as a scenario, played against the real program with
// the catalogue vinalis2008.cdb in the current folder (tools/fuzz.sh builds
// it from tests/catalogs/tiny).
//
// The run must end with status 0, 1 or 2, never abort; its transcript must
// be lines of JSON objects in valid UTF-8; a run with status 2 must say why
// in an error line that names a line of the scenario; and a scenario whose
// lines cannot all be read must not start the program at all.
#include "app/main_menu.h"
#include "app/modules.h"
#include "platform/script/scenario.h"
#include "platform/script/scenario_line.h"
#include "platform/script/script_host.h"

#include <QGuiApplication>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fault(const char* what, const std::string& transcript)
{
    std::fprintf(stderr, "fuzz_scenario: %s\n%s\n", what, transcript.c_str());
    std::abort();
}

int runProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

// Fonts and pictures need an application object; made once, offscreen.
void startApplication()
{
    static QGuiApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_SCALE_FACTOR", "1", 1);
        static int argc = 1;
        static char name[] = "fuzz_scenario";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startApplication();
    const std::string scenario(reinterpret_cast<const char*>(data), size);
    platform::script::ScenarioOptions options;
    options.programDirectory = std::filesystem::current_path().string();
    std::vector<platform::script::Line> lines;
    platform::script::LineError lineError;
    const bool readable =
        platform::script::readLines(scenario, platform::script::ScriptHost::knowsVerb, lines, lineError);

    std::ostringstream out;
    const int status = platform::script::runScenario(options, scenario, runProgram, out);
    const std::string transcript = out.str();
    if (status < 0 || status > 2) {
        fault("an exit status outside 0 to 2", transcript);
    }
    int lastLine = 0;
    for (const char c : scenario) {
        lastLine += c == '\n';
    }
    bool errorLine = false;
    bool opened = false;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        if (!platform::script::isUtf8(line)) {
            fault("a transcript line that is not UTF-8", transcript);
        }
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object() || !event.contains("event")) {
            fault("a transcript line that is not a JSON event", transcript);
        }
        if (event["event"] == "error") {
            const auto& number = event["line"];
            if (!number.is_number_integer() || number.get<long long>() < 0 || number.get<long long>() > lastLine + 1) {
                fault("an error line that names no line of the scenario", transcript);
            }
            errorLine = true;
        }
        opened = opened || event["event"] == "open";
    }
    if (status == 2 && !errorLine) {
        fault("status 2 without an error line", transcript);
    }
    if (!readable && (status != 2 || opened)) {
        fault("a scenario that cannot be read was played", transcript);
    }
    return 0;
}
