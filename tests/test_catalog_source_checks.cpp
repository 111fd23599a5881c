// tests/test_catalog_source_checks.cpp: the catalogue builder's checks of
// what the program keeps and of what it can read, run as the editors run
// vinalis-catalog: texts longer than the program keeps, the longest it
// keeps, list lines without an addition, the sample catalogue, and folders
// and files that are not what they should be (real FIFOs and symbolic links
// in a temporary folder).
#include "support/catalog_fixture.h"
#include "support/catalog_source.h"
#include "support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::entryWithId;
using testing_support::runCatalogTool;
using testing_support::RunResult;
using testing_support::smallSource;
using testing_support::Source;
using testing_support::uniqueDirectory;
using testing_support::writeSource;

// Each test gets its own small, valid source folder at source_ and a working folder dir_, both set
// up by the base class. A test either changes a copy of smallSource() in memory and writes it out,
// or spoils a written folder directly. It then runs the builder and judges it by exit code, output
// text and whether a catalogue file appeared.
class CatalogSourceChecks : public testing_support::SourceFolderTest {
protected:
    void SetUp() override { makeSourceFolder("catalog-source-checks", smallSource()); }
};

// A text the program would keep only in part is refused, naming the file,
// the row, the length and what the program keeps.
TEST_F(CatalogSourceChecks, RefusesTextsLongerThanTheProgramKeeps)
{
    // One change per case, made to an otherwise good source. Most cases sit exactly one character
    // over the limit: "Neuseeland" has 10 letters and 90 are added, which gives 100 where 99 are
    // kept. If a limit moves, the lengths, the expected fragments and the accepting test further
    // down have to move together.
    struct Case {
        const char* what;
        std::function<void(Source&)> change;
        // Fragments that must each occur somewhere in the output; their order and the text between
        // them are not checked.
        std::vector<std::string> mentioned;
    } cases[] = {
        {"bookmark note longer than a bookmark keeps",
         [](Source& s) { s["lesezeichen/lesezeichen.json"][0]["Notiz"] = std::string(5012, 'x'); },
         {"lesezeichen/lesezeichen.json", "Lesezeichen Nr 1", "\"Notiz\" ist 5012 Zeichen lang", "nur 499"}},
        {"bookmark description one character too long",
         [](Source& s) { s["lesezeichen/lesezeichen.json"][1]["Beschreibung"] = std::string(500, 'x'); },
         {"lesezeichen/lesezeichen.json", "Lesezeichen Nr 2", "\"Beschreibung\" ist 500 Zeichen lang"}},
        {"headword longer than the heading reads",
         [](Source& s) { entryWithId(s, 10)["Stichwort"] = std::string(100, 'R'); },
         {"weine/d.json", "Eintrag ID 10", "\"Stichwort\" ist 100 Zeichen lang", "nur 99"}},
        {"country name longer than the heading reads",
         [](Source& s) { s["laender/laender.json"][3]["Bezeichnung"] = "Neuseeland" + std::string(90, 'd'); },
         {"laender/laender.json", "Land \"NZ\"", "\"Bezeichnung\" ist 100 Zeichen lang"}},
        {"country code longer than the heading reads",
         [](Source& s) {
             // The long code comes in an added row, so the codes of the existing countries stay as
             // they are.
             s["laender/laender.json"].push_back({{"Land", std::string(100, 'L')}, {"Bezeichnung", "Lummerland"}});
         },
         {"laender/laender.json", "\"Land\" ist 100 Zeichen lang"}},
        {"region name longer than the heading reads",
         [](Source& s) { s["regionen/regionen.json"][2]["Regio_Lang"] = std::string(120, 'W'); },
         {"regionen/regionen.json", "Region ID_REGION 3", "\"Regio_Lang\" ist 120 Zeichen lang"}},
        {"grape name longer than its list reads",
         [](Source& s) { s["rebsorten/rebsorten.json"][0]["Rebsorte"] = "Riesling" + std::string(92, 'g'); },
         {"rebsorten/rebsorten.json", "Rebsorte ID_Rebsorte 2", "\"Rebsorte\" ist 100 Zeichen lang"}},
        {"grape text longer than the screen shows",
         [](Source& s) { s["rebsorten/rebsorten.json"][1]["Text"] = std::string(2001, 't'); },
         {"rebsorten/rebsorten.json", "Rebsorte ID_Rebsorte 1", "\"Text\" ist 2001 Zeichen lang", "nur 2000"}},
    };
    // The control run: the unchanged source must build, otherwise a refusal in the loop could have
    // a cause other than the case's change.
    const fs::path good = dir_ / "gut.cdb";
    ASSERT_EQ(runCatalogTool({"build", source_.string(), good.string()}).exitCode, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case. With a shared one the 5012-character note of the first case
        // would still be there in the second, and the build would fail whether or not the
        // description was checked.
        Source source = smallSource();
        c.change(source);
        const fs::path folder = dir_ / "lang";
        // Clears the files of the previous case; in the first round the folder does not exist yet,
        // which remove_all accepts.
        fs::remove_all(folder);
        writeSource(folder, source);
        const fs::path out = dir_ / "lang.cdb";
        const RunResult result = runCatalogTool({"build", folder.string(), out.string()});
        EXPECT_EQ(result.exitCode, 1);
        for (const auto& text : c.mentioned) {
            EXPECT_NE(result.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n"
                                                                   << result.output;
        }
        // A refused build leaves no catalogue behind. The cases share this output name, so a file
        // left by one case makes the later ones fail too.
        EXPECT_FALSE(fs::exists(out));
    }
}

// Every list line reads "name, addition": an entry with a list line but no
// addition (or a blank one) is pointed out, and built all the same.
TEST_F(CatalogSourceChecks, PointsOutListLinesWithoutAnAddition)
{
    Source source = smallSource();
    // The three ways to have no addition: the key is absent, its value is null, or it holds only
    // blanks.
    entryWithId(source, 10).erase("Zusatz");
    entryWithId(source, 14)["Zusatz"] = nullptr;
    entryWithId(source, 12)["Zusatz"] = "  ";
    writeSource(source_, source);
    const RunResult result = runCatalogTool({"build", source_.string(), (dir_ / "ohne.cdb").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The first notice is compared up to the line the user would see, "Riesling Kabinett, " with
    // nothing after the comma. The last ends in a blank after 12, so that a longer number such as
    // 120 would not match.
    for (const char* notice :
         {"HINWEIS: Eintrag ID 10 (\"Riesling Kabinett\"): ohne \"Zusatz\"; die Trefferliste zeigt \"Riesling "
          "Kabinett, \"",
          "HINWEIS: Eintrag ID 14 (\"Pfälzer Dornfelder\"): ohne \"Zusatz\"", "HINWEIS: Eintrag ID 12 "}) {
        EXPECT_NE(result.output.find(notice), std::string::npos) << notice << " missing in:\n" << result.output;
    }
    // The entry without a list line needs no addition.
    EXPECT_EQ(result.output.find("ID 11"), std::string::npos) << result.output;
}

// The sample catalogue itself builds without a single notice.
TEST_F(CatalogSourceChecks, SampleCatalogueBuildsWithoutNotices)
{
    // Two levels up from the scenario folder, then "catalog": /x/tests/scenarios gives /x/catalog.
    // The macro must not end in a slash, because the first parent_path() would then remove only
    // the slash and the result would be /x/tests/catalog.
    const fs::path sample = fs::path(VINALIS_SCENARIO_DIR).parent_path().parent_path() / "catalog";
    const RunResult result = runCatalogTool({"build", sample.string(), (dir_ / "beispiel.cdb").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The exit code is not enough here, since a build with notices also ends with 0.
    EXPECT_EQ(result.output.find("HINWEIS"), std::string::npos) << result.output;
}

// The longest texts the program keeps whole are accepted.
TEST_F(CatalogSourceChecks, AcceptsTextsAsLongAsTheProgramKeeps)
{
    // The counterpart of the refusals above, with all the long texts in one source: 499 passes
    // where 500 is refused, 8 + 91 = 99 where 100 is, and 2000 where 2001 is.
    Source source = smallSource();
    source["lesezeichen/lesezeichen.json"][0]["Notiz"] = std::string(499, 'n');
    source["lesezeichen/lesezeichen.json"][0]["Beschreibung"] = std::string(499, 'b');
    entryWithId(source, 10)["Stichwort"] = "Riesling" + std::string(91, 'k');
    source["rebsorten/rebsorten.json"][1]["Text"] = std::string(2000, 't');
    // The region's name and the Region of entry 11 get the same 99 letters, so that the entry
    // names a region that is in the list.
    source["regionen/regionen.json"][2]["Regio_Lang"] = std::string(99, 'W');
    entryWithId(source, 11)["Region"] = std::string(99, 'W');
    writeSource(source_, source);
    const RunResult result = runCatalogTool({"build", source_.string(), (dir_ / "lang.cdb").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// What is in the source folder but cannot be read as a folder or a plain
// file is refused by its path, never passed over: no empty catalogue from
// a "weine" that is a file, no hang on a FIFO.
TEST_F(CatalogSourceChecks, RefusesWhatItCannotReadNamingThePath)
{
    struct Case {
        const char* what;
        // Runs after the good folder has been written and receives its path, so each case spoils
        // one thing in a source that would otherwise build.
        std::function<void(const fs::path&)> make; // on a good source folder
        std::vector<std::string> mentioned;
    } cases[] = {
        {"the source folder a file",
         [](const fs::path& q) {
             fs::remove_all(q);
             testing_support::writeBytes(q, "[]");
         },
         {"quelle: Quellordner ist eine Datei, kein Ordner"}},
        {"weine a file",
         [](const fs::path& q) {
             fs::remove_all(q / "weine");
             testing_support::writeBytes(q / "weine", "[]");
         },
         {"weine: ist eine Datei, kein Ordner"}},
        {"weine a symbolic link to nothing",
         [](const fs::path& q) {
             fs::remove_all(q / "weine");
             // create_symlink does not check its target, and nothing creates "fehlt", so the link
             // leads nowhere.
             fs::create_symlink(q / "fehlt", q / "weine");
         },
         {"weine: ist ein symbolischer Verweis auf ein Ziel, das es nicht gibt"}},
        {"weine a FIFO",
         [](const fs::path& q) {
             fs::remove_all(q / "weine");
             // Opening a FIFO for reading normally blocks until somebody opens it for writing,
             // which nobody does here; a builder that simply opened it would hang the test. A
             // failed ASSERT leaves only this lambda, and the case then goes on with its build.
             ASSERT_EQ(::mkfifo((q / "weine").c_str(), 0600), 0);
         },
         {"weine: ist eine benannte Pipe (FIFO), kein Ordner"}},
        {"a folder named *.json",
         [](const fs::path& q) { fs::create_directories(q / "weine" / "mehr.json"); },
         {"weine/mehr.json: ist ein Ordner, keine gewöhnliche Datei"}},
        {"a FIFO named *.json",
         [](const fs::path& q) { ASSERT_EQ(::mkfifo((q / "weine" / "pipe.json").c_str(), 0600), 0); },
         {"weine/pipe.json: ist eine benannte Pipe (FIFO), keine gewöhnliche Datei"}},
        {"a device named *.json",
         [](const fs::path& q) { fs::create_symlink("/dev/null", q / "laender" / "null.json"); },
         {"laender/null.json: ist ein Gerät, keine gewöhnliche Datei"}},
        {"a symbolic link in a circle",
         [](const fs::path& q) {
             // The first link is made before its target exists; the second closes the circle. Both
             // paths are expected, so the builder may not stop at the first one it finds.
             fs::create_symlink(q / "weine" / "y.json", q / "weine" / "x.json");
             fs::create_symlink(q / "weine" / "x.json", q / "weine" / "y.json");
         },
         {"weine/x.json: ist ein symbolischer Verweis, der im Kreis führt",
          "weine/y.json: ist ein symbolischer Verweis, der im Kreis führt"}},
        {"a symbolic link to nothing",
         [](const fs::path& q) { fs::create_symlink(q / "weg.json", q / "rebsorten" / "weg.json"); },
         {"rebsorten/weg.json: ist ein symbolischer Verweis auf ein Ziel, das es nicht gibt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, because the cases leave links, FIFOs and files where folders
        // belong. The name "quelle" below is also part of the first case's expected message.
        const fs::path folder = uniqueDirectory("unreadable-source");
        writeSource(folder / "quelle", smallSource());
        c.make(folder / "quelle");
        const fs::path out = folder / "neu.cdb";
        const RunResult result = runCatalogTool({"build", (folder / "quelle").string(), out.string()});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        for (const auto& text : c.mentioned) {
            EXPECT_NE(result.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n"
                                                                   << result.output;
        }
        // The precise reason has to stand alone, without the general sentence that a folder cannot
        // be read.
        EXPECT_EQ(result.output.find("Ordner lässt sich nicht lesen"), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(out));
        // HasFailure() covers the whole test so far, not just this case: after the first failure
        // the folders of the later cases are kept for inspection as well.
        if (!HasFailure()) {
            fs::remove_all(folder);
        }
    }
    // A symbolic link to a good file or folder is followed.
    const fs::path folder = uniqueDirectory("linked-source");
    writeSource(folder / "echt", smallSource());
    fs::create_directories(folder / "quelle");
    for (const char* part : {"laender", "regionen", "rebsorten", "lesezeichen"}) {
        // Here whole folders are linked, while "weine" below is a real folder with linked files,
        // so both kinds of link are covered. A relative target would be resolved from the link's
        // own folder, so the paths have to be absolute.
        fs::create_directory_symlink(folder / "echt" / part, folder / "quelle" / part);
    }
    fs::create_directories(folder / "quelle" / "weine");
    for (const char* file : {"a.json", "d.json"}) {
        fs::create_symlink(folder / "echt" / "weine" / file, folder / "quelle" / "weine" / file);
    }
    const RunResult linked = runCatalogTool({"build", (folder / "quelle").string(), (folder / "neu.cdb").string()});
    EXPECT_EQ(linked.exitCode, 0) << linked.output;
    // The count shows that the entries behind the links were read; exit code 0 alone would not
    // rule out links passed over in silence.
    EXPECT_NE(linked.output.find("4 Einträge"), std::string::npos) << linked.output;
}

} // namespace
