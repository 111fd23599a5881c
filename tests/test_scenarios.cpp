// tests/test_scenarios.cpp: plays every scenario of tests/scenarios/ and
// compares its transcript with the expected one beside it.
//
// A scenario NAME.scn is played in a fresh program directory; its expected
// transcript is NAME.expected, where $PROGRAM_DIR stands for that directory.
// Lines of the scenario starting with "#!" set the case up:
//   #! catalogue: NAME | none    the catalogue built from tests/catalogs/NAME
//                                beside the program (default tiny), or none
//   #! status: N                 the expected exit status (default 0)
// With VINALIS_UPDATE_EXPECTED=1 in the environment the expected files are
// written from the actual transcripts instead (for writing new cases; read
// the result before committing it).
#include "app/main_menu.h"
#include "app/modules.h"
#include "platform/script/scenario.h"
#include "support/catalog_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kScenarioDir = VINALIS_SCENARIO_DIR;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string directive(const std::string& scenario, const std::string& key, const std::string& fallback)
{
    const std::regex pattern("^#!\\s*" + key + ":\\s*(\\S+)");
    std::istringstream in(scenario);
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, pattern))
            return match[1];
    return fallback;
}

int runProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

std::vector<std::string> scenarioNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kScenarioDir))
        if (entry.path().extension() == ".scn")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, TranscriptMatches)
{
    const std::string name = GetParam();
    const std::string scenario = readFile(kScenarioDir / (name + ".scn"));
    std::string catalog = directive(scenario, "catalogue", "tiny");
    if (catalog == "none")
        catalog.clear();
    const int expectedStatus = std::stoi(directive(scenario, "status", "0"));
    const fs::path programDir = fixture::makeProgramDirectory("scenario-" + name, catalog);

    platform::script::ScenarioOptions options;
    options.programDirectory = programDir.string() + "/";
    options.shotsDirectory = programDir.string();
    options.fileName = name + ".scn";
    std::ostringstream transcript;
    const int status = platform::script::runScenario(options, scenario, runProgram, transcript);

    const std::string actual = replaceAll(transcript.str(), programDir.string() + "/", "$PROGRAM_DIR/");
    const fs::path expectedPath = kScenarioDir / (name + ".expected");
    if (std::getenv("VINALIS_UPDATE_EXPECTED")) {
        std::ofstream(expectedPath, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(status, expectedStatus);
    EXPECT_EQ(actual, readFile(expectedPath)) << "scenario " << name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, testing::ValuesIn(scenarioNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
