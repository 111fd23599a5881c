// platform/script/scenario.h: the scripted driver: plays a scenario (a
// plain-text file of user actions and checks) against the real screens,
// headless, with virtual time, and writes a transcript of JSON lines.
//
// The format of scenarios and transcripts is fixed by the scenario runner's
// interface (docs/ARCHITECTURE.md points to it); vinalis-scenario is a thin
// command around runScenario().
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace platform::script {

struct ScenarioOptions {
    std::string programDirectory; // the catalogue and the guide lie here
    std::string shotsDirectory = ".";
    std::string browserProgram;   // empty: launches are only recorded
    std::string fileName = "-";   // for messages
};

// Exit statuses of a scenario run.
enum Status : int {
    kPassed = 0,       // ran to its end, every expect held
    kExpectFailed = 1, // an expect failed; the run stopped there
    kUsageError = 2,   // usage, unreadable file, bad line, action that cannot apply
};

// Plays the scenario text against the program whose entry function is
// entry (which creates what the program needs and runs its main menu,
// returning the exit code). Writes the transcript to transcript. Returns
// the exit status.
int runScenario(const ScenarioOptions& options, const std::string& scenarioText, int (*entry)(),
                std::ostream& transcript);

// One word of a scenario line: its text (quotes removed, escapes applied)
// and whether it stood in quotes.
struct Word {
    std::string text;
    bool quoted = false;
};
// Splits a line into words; false (with a message) when a quote is open or
// an escape is unknown.
bool splitLine(const std::string& line, std::vector<Word>& words, std::string& message);

} // namespace platform::script
