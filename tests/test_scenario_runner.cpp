// tests/test_scenario_runner.cpp: the vinalis-scenario command itself: its
// options, its exit statuses and the files it writes.
#include "support/catalog_fixture.h"

#include <QImage>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs the scenario command as a child process and judges it from outside, by its exit status, its
// standard output and the picture it saves. Each test makes a program directory, passes it through
// dirArg and runRunner, and checks the RunResult that comes back. A scenario arrives either as a
// file path or, with "-", through standard input.
struct RunResult {
    int status = -1;
    std::string out;
};

RunResult runRunner(const QStringList& arguments, const std::string& input = {})
{
    QProcess process;
    process.start(QString::fromUtf8(VINALIS_SCENARIO_RUNNER), arguments);
    process.waitForStarted();
    if (!input.empty())
        process.write(input.data(), static_cast<qint64>(input.size()));
    // Closing the channel gives the child end-of-file; without it, a run reading its scenario from
    // "-" could wait for more lines until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return RunResult{process.exitCode(), process.readAllStandardOutput().toStdString()};
}

QString dirArg(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

TEST(ScenarioRunner, ReadsStandardInputAndUsesTheProgramDirectory)
{
    const fs::path dir = testing_support::makeProgramDirectory("runner-stdin", "tiny");
    const RunResult run = runRunner({"--program-dir", dirArg(dir), "-"}, "tap 1026\nok\nexpect exit 0\n");
    EXPECT_EQ(run.status, 0) << run.out;
    // The path is matched as raw text inside JSON, so the directory name must hold no character
    // that JSON would escape.
    EXPECT_NE(run.out.find("{\"event\":\"browser\",\"path\":\"" + dir.string() + "/ratgeber/menu.htm\",\"ok\":true}"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("{\"event\":\"exit\",\"code\":0}"), std::string::npos) << run.out;
}

TEST(ScenarioRunner, ExitStatusesTellPassFailAndUsage)
{
    const fs::path dir = testing_support::makeProgramDirectory("runner-status", "tiny");
    const fs::path scenario = dir / "s.scn";
    struct Case {
        const char* text;
        int status;
    };
    // Dialog 102 is open at the start, so expecting 126 is a failed check (1), while a missing
    // control 99 and an unknown action cannot be played (2).
    const Case cases[] = {
        {"expect dialog 102\n", 0},
        {"expect dialog 126\n", 1},
        {"tap 99\n", 2},
        {"frobnicate\n", 2},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the runner opens it; each case overwrites the last.
        std::ofstream(scenario) << c.text;
        EXPECT_EQ(runRunner({"--program-dir", dirArg(dir), dirArg(scenario)}).status, c.status) << c.text;
    }
    EXPECT_EQ(runRunner({"--program-dir", dirArg(dir), dirArg(dir / "missing.scn")}).status, 2);
    EXPECT_EQ(runRunner({"--no-such-option", dirArg(scenario)}).status, 2);
    EXPECT_EQ(runRunner({}).status, 2);
}

TEST(ScenarioRunner, ShotWritesTheWholeDeviceScreen)
{
    const fs::path dir = testing_support::makeProgramDirectory("runner-shot", "tiny");
    const fs::path shots = testing_support::freshDirectory("runner-shots");
    const RunResult run = runRunner({"--program-dir", dirArg(dir), "--shots", dirArg(shots), "-"}, "shot menu\n");
    ASSERT_EQ(run.status, 0) << run.out;
    QImage image(QString::fromStdString((shots / "menu.png").string()));
    // A failed load gives a null image, so stop here before its size and pixels are read.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 240);
    EXPECT_EQ(image.height(), 320);
    // The white rows of the menu lie in the client area, right of the pictures.
    EXPECT_EQ(image.pixelColor(100, 26 + 60), QColor(Qt::white));
}

} // namespace
