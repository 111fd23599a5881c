// tests/test_runner_input.cpp: vinalis-scenario on input it cannot play:
// lines that are not UTF-8, numbers beyond their range and every other kind
// of line it cannot play end the run with status 2 and an error line that
// names the line and says in German what is wrong, and the transcript is
// written line by line, so that a run that dies leaves what happened before.
#include "support/catalog_fixture.h"
#include "support/lock_holder.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    bool crashed = false;
    std::string out;
};

RunResult runFile(const fs::path& dir, const fs::path& scenario, const QStringList& options = {})
{
    QProcess process;
    process.start(QString::fromUtf8(VINALIS_SCENARIO_RUNNER),
                  QStringList{"--program-dir", QString::fromStdString(dir.string())} + options +
                      QStringList{QString::fromStdString(scenario.string())});
    process.waitForFinished(60000);
    return RunResult{process.exitCode(), process.exitStatus() == QProcess::CrashExit,
                     process.readAllStandardOutput().toStdString()};
}

// The transcript's lines, each of which must be a JSON object.
std::vector<QJsonObject> transcriptLines(const std::string& out)
{
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : QByteArray::fromStdString(out).split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        lines.push_back(document.object());
    }
    return lines;
}

bool hasEvent(const std::vector<QJsonObject>& lines, const char* event, const char* key = nullptr, int value = 0)
{
    for (const QJsonObject& line : lines)
        if (line["event"].toString() == QLatin1String(event) && (key == nullptr || line[key].toInt() == value))
            return true;
    return false;
}

// A bad line anywhere in a scenario: the run ends with status 2, the last
// line of the transcript is an error naming that line, and nothing after it
// is played. Numbers are never wrapped into another control, entry or
// position.
TEST(RunnerInput, LinesItCannotPlayEndTheRunWithAnErrorNamingTheLine)
{
    const fs::path dir = testing_support::makeProgramDirectory("runner-input", "tiny");
    const fs::path scenario = dir / "bad.scn";
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const std::string grapes = "tap 1008\nexpect dialog 128\n";
    const Case cases[] = {
        {"Latin-1 entry text", grapes + "select 1013 \"\xD6sterreich\"\n", 3},
        {"bad byte in a control id", "tap 10\xFF\n", 1},
        {"Latin-1 comment", "# K\xE4se\ntap 1008\n", 1},
        {"sequence cut short", grapes + "expect text 1047 \"\xC3\"\n", 3},
        {"overlong slash", "tap 1008\n\xC0\xAF\n", 2},
        {"surrogate in UTF-8", grapes + "select 1013 \"\xED\xA0\x80\"\n", 3},
        {"past U+10FFFF", grapes + "select 1013 \"\xF4\x90\x80\x80\"\n", 3},
        {"control id wrapping to 1006", "tap 4294968302\nexpect dialog 102\n", 1},
        {"control id past 64 bits", "tap 99999999999999999999999\n", 1},
        {"entry index wrapping to 0", grapes + "select 1013 #4294967296\n", 3},
        {"stylus past 16 bits", "stylus 65537 0\n", 1},
        {"wait past 32 bits", "wait 4294967296\n", 1},
        {"tab page wrapping to 0", "tap 1008\nok\ntap 1010\ntab 1002 4294967296\n", 4},
        {"control id with a NUL byte", std::string("tap 1008\0x\n", 11), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(scenario, std::ios::binary) << c.text;
        const RunResult run = runFile(dir, scenario);
        EXPECT_FALSE(run.crashed) << run.out;
        EXPECT_EQ(run.status, 2) << run.out;
        const std::vector<QJsonObject> lines = transcriptLines(run.out);
        // The error is the last thing that happens, apart from the closing of
        // the dialogs still open.
        int errors = 0;
        for (const QJsonObject& line : lines)
            if (line["event"].toString() == "error") {
                ++errors;
                EXPECT_EQ(line["line"].toInt(), c.line) << run.out;
            }
        EXPECT_EQ(errors, 1) << run.out;
        EXPECT_FALSE(hasEvent(lines, "open", "template", 126)) << "a wrapped id tapped the search" << run.out;
    }
}

// Each kind of line the runner cannot play is told in German, in the words
// of the program's own messages, with what names the fault (the id, the
// entry, the word): the run ends with status 2 and one error line naming
// the line, the last thing played.
TEST(RunnerInput, EachKindOfLineItCannotPlayIsToldInGerman)
{
    const fs::path dir = testing_support::makeProgramDirectory("runner-german", "tiny");
    const fs::path scenario = dir / "bad.scn";
    struct Case {
        std::string text;
        int line;
        const char* message;
        QStringList options = {};
    };
    const std::string search = "tap 1007\n";
    const std::string results = "tap 1007\ntap 1015\ntap 1011\nexpect dialog 109\n";
    const std::string box = "tap 1007\ntap 1011\nexpect box HINWEIS\n";
    const Case cases[] = {
        // Lines that do not parse: nothing is played.
        {"frobnicate 1\n", 1, "unbekannte Aktion \"frobnicate\""},
        {"tap 1008\n\"tap\" 1008\n", 2, "unbekannte Aktion \"tap\""},
        {"expect text 1000 \"offen\n", 1, "Anführungszeichen nicht geschlossen"},
        {"expect text 1000 \"a\\q\"\n", 1, "unbekannte Escape-Folge \\q"},
        {"expect text 1000 \"a\"b\n", 1, "Text nach dem schließenden Anführungszeichen"},
        {"tap 1008\n# K\xE4se\n", 2, "die Zeile ist kein UTF-8"},
        // Control ids.
        {"tap 4711\n", 1, "der oberste Dialog hat kein Steuerelement 4711"},
        {"tap\n", 1, "die Steuerelement-ID fehlt"},
        {"tap Rebsorten\n", 1, "keine Steuerelement-ID: \"Rebsorten\""},
        {"tap 4294968302\n", 1, "Steuerelement-ID außerhalb des Bereichs: 4294968302"},
        {search + "tap 1075\n", 2, "Steuerelement 1075 ist verborgen"},
        // The state of the program: a message box, its end, no dialog.
        {box + "tap 1007\n", 4, "ein Meldungsfenster ist offen"},
        {box + "answer yes\n", 4, "das Meldungsfenster hat keine Schaltfläche \"yes\""},
        {box + "answer\n", 4, "answer braucht ok, yes oder no"},
        {"answer ok\n", 1, "kein Meldungsfenster ist offen"},
        {"ok\ntap 1008\n", 2, "das Programm ist beendet"},
        {"ok\nexpect text 1000 Vinalis\n", 2, "kein Dialog ist offen"},
        // Actions on controls that do not take them, entries a list lacks.
        {"tap 1008\nselect 1046 #0\n", 2, "Auswählen ist hier nicht möglich"},
        {search + "type 1013 Riesling\n", 2, "type braucht ein Eingabefeld und genau einen Text"},
        {search + "select 1012 Riesling\n", 2,
         "select braucht ein Kombinationsfeld oder eine Liste und genau einen Eintrag"},
        {search + "select 1013 Atlantis\n", 2, "die Liste hat keinen Eintrag \"Atlantis\""},
        {search + "select 1013 #4294967296\n", 2, "Index außerhalb des Bereichs: #4294967296"},
        {search + "scroll 1013 left\n", 2, "scroll braucht eine Bildlaufleiste und left, right, to N oder end"},
        {search + "scroll 1021 up\n", 2, "scroll braucht left, right, to N oder end"},
        {search + "scroll 1021 to weit\n", 2, "keine Zahl: \"weit\""},
        {search + "tree 1013 Rot\n", 2, "tree braucht eine Baumansicht und einen Pfad"},
        {results + "tree 1001 Rot Atlantis\n", 5, "der Baum hat keinen Eintrag \"Atlantis\""},
        {results + "tab 1002 9\n", 5, "diese Registerkarte gibt es nicht"},
        {results + "tab 1002\n", 5, "eine Zahl fehlt"},
        {"stylus 20\n", 1, "stylus braucht X und Y"},
        {"stylus 65537 0\n", 1, "Zahl außerhalb des Bereichs: 65537"},
        {"wait -5\n", 1, "wait braucht eine Anzahl Millisekunden"},
        {"shot\n", 1, "shot braucht einen Namen"},
        {"shot menu\n",
         1,
         "\"/nonexistent-folder/menu.png\" lässt sich nicht schreiben",
         {"--shots", "/nonexistent-folder"}},
        // Checks that say too little or too much.
        {"expect\n", 1, "expect braucht eine Prüfung"},
        {"expect colour 1000 rot\n", 1, "unbekannte Prüfung \"colour\""},
        {"expect dialog\n", 1, "expect dialog braucht genau eine Vorlage"},
        {"expect box FEHLER a b\n", 1, "expect box braucht einen Titel und höchstens einen Text"},
        {"expect panel offen\n", 1, "expect panel braucht shown oder hidden"},
        {"expect text 1000\n", 1, "expect text braucht genau einen Text"},
        {search + "expect selected 1013\n", 2, "expect selected braucht genau einen Text"},
        {"ok\nexpect exit\n", 2, "expect exit braucht genau einen Rückgabewert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(scenario, std::ios::binary) << c.text;
        const RunResult run = runFile(dir, scenario, c.options);
        EXPECT_EQ(run.status, 2) << run.out;
        std::vector<QJsonObject> errors;
        for (const QJsonObject& line : transcriptLines(run.out))
            if (line["event"].toString() == "error")
                errors.push_back(line);
        ASSERT_EQ(errors.size(), 1u) << run.out;
        EXPECT_EQ(errors[0]["line"].toInt(), c.line) << run.out;
        EXPECT_EQ(errors[0]["message"].toString().toStdString(), c.message) << run.out;
    }
}

// The transcript goes out line by line: while the program waits for a lock
// that another process holds, what happened so far can already be read, and
// a run killed at that moment (as a crash would end it, without a core
// file) leaves it.
TEST(RunnerInput, TheTranscriptOfARunThatDiesIsKeptUpToIt)
{
    const fs::path dir = testing_support::makeProgramDirectory("runner-crash", "tiny");
    testing_support::ChildProcess lock(dir / "vinalis2008.cdb",
                                       testing_support::ChildProcess::holding("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(lock.started());
    QProcess process;
    process.start(QString::fromUtf8(VINALIS_SCENARIO_RUNNER),
                  {"--program-dir", QString::fromStdString(dir.string()), "-"});
    ASSERT_TRUE(process.waitForStarted());
    // The start waits for the lock about 2 s, and so does each opening of
    // the search form: the run lasts far longer than the wait below.
    QByteArray scenario;
    for (int i = 0; i < 20; ++i)
        scenario += "tap 1006\nok\n";
    process.write(scenario);
    process.closeWriteChannel();
    // The main menu's opening is told before its start waits for the lock.
    QByteArray seen;
    while (!seen.contains("\"event\":\"open\"") && process.state() == QProcess::Running &&
           process.waitForReadyRead(10000))
        seen += process.readAllStandardOutput();
    ASSERT_TRUE(seen.contains("{\"event\":\"open\",\"template\":102,\"owner\":null}")) << seen.toStdString();
    ASSERT_EQ(process.state(), QProcess::Running) << "the transcript came only at the end";
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(10000);
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    seen += process.readAllStandardOutput();
    const std::vector<QJsonObject> lines = transcriptLines(seen.toStdString());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["event"].toString(), "open");
}

} // namespace
