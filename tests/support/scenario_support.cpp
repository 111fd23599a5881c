// tests/support/scenario_support.cpp: the scenario harnesses' shared pieces
// (see scenario_support.h).
#include "support/scenario_support.h"

#include "app/main_menu.h"
#include "app/modules.h"
#include "platform/script/device_shot.h"
#include "platform/script/scenario.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace testing_support {

// Reads directives out of a scenario's text and plays the scenario into a transcript that can be
// compared whatever folder it ran in. The directive readers match line by line with a pattern
// built from the key, and directiveValue takes the first result of directiveValues. playScenario
// collects the run's output in memory and passes it through replaceAll before returning it.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string directiveWord(const std::string& scenario, const std::string& key, const std::string& fallback)
{
    // A line with nothing after the colon does not match, so the search goes on to later lines
    // before fallback is used.
    const std::regex pattern("^#!\\s*" + key + ":\\s*(\\S+)");
    std::istringstream in(scenario);
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, pattern))
            return match[1];
    return fallback;
}

std::vector<std::string> directiveValues(const std::string& scenario, const std::string& key)
{
    // The group must end in a non-blank, which leaves trailing blanks outside it: "tiny  # note "
    // gives "tiny  # note", where directiveWord gives "tiny".
    const std::regex pattern("^#!\\s*" + key + ":\\s*(.*\\S)\\s*$");
    std::istringstream in(scenario);
    std::vector<std::string> values;
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, pattern))
            values.push_back(match[1]);
    return values;
}

std::string directiveValue(const std::string& scenario, const std::string& key, const std::string& fallback)
{
    const std::vector<std::string> values = directiveValues(scenario, key);
    return values.empty() ? fallback : values.front();
}

int runProgram()
{
    // Only the address is used; being static, it is non-null and stays valid after this call.
    static const char instanceTag = 0;
    createModuleObjects();
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

std::vector<std::string> scenarioNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".scn")
            names.push_back(entry.path().stem().string());
    // directory_iterator gives no fixed order, so sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

Played playScenario(const std::string& name, const std::string& scenario, const fs::path& programDir, int (*entry)(),
                    const char* shotsDirectory)
{
    platform::script::ScenarioOptions options;
    options.programDirectory = programDir.string() + "/";
    options.shotsDirectory = shotsDirectory ? shotsDirectory : programDir.string();
    options.fileName = name + ".scn";
    options.shot = platform::script::saveDeviceShot;
    std::ostringstream transcript;
    Played played;
    played.status = platform::script::runScenario(options, scenario, entry, transcript);
    // The slash is part of the match: with programDir "/t/a", "/t/a/x" becomes "$PROGRAM_DIR/x",
    // while a bare "/t/a" stays.
    played.transcript = replaceAll(transcript.str(), programDir.string() + "/", "$PROGRAM_DIR/");
    return played;
}

bool updateExpected(const fs::path& expectedPath, const std::string& actual)
{
    // A variable set to an empty value also counts as set.
    if (!std::getenv("VINALIS_UPDATE_EXPECTED"))
        return false;
    std::ofstream(expectedPath, std::ios::binary) << actual;
    return true;
}

} // namespace testing_support
