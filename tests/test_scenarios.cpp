// tests/test_scenarios.cpp: plays every scenario of tests/scenarios/ and
// compares its transcript with the expected one beside it.
//
// A scenario NAME.scn is played in a fresh program directory; its expected
// transcript is NAME.expected, where $PROGRAM_DIR stands for that directory.
// Lines of the scenario starting with "#!" set the case up:
//   #! catalogue: NAME | none    the catalogue built from tests/catalogs/NAME
//                                beside the program (default tiny; "sample"
//                                is the program's own, from catalog/), or none
//   #! status: N                 the expected exit status (default 0)
// With VINALIS_UPDATE_EXPECTED=1 in the environment the expected files are
// written from the actual transcripts instead (for writing new cases; read
// the result before committing it).
#include "support/catalog_fixture.h"
#include "support/scenario_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const fs::path kScenarioDir = VINALIS_SCENARIO_DIR;

class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, TranscriptMatches)
{
    const std::string name = GetParam();
    const std::string scenario = readBytes(kScenarioDir / (name + ".scn"));
    std::string catalog = directiveWord(scenario, "catalogue", "tiny");
    if (catalog == "none")
        catalog.clear();
    else if (catalog == "sample")
        catalog = (kScenarioDir.parent_path().parent_path() / "catalog").string();
    const int expectedStatus = std::stoi(directiveWord(scenario, "status", "0"));
    const fs::path programDir = testing_support::makeProgramDirectory("scenario-" + name, catalog);

    const Played played = playScenario(name, scenario, programDir, runProgram);
    const fs::path expectedPath = kScenarioDir / (name + ".expected");
    if (updateExpected(expectedPath, played.transcript))
        return;
    EXPECT_EQ(played.status, expectedStatus);
    EXPECT_EQ(played.transcript, readBytes(expectedPath)) << "scenario " << name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, testing::ValuesIn(scenarioNames(kScenarioDir)), CaseName());

} // namespace
