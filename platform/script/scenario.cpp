// platform/script/scenario.cpp: the scenario player: reads the scenario's
// lines, installs the scripted host in place of a window and plays the
// program under it.
#include "platform/script/scenario.h"

#include "platform/script/scenario_line.h"
#include "platform/script/script_host.h"
#include "platform/script/transcript.h"

#include "platform/files.h"

#include <exception>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>

namespace platform::script {

int runScenario(const ScenarioOptions& options, const std::string& scenarioText, int (*entry)(),
                std::ostream& transcript)
{
    // A line that does not parse stops the run before the program starts.
    std::vector<Line> lines;
    LineError lineError;
    if (!readLines(scenarioText, ScriptHost::knowsVerb, lines, lineError)) {
        Transcript(transcript).error(lineError.line, lineError.message);
        return kUsageError;
    }

    ScriptHost host(options, std::move(lines), transcript);
    PlatformState& s = state();
    s.panelShown = false;
    s.buttonShown = false;
    s.timers.clear();
    // The folder keeps its bytes, also a name that is not UTF-8.
    installHost(&host, pathToText(std::filesystem::path(options.programDirectory)));
    // Nothing of the program throws; should anything all the same (memory
    // running out), the run ends as a usage error that names the line
    // instead of aborting without a word.
    int status = kUsageError;
    try {
        const int code = entry();
        host.finish(code);
        status = host.status();
    } catch (const std::bad_alloc&) {
        Transcript(transcript).error(host.currentLine(), "der Lauf brach ab: der Speicher reicht nicht");
    } catch (const std::exception& e) {
        Transcript(transcript).error(host.currentLine(), std::string("der Lauf brach ab: ") + e.what());
    }
    installHost(nullptr, s.programDirectory);
    return status;
}

} // namespace platform::script
