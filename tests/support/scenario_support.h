// tests/support/scenario_support.h: what the scenario harnesses share
// (tests/scenarios/, tests/result-scenarios/, tests/fault-scenarios/):
// reading a scenario and its "#!" directives, listing a folder's scenarios,
// playing one against the program with the transcript's program directory
// written as $PROGRAM_DIR, and writing the expected files when asked.
#pragma once

#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// text with every occurrence of from (non-empty) replaced by to, scanning on
// after each replacement so that a to containing from does not loop.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

// The first word after "#! KEY:" on the first line of the scenario that has
// that directive (so "#! catalogue: tiny  # note" gives "tiny"); fallback
// when no line has it. KEY is a regular expression fragment.
std::string directiveWord(const std::string& scenario, const std::string& key, const std::string& fallback);

// Every value of a directive in the order of the lines: the whole rest of
// each "#! KEY:" line, blanks on either side removed; a line with nothing
// after the colon counts as none.
std::vector<std::string> directiveValues(const std::string& scenario, const std::string& key);

// The first of directiveValues(), or fallback when there is none.
std::string directiveValue(const std::string& scenario, const std::string& key, const std::string& fallback);

// The program as the handheld starts it: fresh module objects, then the
// entry function with an empty command line; returns its exit status.
int runProgram();

// The stems of the *.scn files in folder, sorted (NAME for NAME.scn).
std::vector<std::string> scenarioNames(const std::filesystem::path& folder);

// The gtest case name of a scenario: its name with '-' written as '_'.
struct CaseName {
    template <class Info> std::string operator()(const Info& info) const
    {
        std::string n = info.param;
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    }
};

struct Played {
    int status = 0;
    std::string transcript; // programDir + "/" written as "$PROGRAM_DIR/"
};

// Plays the scenario text of NAME.scn with runScenario() in programDir (the
// catalogue and guide lie there) against entry; shots go to shotsDirectory,
// or into programDir when it is null.
Played playScenario(const std::string& name, const std::string& scenario, const std::filesystem::path& programDir,
                    int (*entry)(), const char* shotsDirectory = nullptr);

// With VINALIS_UPDATE_EXPECTED set in the environment, writes actual to
// expectedPath and returns true (the caller then compares nothing); false
// and no write otherwise.
bool updateExpected(const std::filesystem::path& expectedPath, const std::string& actual);

} // namespace testing_support
