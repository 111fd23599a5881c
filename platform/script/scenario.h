// platform/script/scenario.h: the scripted driver: plays a scenario (a
// plain-text file of user actions and checks) against the real screens,
// headless, with virtual time, and writes a transcript of JSON lines.
//
// The format of scenarios and transcripts is fixed by the scenario runner's
// interface (docs/ARCHITECTURE.md points to it); vinalis-scenario is a thin
// command around runScenario().
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace platform::script {

// Draws the whole device screen as the GUI shows it now and writes it as a
// PNG file at path; false when the file could not be written. The driver
// draws nothing itself: the caller hands in the presenter's picture
// (platform/script/device_shot.h) for "shot" lines.
using ShotFunction = std::function<bool(const std::string& path)>;

struct ScenarioOptions {
    std::string programDirectory; // the catalogue and the guide lie here
    std::string shotsDirectory = ".";
    std::string browserProgram; // empty: launches are only recorded
    std::string fileName = "-"; // for messages
    ShotFunction shot; // empty: a "shot" line cannot apply
};

// Exit statuses of a scenario run.
enum Status : int {
    kPassed = 0, // ran to its end, every expect held
    kExpectFailed = 1, // an expect failed; the run stopped there
    kUsageError = 2, // usage, unreadable file, bad line, action that cannot apply
};

// Plays the scenario text against the program whose entry function is
// entry (which creates what the program needs and runs its main menu,
// returning the exit code). Writes the transcript to transcript. Returns
// the exit status.
int runScenario(const ScenarioOptions& options, const std::string& scenarioText, int (*entry)(),
                std::ostream& transcript);

} // namespace platform::script
