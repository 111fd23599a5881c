// tests/test_catalog_builder.cpp: the catalogue builder vinalis-catalog, run
// as the editors run it, on small sources written by the tests: refusals of
// bad sources, the layout of the built file as the screens read it, searches
// through the program's data-access layer, the plain sqlite3 shell, the
// export round trip and the generator.
#include "data/catalog_connection.h"
#include "data/schema.h"
#include "data/text_codec.h"
#include "platform/database/database.h"
#include "platform/host.h"
#include "platform/text.h"
#include "results/bookmarks.h"
#include "support/catalog_fixture.h"
#include "support/catalog_source.h"
#include "support/raw_db.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = testing_support::SourceJson;
using platform::Text;
using testing_support::entryWithId;
using testing_support::pathText;
using testing_support::readBytes;
using testing_support::runCatalogTool;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::smallSource;
using testing_support::Source;
using testing_support::uniqueDirectory;
using testing_support::writeSource;

// --- reading the built file -----------------------------------------------------------

// Every row of every table, each value with its type and its exact code
// units, in rowid order: two files with equal dumps hold the same rows.
std::vector<std::string> dumpTables(const fs::path& file)
{
    // Each row becomes one string of the form "table|value|value", so that a failed comparison of
    // two dumps shows the differing row in readable form. A file or statement that fails is
    // recorded as a test failure, and the rows gathered so far are still returned.
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Opened read-only, so that dumping cannot alter a file whose bytes a test compares, nor
    // create one that is missing.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        // SQLite can hand out a handle even when opening fails, so it has to be closed on this
        // path too; closing a null handle does nothing.
        sqlite3_close(db);
        return rows;
    }
    // sqlite_master is dumped along with the data, so two files whose table definitions or root
    // pages differ do not count as equal even if their rows agree.
    for (const char* table : {"vinalis", "Land", "Region", "Lesezeichen", "Rebsorten", "sqlite_master"}) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY rowid";
        // On a failed prepare SQLite leaves the statement null, so going on to the next table
        // without finalizing leaks nothing.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            continue;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row = table;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                row += "|";
                // The type is asked for before the value is fetched as UTF-16, because that fetch
                // may convert the value, after which SQLite no longer defines what the type call
                // returns.
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    row += "null";
                    break;
                case SQLITE_INTEGER:
                    // The letter before the value keeps types apart: the integer 10 becomes "i10",
                    // while the text "10" becomes "t49,48,". A column that changed its type is
                    // therefore seen as a difference.
                    row += "i" + std::to_string(sqlite3_column_int64(stmt, i));
                    break;
                default: {
                    // The text is fetched first and its size asked afterwards, so that the byte
                    // count belongs to the UTF-16 form. It leaves out the terminator, and half of
                    // it is the number of code units; a zero unit inside the text would be counted
                    // like any other.
                    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt, i));
                    const int units = sqlite3_column_bytes16(stmt, i) / 2;
                    row += "t";
                    for (int u = 0; u < units; ++u) {
                        // Units are written as numbers, since scrambled descriptions and vintage
                        // codes need not be printable. A vintage list of the codes 1 and 254
                        // appears as "t1,254,", and an empty text as a bare "t", distinct from
                        // "null".
                        row += std::to_string(static_cast<unsigned>(p[u])) + ",";
                    }
                }
                }
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// The first column of every row of a statement run through the program's
// data-access layer (its dialect: "*" as LIKE wildcard, German order).
std::vector<Text> firstColumn(platform::Connection& connection, const Text& statement)
{
    // A refused statement adds a test failure and gives an empty list. A caller that expects no
    // rows thus still fails when its statement was wrong, instead of passing by accident.
    std::vector<Text> values;
    platform::Recordset recordset;
    if (recordset.open(&connection, statement, platform::CursorType::Static, platform::LockType::ReadOnly) !=
        platform::DbResult::Ok) {
        ADD_FAILURE() << "statement refused: " << platform::toUtf8(statement);
        return values;
    }
    while (!recordset.isEof()) {
        const platform::Value value = recordset.value(0);
        // Integers are turned into decimal text so that one return type serves ID columns and name
        // columns alike: the ID 10 comes back as u"10", which is how the search tests below spell
        // their expected results.
        values.push_back(value.kind == platform::Value::Kind::Integer
                             ? platform::fromUtf8(std::to_string(value.integer))
                             : value.text);
        recordset.moveNext();
    }
    return values;
}

std::vector<std::string> folderListing(const fs::path& folder)
{
    // Bare file names are returned, without their folder, so that a listing can be compared with a
    // fixed list wherever the test folder lies. Unexpected files, such as a leftover of an aborted
    // build, show up in it as well.
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted to make comparisons
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The tests share this fixture: set-up writes the small valid source, the tests build from
// source_, and they put their own output into dir_. The entry IDs 10, 11, 12 and 14, which recur
// in the expectations below, come from that source.
class CatalogBuilder : public testing_support::SourceFolderTest {
protected:
    void SetUp() override { makeSourceFolder("catalog-builder", smallSource()); }

    // Builds the good source into `out`; the test stops if that fails.
    fs::path buildGood(const std::string& name = "vinalis2008.cdb")
    {
        const fs::path out = dir_ / name;
        const RunResult result = runCatalogTool({"build", source_.string(), out.string()});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return out;
    }
};

// --- refusals -------------------------------------------------------------------------

struct BadSource {
    // Names the case in the trace of a failed expectation; it plays no part in the check itself.
    const char* what;
    // Receives a fresh copy of the small source and changes it in place before it is written to
    // disk. A change should break one rule and leave the rest valid, since otherwise another
    // refusal could come first and hide the one under test.
    std::function<void(Source&)> change;
    std::vector<std::string> mentioned; // the file, the entry and the fault
};

// The list is built once, on the first call. The cases do not affect one another, because the test
// hands each of them a new source. Changes that use an index, such as the fourth region, rely on
// the order of rows in the small source; those that go by entry ID do not.
const std::vector<BadSource>& badSources()
{
    static const std::vector<BadSource> cases = {
        {"unknown country code",
         [](Source& s) { entryWithId(s, 10)["Land"] = "X"; },
         {"weine/d.json", "Eintrag ID 10", "\"X\"", "unbekannt"}},
        {"region missing from regionen/",
         [](Source& s) { entryWithId(s, 14)["Region"] = "Rheingau"; },
         {"weine/d.json", "Eintrag ID 14", "\"Rheingau\"", "fehlt in regionen/"}},
        {"region of another country",
         [](Source& s) { entryWithId(s, 10)["Region"] = "Wachau"; },
         {"weine/d.json", "Eintrag ID 10", "\"Wachau\"", "fehlt in regionen/"}},
        {"quality code above 8",
         [](Source& s) { entryWithId(s, 10)["Qualitaet2"] = 9; },
         {"weine/d.json", "Eintrag ID 10", "Qualitaet2", "0 und 8"}},
        {"negative quality code",
         [](Source& s) { entryWithId(s, 11)["Qualitaet1"] = -1; },
         {"weine/a.json", "Eintrag ID 11", "Qualitaet1", "0 und 8"}},
        {"year before 1900",
         [](Source& s) {
             // One year is valid and one is not, so a single bad year has to be enough for a
             // refusal. The message gives the year as the source wrote it, 1899, and not as a
             // stored code.
             entryWithId(s, 10)["Jahrgaenge"]["normal"] = {1998, 1899};
         },
         {"weine/d.json", "Eintrag ID 10", "1899", "vor 1901"}},
        // 1900 would be stored as code 0, which ends the vintage list.
        {"year 1900",
         [](Source& s) { entryWithId(s, 12)["Jahrgaenge"]["kuehl"] = {1900}; },
         {"weine/a.json", "Eintrag ID 12", "1900", "vor 1901"}},
        {"year after 2154",
         [](Source& s) { entryWithId(s, 12)["Jahrgaenge"]["kuehl"] = {2155}; },
         {"weine/a.json", "Eintrag ID 12", "2155", "nach 2154"}},
        {"flag 2",
         [](Source& s) { entryWithId(s, 14)["Rot"] = 2; },
         {"weine/d.json", "Eintrag ID 14", "\"Rot\"", "0 oder 1"}},
        {"remark flag 2",
         [](Source& s) { entryWithId(s, 12)["OhneJahresangabe"] = 2; },
         {"weine/a.json", "Eintrag ID 12", "\"OhneJahresangabe\"", "0 oder 1"}},
        {"flag given as true",
         [](Source& s) { entryWithId(s, 14)["Trocken"] = true; },
         {"weine/d.json", "Eintrag ID 14", "\"Trocken\"", "Wahrheitswert"}},
        {"duplicate ID in another file",
         [](Source& s) {
             // The copy is valid in itself, so what is wrong is the ID occurring twice. The
             // message has to name both files, as the editor needs to look into both to decide
             // which entry keeps the number.
             json copy = entryWithId(s, 10);
             s["weine/a.json"].push_back(copy);
         },
         {"weine/d.json", "Eintrag ID 10", "doppelt", "weine/a.json"}},
        {"required key missing",
         [](Source& s) { entryWithId(s, 14).erase("Stichwort"); },
         {"weine/d.json", "Eintrag ID 14", "Pflichtfeld \"Stichwort\""}},
        {"country of an entry missing",
         [](Source& s) { entryWithId(s, 11).erase("Land"); },
         {"weine/a.json", "Eintrag ID 11", "Pflichtfeld \"Land\""}},
        {"ID missing",
         [](Source& s) { s["weine/a.json"][1].erase("ID"); },
         {"weine/a.json", "Eintrag 2", "Österreichischer Sekt", "Pflichtfeld \"ID\""}},
        {"unknown key",
         [](Source& s) { entryWithId(s, 10)["Farbe"] = 1; },
         {"weine/d.json", "Eintrag ID 10", "unbekannter Schlüssel \"Farbe\""}},
        {"unknown vintage category",
         [](Source& s) { entryWithId(s, 10)["Jahrgaenge"]["spaet"] = {2001}; },
         {"weine/d.json", "Eintrag ID 10", "\"spaet\""}},
        {"ID as a text",
         [](Source& s) { s["weine/d.json"][1]["ID"] = "14"; },
         {"weine/d.json", "Eintrag ID \"14\"", "\"ID\"", "erwartet ganze Zahl, gefunden Text"}},
        {"description as a number",
         [](Source& s) { entryWithId(s, 14)["Beschreibung"] = 5; },
         {"weine/d.json", "Eintrag ID 14", "\"Beschreibung\"", "falschen JSON-Typ"}},
        {"a year as a text",
         [](Source& s) { entryWithId(s, 10)["Jahrgaenge"]["normal"] = {"1998"}; },
         {"weine/d.json", "Eintrag ID 10", "Jahrgaenge.normal", "falschen JSON-Typ"}},
        {"a flag with a fraction",
         [](Source& s) { entryWithId(s, 10)["Weiss"] = 1.0; },
         {"weine/d.json", "Eintrag ID 10", "\"Weiss\"", "Kommazahl"}},
        {"more years than the vintage list holds",
         [](Source& s) {
             // 1960 up to and including 1994 makes 1995 - 1960 = 35 years. Each of them is within
             // the permitted range and none is repeated, which leaves the number of years as the
             // reason for the refusal.
             json years = json::array();
             for (int y = 1960; y < 1995; ++y) {
                 years.push_back(y);
             }
             entryWithId(s, 10)["Jahrgaenge"]["normal"] = years;
         },
         {"weine/d.json", "Eintrag ID 10", "Jahrgaenge.normal", "35 Jahre"}},
        {"region with an unknown country",
         [](Source& s) { s["regionen/regionen.json"][3]["Land"] = "NL"; },
         {"regionen/regionen.json", "Region ID_REGION 4", "\"NL\"", "unbekannt"}},
        {"duplicate ID_REGION",
         [](Source& s) { s["regionen/regionen.json"][3]["ID_REGION"] = 2; },
         {"regionen/regionen.json", "Region ID_REGION 2", "(\"Marlborough\")", "doppelt"}},
        {"duplicate country code",
         [](Source& s) {
             // The name differs from that of the existing country "D", so it is the code alone
             // that is doubled. The double braces make a JSON object here, because each inner pair
             // starts with a string.
             s["laender/laender.json"].push_back({{"Land", "D"}, {"Bezeichnung", "Dänemark"}});
         },
         {"laender/laender.json", "Land \"D\"", "doppelt"}},
        {"country name too short to be chosen",
         [](Source& s) {
             // "Lx" has two characters, one fewer than the minimum of 3 that the message states.
             // The code "L" is not used elsewhere in these cases, so it does not clash with them.
             s["laender/laender.json"].push_back({{"Land", "L"}, {"Bezeichnung", "Lx"}});
         },
         {"laender/laender.json", "Land \"L\"", "\"Lx\"", "kürzer als 3"}},
        {"grape colour 3",
         [](Source& s) { s["rebsorten/rebsorten.json"][0]["Farbe"] = 3; },
         {"rebsorten/rebsorten.json", "Rebsorte ID_Rebsorte 2", "(\"Riesling\")", "\"Farbe\""}},
        {"grape text missing",
         [](Source& s) { s["rebsorten/rebsorten.json"][1].erase("Text"); },
         {"rebsorten/rebsorten.json", "Rebsorte ID_Rebsorte 1", "Pflichtfeld \"Text\""}},
        {"bookmark of an unknown entry",
         [](Source& s) { s["lesezeichen/lesezeichen.json"][1]["id_vinalis"] = 99; },
         {"lesezeichen/lesezeichen.json", "Lesezeichen Nr 2", "99"}},
        {"two bookmarks of one entry",
         [](Source& s) { s["lesezeichen/lesezeichen.json"][1]["id_vinalis"] = 10; },
         {"lesezeichen/lesezeichen.json", "Lesezeichen Nr 2", "schon ein Lesezeichen"}},
        {"a row that is no object",
         [](Source& s) { s["weine/a.json"].push_back(7); },
         {"weine/a.json", "Eintrag 3", "JSON-Objekt"}},
        {"a file that is no array",
         [](Source& s) {
             // The JSON library reads a brace list of pairs that each start with a string as an
             // object, so this file holds {"Land": "F"} itself and not an array with one such row.
             // That is the fault wanted here; wrapping the value in an array would turn it into a
             // different case.
             s["laender/mehr.json"] = {{"Land", "F"}};
         },
         {"laender/mehr.json", "JSON-Array"}},
        // The quality range runs from Qualitaet1 up to Qualitaet2.
        {"upper quality code below the lower one",
         [](Source& s) {
             // Both codes lie between 0 and 8, so the range check lets them through and the
             // comparison of the two has to catch them. The message quotes the two values, 2 and
             // 6, as well as the keys.
             entryWithId(s, 10)["Qualitaet1"] = 6;
             entryWithId(s, 10)["Qualitaet2"] = 2;
         },
         {"weine/d.json", "Eintrag ID 10", "\"Qualitaet2\" (2) liegt unter \"Qualitaet1\" (6)"}},
        // The search with "bes.gut" asks for Qualitaet2 at or above the class.
        {"lower quality code without an upper one",
         [](Source& s) { entryWithId(s, 14).erase("Qualitaet2"); },
         {"weine/d.json", "Eintrag ID 14", "\"Qualitaet2\" (0) liegt unter \"Qualitaet1\" (1)"}},
        // An addition that names a colour must agree with the colour flags.
        {"addition naming red on a white wine",
         [](Source& s) { entryWithId(s, 10)["Zusatz"] = "Rotwein"; },
         {"weine/d.json", "Eintrag ID 10", "\"Rotwein\" nennt die Farbe \"Rot\"", "\"Rot\" ist nicht gesetzt",
          "\"Weiss\" ist gesetzt"}},
        {"addition naming red on a red and white wine",
         [](Source& s) {
             // Entry 14 is already flagged red, so the word "Rotwein" agrees with that flag; the
             // white flag added below is what contradicts it. The place name in front shows that
             // the colour is also found later in the text and not just at its start.
             entryWithId(s, 14)["Zusatz"] = "Pfalz, Rotwein";
             entryWithId(s, 14)["Weiss"] = 1;
         },
         {"weine/d.json", "Eintrag ID 14", "nennt die Farbe \"Rot\", aber \"Weiss\" ist gesetzt"}},
        {"addition naming rosé on a red wine",
         [](Source& s) { entryWithId(s, 14)["Zusatz"] = "ROSÉ"; },
         {"weine/d.json", "Eintrag ID 14", "nennt die Farbe \"Rose\", aber \"Rose\" ist nicht gesetzt"}},
        {"addition naming white wine on a red wine",
         [](Source& s) { entryWithId(s, 14)["Zusatz"] = "Weißwein-Cuvée"; },
         {"weine/d.json", "Eintrag ID 14", "nennt die Farbe \"Weiss\""}},
    };
    return cases;
}

// A refusal has to leave the disk alone, both where no catalogue exists yet and where a good one
// would be replaced. Each bad source is therefore built twice, and the folder is listed after both
// runs.
TEST_F(CatalogBuilder, RefusesEachFaultNamingFileAndEntryAndWritesNothing)
{
    const fs::path good = buildGood("gut.cdb");
    // The reference bytes are read once, before any case runs, and each case works on its own copy
    // of the good file. The reference therefore stays the same however a case ends.
    const std::string goodBytes = readBytes(good);
    for (const auto& bad : badSources()) {
        SCOPED_TRACE(bad.what);
        const fs::path folder = uniqueDirectory("bad-source");
        Source source = smallSource();
        bad.change(source);
        // The source goes beside the output folder and not into it, so the listings of "out" show
        // nothing but what the tool itself put there.
        writeSource(folder / "quelle", source);
        fs::create_directories(folder / "out");

        // Into a folder without a catalogue: nothing appears.
        const fs::path fresh = folder / "out" / "neu.cdb";
        // A faulty source gives exit code 1; a wrong command line gives 2, as the tests for usage
        // errors expect. Scripts that call the tool can tell the two apart.
        RunResult result = runCatalogTool({"build", (folder / "quelle").string(), fresh.string()});
        EXPECT_EQ(result.exitCode, 1);
        for (const auto& text : bad.mentioned) {
            // The texts are looked for one by one and in no fixed order, so the wording between
            // them may change without touching the cases. With EXPECT, one run reports each text
            // that is missing.
            EXPECT_NE(result.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n"
                                                                   << result.output;
        }
        EXPECT_TRUE(folderListing(folder / "out").empty());

        // Over a good catalogue: it stays as it was.
        const fs::path existing = folder / "out" / "vinalis2008.cdb";
        fs::copy_file(good, existing);
        result = runCatalogTool({"build", (folder / "quelle").string(), existing.string()});
        EXPECT_EQ(result.exitCode, 1);
        // Comparing bytes is stricter than opening the file and counting rows: it also notices a
        // catalogue that was opened for writing and touched, although its contents still read the
        // same.
        EXPECT_EQ(readBytes(existing), goodBytes);
        // The exact listing rules out a temporary file left beside the catalogue, which the byte
        // comparison above would not notice.
        EXPECT_EQ(folderListing(folder / "out"), std::vector<std::string>{"vinalis2008.cdb"});
        // HasFailure speaks for the whole test so far and not for this case alone. From the first
        // failing case onwards the folders are kept for inspection, including those of later cases
        // that passed.
        if (!HasFailure()) {
            fs::remove_all(folder);
        }
    }
}

// These faults are written as raw text, because a parsed JSON value cannot hold them: a syntax
// error does not survive parsing, and an object has just one value for each key. Some stop the
// parser, while a doubled key is legal syntax that the tool has to notice itself.
TEST_F(CatalogBuilder, RefusesBrokenJsonAndDoubledKeysWithTheirFile)
{
    struct Case {
        const char* file;
        // Held as std::string because the last case is put together at run time: 100000 opening
        // and as many closing brackets, a nesting that would exhaust the stack of a parser or
        // destructor that recurses without a limit. The byte 0xFF in the country case cannot occur
        // in valid UTF-8.
        std::string text;
        std::vector<std::string> mentioned;
    } cases[] = {
        {"weine/d.json",
         "[{\"ID\": 10, \"Stichwort\": \"Riesling\", \"Land\": \"D\",}]",
         {"weine/d.json", "kein gültiges JSON"}},
        {"weine/d.json",
         "[{\"ID\": 14, \"Stichwort\": \"A\", \"Land\": \"D\"},\n {\"ID\": 10, \"Stichwort\": \"Riesling\", \"Land\": "
         "\"D\", \"Rot\": 1, \"Rot\": 0}]",
         {"weine/d.json", "Eintrag ID 10", "\"Rot\" kommt doppelt vor"}},
        {"weine/d.json",
         "[{\"ID\": 10, \"Stichwort\": \"Riesling\", \"Land\": \"D\", \"Jahrgaenge\": {\"normal\": [2000], \"normal\": "
         "[2001]}}]",
         {"weine/d.json", "Eintrag ID 10", "\"normal\" kommt doppelt vor"}},
        {"laender/laender.json",
         "[{\"Land\": \"D\", \"Bezeichnung\": \"Deutsch\xff\"}]",
         {"laender/laender.json", "kein gültiges JSON"}},
        // A number beyond the range of a double: the library throws
        // out_of_range rather than parse_error.
        {"weine/d.json",
         "[{\"ID\": 10, \"Stichwort\": \"Riesling\", \"Land\": \"D\", \"x\": 5e0000000291084}]",
         {"weine/d.json", "kein gültiges JSON"}},
        // Deeper than any source needs.
        {"weine/d.json", std::string(100000, '[') + std::string(100000, ']'), {"weine/d.json"}},
    };
    for (const auto& c : cases) {
        // The trace is cut to 120 bytes, since the nested case alone is 200000 characters long.
        SCOPED_TRACE(c.text.substr(0, 120));
        // One file of the valid source is overwritten and the others stay as they are, so a
        // message that names this file has found the right one.
        testing_support::writeBytes(source_ / c.file, c.text);
        const fs::path out = dir_ / "kaputt.cdb";
        const RunResult result = runCatalogTool({"build", source_.string(), out.string()});
        EXPECT_EQ(result.exitCode, 1);
        for (const auto& text : c.mentioned) {
            EXPECT_NE(result.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n"
                                                                   << result.output;
        }
        EXPECT_FALSE(fs::exists(out));
        // The refusal itself is valid UTF-8, whatever bytes the file held.
        EXPECT_EQ(platform::toUtf8(platform::fromUtf8(result.output)), result.output);
        // The valid source is put back before the next case. Without this the broken country file
        // of the fourth case would still be there when the fifth breaks weine/d.json, and the tool
        // could report the wrong file.
        writeSource(source_, smallSource());
    }
}

// The first two calls are well formed but meet a missing folder and end with 1; the third uses a
// command that does not exist and ends with 2 and the usage text.
TEST_F(CatalogBuilder, RefusesMissingSourceAndTargetFolder)
{
    RunResult result = runCatalogTool({"build", (dir_ / "gibt-es-nicht").string(), (dir_ / "x.cdb").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("gibt-es-nicht"), std::string::npos) << result.output;
    // The tool is expected to refuse a target folder that does not exist rather than create it, so
    // a mistyped path does not leave a catalogue in a new place. The source is valid here, which
    // leaves the target as the cause.
    result = runCatalogTool({"build", source_.string(), (dir_ / "fehlt" / "x.cdb").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Zielordner"), std::string::npos) << result.output;
    result = runCatalogTool({"bauen", source_.string()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("Aufruf"), std::string::npos) << result.output;
}

TEST_F(CatalogBuilder, AnswersHelpAndVersionInGerman)
{
    RunResult result = runCatalogTool({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("Aufruf:"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("vinalis-catalog build QUELLORDNER KATALOG"), std::string::npos) << result.output;
    result = runCatalogTool({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests that the output begins with the program's name. The next check asks for a digit and
    // not for a certain number, so a new version needs no change here.
    EXPECT_EQ(result.output.rfind("vinalis-catalog ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find_first_of("0123456789"), std::string::npos) << result.output;
    // An option with stray arguments is a usage error.
    result = runCatalogTool({"--version", "x"});
    EXPECT_EQ(result.exitCode, 2);
}

// The result list is sorted by headword and shows the name: a name that
// sorts elsewhere is pointed out, and the catalogue is built all the same.
TEST_F(CatalogBuilder, PointsOutNamesThatSortApartFromTheirHeadword)
{
    // The unchanged source has to build without a hint. This shows that the hints expected further
    // down come from the entries added here and not from the small source.
    const RunResult clean = runCatalogTool({"build", source_.string(), (dir_ / "gut.cdb").string()});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.output.find("HINWEIS"), std::string::npos) << clean.output;

    Source source = smallSource();
    // Just IDs 20 and 23 should give a hint. ID 24 is the near miss: "Doctor" still sorts after
    // "Bacharacher Hahn" and before "Österreichischer Sekt", so the entry keeps the place its
    // headword gives it. ID 25 has no name and therefore no list line, so it is neither pointed
    // out nor named as a neighbour, although its headword stands directly before that of ID 23.
    source["weine/lagen.json"] = json::parse(R"([
      {"ID": 20, "Stichwort": "Assmannshäuser Höllenberg", "Name": "Höllenberg", "Zusatz": "Rheingau", "Land": "D",
       "Rot": 1},
      {"ID": 21, "Stichwort": "Bacharacher Hahn", "Zusatz": "Mittelrhein", "Land": "D", "Weiss": 1},
      {"ID": 22, "Stichwort": "Riesling-Hochgewächs", "Name": "riesling-hochgewächs", "Zusatz": "Mosel",
       "Land": "D", "Weiss": 1},
      {"ID": 23, "Stichwort": "Zeltinger Himmelreich", "Name": "Himmelreich", "Zusatz": "Mosel", "Land": "D",
       "Weiss": 1},
      {"ID": 24, "Stichwort": "Bernkasteler Doctor", "Name": "Doctor", "Zusatz": "Mosel", "Land": "D", "Weiss": 1},
      {"ID": 25, "Stichwort": "Tokajer Essencia", "Name": null, "Land": "D", "Weiss": 1},
      {"ID": 26, "Stichwort": "Riesling, Pfalz", "Name": "Riesling", "Zusatz": "Pfalz", "Land": "D", "Weiss": 1},
      {"ID": 27, "Stichwort": "Riesling, Nahe", "Name": "Riesling", "Zusatz": "Nahe", "Land": "D", "Weiss": 1}
    ])");
    writeSource(source_, source);
    const fs::path out = dir_ / "lagen.cdb";
    const RunResult result = runCatalogTool({"build", source_.string(), out.string()});
    // Hints do not change the exit code: it stays 0 and the file is written, so a script that
    // builds the catalogue is not stopped by them.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(out));
    // Höllenberg heads the list; Himmelreich ends it after the R's.
    EXPECT_NE(result.output.find("HINWEIS: Eintrag ID 20: der Name \"Höllenberg\" sortiert sich anders als das "
                                 "Stichwort \"Assmannshäuser Höllenberg\" und steht in der Trefferliste vor "
                                 "\"Bacharacher Hahn\""),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("HINWEIS: Eintrag ID 23: der Name \"Himmelreich\""), std::string::npos)
        << result.output;
    // Himmelreich's neighbour is the last of the R's, an entry told apart
    // from another of its name by its addition.
    EXPECT_NE(result.output.find("Himmelreich\" und steht in der Trefferliste nach \"Riesling\","), std::string::npos)
        << result.output;
    // Not the neighbours whose names are their headwords, nor a name that
    // sorts into its headword's place or differs only in case, nor an
    // entry without a list line, nor one whose whole list line is its
    // headword (two entries of one name told apart by their addition).
    for (const char* id : {"ID 21", "ID 22", "ID 24", "ID 25", "ID 26", "ID 27", "ID 10", "ID 12", "ID 14"}) {
        EXPECT_EQ(result.output.find(id), std::string::npos) << id << " in:\n" << result.output;
    }
}

// --- the built file ---------------------------------------------------------------------

TEST_F(CatalogBuilder, EntryRowsHaveThePositionsTheScreensRead)
{
    namespace e = schema::entry;
    // The screens read columns by number, so this test uses "select *" and the same position
    // constants. A column that is added, dropped or moved in the table shows up here as a wrong
    // value or a wrong count.
    const fs::path file = buildGood();
    platform::Connection connection;
    ASSERT_EQ(connection.open(pathText(file)), platform::DbResult::Ok);
    platform::Recordset recordset;
    ASSERT_EQ(recordset.open(&connection, u"select * from vinalis where ID = 10", platform::CursorType::Dynamic,
                             platform::LockType::Optimistic),
              platform::DbResult::Ok);
    ASSERT_FALSE(recordset.isEof());
    // The number of columns is checked first, and the test stops if it is wrong, since the
    // positions used below would then mean nothing.
    ASSERT_EQ(recordset.fieldCount(), e::kColumnCount);
    EXPECT_EQ(recordset.value(e::kId).integer, 10);
    EXPECT_EQ(recordset.value(e::kListName).text, u"Riesling Kabinett"); // Name defaults to the keyword
    EXPECT_EQ(recordset.value(e::kListSecondPart).text, u"Mosel");
    // Taken as a copy, because unscrambling changes the text in place. The stored form has to be
    // examined before that step, as the clear word is present afterwards.
    Text description = recordset.value(e::kDescription).text;
    EXPECT_EQ(description.find(u"Weißwein"), Text::npos) << "stored in clear";
    unscrambleText(description);
    EXPECT_EQ(description,
              u"Ein leichter, rassiger Weißwein mit feiner Säure. Er duftet nach grünem Apfel und Pfirsich.");
    const int flags[] = {0, 0, 1, 0, 1, 0, 0, 0}; // Rot Rose Weiss Braun Trocken Lieblich Suess Schaeumend
    for (int i = 0; i < 8; ++i) {
        // The eight flags lie in neighbouring columns starting at the one for red, in the order
        // given above. With i = 2 this reads white, which is set, and with i = 4 dry, which is set
        // too.
        EXPECT_EQ(recordset.value(e::kRed + i).integer, flags[i]) << "position " << e::kRed + i;
        // A flag that is not set is stored as the integer 0. Checking the kind as well keeps a
        // null from passing as 0 through the integer member.
        EXPECT_EQ(recordset.value(e::kRed + i).kind, platform::Value::Kind::Integer);
    }
    // A vintage list is a text with one code unit for each year, the code being the year less
    // 1900: 98, 100 and 105 stand for 1998, 2000 and 2005. The 104 in the next category is 2004.
    EXPECT_EQ(recordset.value(schema::kVintageCategories[12].position).text, (Text{98, 100, 105}));
    EXPECT_EQ(recordset.value(schema::kVintageCategories[13].position).text, (Text{104}));
    // A category without years is null and not an empty text. The loop covers the categories
    // before the two filled ones, and the line after it the one behind them.
    for (int k = 0; k < 12; ++k) {
        EXPECT_TRUE(recordset.value(schema::kVintageCategories[k].position).isNull()) << "category " << k;
    }
    EXPECT_TRUE(recordset.value(schema::kVintageCategories[14].position).isNull());
    EXPECT_EQ(recordset.value(e::kQuality1).integer, 2);
    EXPECT_EQ(recordset.value(e::kQuality2).integer, 6);
    EXPECT_EQ(recordset.value(e::kRemarkDrinkSoon).integer, 0);
    EXPECT_EQ(recordset.value(e::kRemarkNoVintage).integer, 0);
    // These columns carry no data, but they have to exist, because removing one would shift the
    // number of each column after it.
    for (const int unused : {e::kUnused3, e::kUnused29, e::kUnused31, e::kUnused34}) {
        EXPECT_TRUE(recordset.value(unused).isNull()) << "position " << unused;
    }
    EXPECT_EQ(recordset.value(e::kKeyword).text, u"Riesling Kabinett");
    // Searches compare a lower-cased term with this copy, while the keyword itself keeps its
    // capitals for display and sorting.
    EXPECT_EQ(recordset.value(e::kKeywordLower).text, u"riesling kabinett");
    EXPECT_EQ(recordset.value(e::kRegion).text, u"Mosel");
    EXPECT_EQ(recordset.value(e::kCountry).text, u"D");

    // A null name, a missing second part and a null description stay null.
    ASSERT_EQ(recordset.open(&connection, u"select * from vinalis where ID = 11", platform::CursorType::Dynamic,
                             platform::LockType::Optimistic),
              platform::DbResult::Ok);
    EXPECT_TRUE(recordset.value(e::kListName).isNull());
    EXPECT_TRUE(recordset.value(e::kListSecondPart).isNull());
    EXPECT_TRUE(recordset.value(e::kDescription).isNull());
    // The lower-case search copy follows the description: where there is no text, the copy is null
    // as well, so a full-text search cannot match this entry.
    EXPECT_TRUE(recordset.value(e::kTextLower).isNull());

    // The remarks and the edges of the year range: 1901 is code 1, 2154 code 254.
    ASSERT_EQ(recordset.open(&connection, u"select * from vinalis where ID = 12", platform::CursorType::Dynamic,
                             platform::LockType::Optimistic),
              platform::DbResult::Ok);
    EXPECT_EQ(recordset.value(e::kRemarkDrinkSoon).integer, 1);
    EXPECT_EQ(recordset.value(e::kRemarkNoVintage).integer, 1);
    EXPECT_EQ(recordset.value(schema::kVintageCategories[9].position).text, (Text{1, 254}));
}

TEST_F(CatalogBuilder, GrapeTextsAreScrambledAndBookmarksReadByPosition)
{
    const fs::path file = buildGood();
    platform::Connection connection;
    ASSERT_EQ(connection.open(pathText(file)), platform::DbResult::Ok);
    // The pattern uses "*" as its wildcard, which the data-access layer has to translate; in plain
    // SQLite the star would be an ordinary character and no row would match.
    std::vector<Text> texts = firstColumn(connection, u"SELECT [Text] from Rebsorten WHERE [Rebsorte] LIKE 'Ries*' ");
    ASSERT_EQ(texts.size(), 1u);
    // As with the descriptions, the stored form is tested before it is unscrambled. The test for
    // exactly one row above makes the access to the first element valid.
    EXPECT_EQ(texts[0].find(u"Deutschlands"), Text::npos) << "stored in clear";
    unscrambleText(texts[0]);
    EXPECT_EQ(texts[0], u"Die edelste weiße Sorte Deutschlands; des Winzers 'Liebling' an Mosel und Rhein.");
    EXPECT_EQ(firstColumn(connection, u"SELECT Rebsorte from Rebsorten WHERE Farbe = 1 ORDER BY ID_Rebsorte"),
              std::vector<Text>{u"Spätburgunder"});

    platform::Recordset recordset;
    ASSERT_EQ(recordset.open(&connection, u"SELECT * from Lesezeichen", platform::CursorType::Static,
                             platform::LockType::ReadOnly),
              platform::DbResult::Ok);
    EXPECT_EQ(recordset.recordCount(), 2);
    // Opening the recordset places it on the first row, so the values are read without a move. The
    // statement names no order, and the expectation is that the bookmark written first in the
    // source comes first.
    EXPECT_EQ(recordset.value(schema::bookmark::kEntryId).kind, platform::Value::Kind::Integer);
    EXPECT_EQ(recordset.value(schema::bookmark::kEntryId).integer, 10);
    EXPECT_EQ(recordset.value(schema::bookmark::kDescription).text, u"Für Ostern");
    // The apostrophe and the line break as carriage return and line feed have to arrive unchanged;
    // neither may be doubled, dropped or shortened on the way from the JSON to the column.
    EXPECT_EQ(recordset.value(schema::bookmark::kNote).text, u"O'Neil's Tipp\r\nzweite Zeile");

    // The program's insert leaves the first column to the database and gives
    // the entry's ID as a quoted literal, which must arrive as an integer.
    ASSERT_EQ(recordset.open(&connection,
                             u"INSERT INTO Lesezeichen (id_vinalis, Beschreibung, Notiz) VALUES ('12', 'Sekt', '')",
                             platform::CursorType::Dynamic, platform::LockType::Optimistic),
              platform::DbResult::Ok);
    ASSERT_EQ(recordset.open(&connection, u"select * from Lesezeichen where id_vinalis = 12",
                             platform::CursorType::Dynamic, platform::LockType::Optimistic),
              platform::DbResult::Ok);
    ASSERT_FALSE(recordset.isEof());
    // The source brought two bookmarks, with the keys 1 and 2, and the insert named no key, so the
    // database gives out 3.
    EXPECT_EQ(recordset.value(schema::bookmark::kKey).integer, 3);
    // The statement passed '12' in quotes. SQLite converts such a text when it is stored in a
    // column of integer type; without that type the value would stay text, and code that reads the
    // integer member would get a wrong ID.
    EXPECT_EQ(recordset.value(schema::bookmark::kEntryId).kind, platform::Value::Kind::Integer);
}

TEST_F(CatalogBuilder, SearchTermsFindLowerCaseAndScrambledCopies)
{
    const fs::path file = buildGood();
    platform::Connection connection;
    ASSERT_EQ(connection.open(pathText(file)), platform::DbResult::Ok);

    // The keyword search: the typed term lower-cased, as the search does it.
    auto keywordSearch = [&](const Text& typed) {
        Text term = platform::lowerCase(typed);
        // Quotes are doubled so that an apostrophe in the typed term does not end the SQL literal
        // early.
        doubleQuotes(term);
        return firstColumn(connection,
                           u"SELECT ID FROM vinalis WHERE (Stichwort_Klein LIKE '*" + term + u"*') ORDER by STICHWORT");
    };
    EXPECT_EQ(keywordSearch(u"RIESLING"), std::vector<Text>{u"10"});
    // The search term is in capitals with an umlaut, so lower-casing has to cover more than the
    // ASCII letters for the term to match the stored copy.
    EXPECT_EQ(keywordSearch(u"ÖSTERREICH"), std::vector<Text>{u"12"});
    EXPECT_EQ(keywordSearch(u"Grüner"), std::vector<Text>{u"11"});
    // No keyword contains this name, so the result is empty. The check is more than that, however:
    // had the apostrophe broken the statement, the helper would have recorded a failure.
    EXPECT_TRUE(keywordSearch(u"O'Neil").empty());

    // The full-text search: lower-cased, scrambled, quotes doubled after.
    auto fullText = [&](const Text& typed) {
        Text term = platform::lowerCase(typed);
        // The term is scrambled exactly as the stored copy was, and the pattern is then looked for
        // inside the scrambled text. This works as long as a stretch of text scrambles to the same
        // characters wherever it stands; a method that depends on the position would make these
        // searches find nothing.
        scrambleText(term);
        // Doubling has to come last, because scrambling can turn a letter into a quote. Done
        // earlier, it would double quotes of the clear term, scramble both, and leave any new one
        // free to end the literal.
        doubleQuotes(term);
        return firstColumn(connection, u"SELECT ID FROM vinalis WHERE ([Text_Klein] like '*" + term + u"*')");
    };
    EXPECT_EQ(fullText(u"PFIRSICH"), std::vector<Text>{u"10"});
    // A term of two words is matched as one stretch, space included; the words are not looked for
    // separately.
    EXPECT_EQ(fullText(u"Weißwein mit"), std::vector<Text>{u"10"});
    EXPECT_EQ(fullText(u"kirschfrucht"), std::vector<Text>{u"14"});
    EXPECT_TRUE(fullText(u"Kirschfrucht und").empty());
    EXPECT_TRUE(fullText(u"Erdbeere").empty()); // only in a grape text
}

TEST_F(CatalogBuilder, CountriesSortInGermanDictionaryOrderThroughTheProgram)
{
    // Needs the data-access layer's replacement of NOCASE by German order:
    // with the engine's own NOCASE "Österreich" would follow "Portugal".
    const fs::path file = buildGood();
    platform::Connection connection;
    ASSERT_EQ(connection.open(pathText(file)), platform::DbResult::Ok);
    EXPECT_EQ(firstColumn(connection, u"SELECT Bezeichnung from Land ORDER by Bezeichnung"),
              (std::vector<Text>{u"Deutschland", u"Neuseeland", u"Österreich", u"Portugal"}));
    EXPECT_EQ(firstColumn(connection, u"SELECT Land FROM Land WHERE Bezeichnung = 'Österreich'"),
              std::vector<Text>{u"A"});
    // The statements spell the column and table names in varying case, as SQLite treats names
    // without regard to case. The country condition leaves out Wachau and the two regions of New
    // Zealand.
    EXPECT_EQ(firstColumn(connection, u"select Regio_Lang from Region where Land = 'D' order by Regio_Lang"),
              (std::vector<Text>{u"Mosel", u"Pfalz"}));
    // Sorted by ID the regions come in the order of the source, Marlborough before Hawke's Bay.
    // The alphabetical query below turns these two round, which shows that the sorting really
    // takes place.
    EXPECT_EQ(firstColumn(connection, u"SELECT Region.REGIO_LANG FROM Region ORDER BY Region.ID_REGION"),
              (std::vector<Text>{u"Mosel", u"Pfalz", u"Wachau", u"Marlborough", u"Hawke's Bay"}));
    // A name with a single quote is kept as it stands; a statement that
    // doubles the quote finds it.
    EXPECT_EQ(firstColumn(connection, u"select Regio_Lang from Region where Land = 'NZ' order by Regio_Lang"),
              (std::vector<Text>{u"Hawke's Bay", u"Marlborough"}));
    // The doubled quote stands for a single one within the SQL literal, so the pattern looks for
    // Hawke's and finds the region with ID 5.
    EXPECT_EQ(firstColumn(connection, u"SELECT ID_REGION FROM Region WHERE (Regio_Lang LIKE '*Hawke''s*')"),
              std::vector<Text>{u"5"});
}

TEST_F(CatalogBuilder, PlainSqliteShellReadsTheFile)
{
    const std::string shell = VINALIS_SQLITE3_SHELL;
    ASSERT_FALSE(shell.empty()) << "the sqlite3 shell is not installed (Debian package sqlite3)";
    const fs::path file = buildGood();
    // The shell knows none of the functions or sort orders that the program might register on its
    // own connection. If the file's tables named one of them, this sorted query would fail here
    // although it works in the program.
    RunResult result = runProgram(shell, {file.string(), "SELECT * FROM Land ORDER BY Bezeichnung"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The three names in ASCII have a fixed order, so they are compared as one block. Österreich
    // is checked on its own, since the shell's plain order does not place it where the German one
    // does.
    EXPECT_NE(result.output.find("D|Deutschland\nNZ|Neuseeland\nP|Portugal\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("A|Österreich"), std::string::npos) << result.output;
    result =
        runProgram(shell, {file.string(), "SELECT ID, STICHWORT FROM vinalis WHERE Land = 'D' ORDER BY STICHWORT"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The whole output is compared, so an extra line such as a warning fails the test as well. P
    // comes before R in both orders, which makes the expectation independent of the sorting used.
    EXPECT_EQ(result.output, "14|Pfälzer Dornfelder\n10|Riesling Kabinett\n");
    result = runProgram(shell, {file.string(), "SELECT * FROM vinalis WHERE Land = 'D'"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Riesling Kabinett"), std::string::npos) << result.output;
}

// An index that the plain sqlite3 shell makes on a column with the engine's
// own NOCASE stays sound through the program's saves: the program never
// gives NOCASE another order, so the index is kept in the order it was built
// in, the shell's integrity check passes, and look-ups through the index find
// the rows, in the shell and in the program alike.
TEST_F(CatalogBuilder, IndexOnANocaseColumnStaysSoundThroughTheProgramsSaves)
{
    const std::string shell = VINALIS_SQLITE3_SHELL;
    ASSERT_FALSE(shell.empty()) << "the sqlite3 shell is not installed (Debian package sqlite3)";
    const fs::path file = buildGood();
    // The index is created by the shell, so its entries are first put in order by SQLite's
    // built-in NOCASE. The program then has to maintain it by the same rule.
    RunResult result = runProgram(shell, {file.string(), "CREATE INDEX Lesezeichen_Beschreibung ON Lesezeichen "
                                                         "(Beschreibung COLLATE NOCASE)"});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // This has to be set before the catalogue is opened, because openCatalog is given no path. The
    // good catalogue was built in this folder under the default name, and the closing slash lets a
    // file name be appended directly.
    platform::state().programDirectory = pathText(dir_) + u"/";
    // The catalogue connection is given just a raw pointer to this buffer. The vector is declared
    // first and is therefore destroyed last, and it must not be resized while the connection uses
    // it.
    std::vector<platform::Char> buffer(kQueryBufferChars, 0);
    CatalogConnection catalog;
    catalog.queryBuffer = buffer.data();
    ASSERT_TRUE(openCatalog(catalog));
    // Ten saves whose descriptions sort apart in German order and in NOCASE.
    const Text descriptions[] = {u"Öl",      u"Zander", u"äpfel", u"Apfel", u"öl",
                                 u"Übermut", u"ÖL",     u"Oel",   u"Ähre",  u"zwei"};
    // The ten saves get the entries 100 to 109 in the order of the list, so "Öl" belongs to 100
    // and "ÖL", the seventh, to 106. The notes carry the same number, which is how the look-ups
    // below identify the rows.
    int id = 100;
    for (const Text& description : descriptions) {
        SCOPED_TRACE(platform::toUtf8(description));
        const Text entry = platform::fromUtf8(std::to_string(id++));
        EXPECT_TRUE(writeBookmark(catalog, entry, description, u"Notiz " + entry));
    }
    // Saved again: the old row leaves the index, the new one enters it.
    EXPECT_TRUE(writeBookmark(catalog, u"100", u"Öl", u"Notiz 100"));
    closeCatalog(catalog);

    result = runProgram(shell, {file.string(), "PRAGMA integrity_check"});
    // The integrity check compares the index with the table and verifies the order of its entries.
    // One that had been sorted in by another rule would be reported here, and the output would no
    // longer be the single line "ok".
    EXPECT_EQ(result.output, "ok\n");
    // NOCASE folds ASCII letters only: "ÖL" is "Öl", "öl" is not.
    result = runProgram(shell, {file.string(), "SELECT Notiz FROM Lesezeichen INDEXED BY Lesezeichen_Beschreibung "
                                               "WHERE Beschreibung = 'Öl' COLLATE NOCASE ORDER BY Notiz"});
    // INDEXED BY makes SQLite refuse the query if the index cannot be used, so the two rows are
    // proven to come from the index and not from a scan of the table.
    EXPECT_EQ(result.output, "Notiz 100\nNotiz 106\n");
    platform::Connection connection;
    ASSERT_EQ(connection.open(pathText(file)), platform::DbResult::Ok);
    // The same query is run through the program's own layer. Had NOCASE been given another meaning
    // there, the search in the index could miss a row or also find entry 104, "öl".
    EXPECT_EQ(firstColumn(connection, u"SELECT Notiz FROM Lesezeichen INDEXED BY Lesezeichen_Beschreibung "
                                      u"WHERE Beschreibung = 'Öl' COLLATE NOCASE ORDER BY Notiz"),
              (std::vector<Text>{u"Notiz 100", u"Notiz 106"}));
}

// --- export and round trip ---------------------------------------------------------------

TEST_F(CatalogBuilder, BuildExportBuildGivesTheSameCatalogue)
{
    const fs::path first = buildGood("erster.cdb");
    const fs::path exported = dir_ / "export";
    RunResult result = runCatalogTool({"export", first.string(), exported.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The export names its files by country code in capitals, whereas the source used d.json and
    // a.json. The second build therefore also shows that file names do not affect the result.
    EXPECT_TRUE(fs::exists(exported / "weine" / "D.json"));
    EXPECT_TRUE(fs::exists(exported / "weine" / "A.json"));
    EXPECT_TRUE(fs::exists(exported / "lesezeichen" / "lesezeichen.json"));
    const fs::path second = dir_ / "zweiter.cdb";
    result = runCatalogTool({"build", exported.string(), second.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The rows are compared before the bytes, because a difference there names the row, while
    // unequal bytes say only that something differs. Equal bytes in turn require that rows are
    // written in the same order and that nothing depending on the time or the path gets into the
    // file.
    EXPECT_EQ(dumpTables(first), dumpTables(second));
    EXPECT_EQ(readBytes(first), readBytes(second)) << "rows equal, bytes differ";

    // Exporting into a folder that holds files is refused, so no stale file
    // of an earlier export can slip into the next build.
    result = runCatalogTool({"export", first.string(), exported.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("nicht leer"), std::string::npos) << result.output;
}

TEST_F(CatalogBuilder, BookmarksThatTheProgramWroteSurviveTheRoundTrip)
{
    const fs::path file = buildGood();
    {
        // The inner block ends the program's connection before the export tool, which is a
        // separate process, opens the same file.
        platform::Connection connection;
        ASSERT_EQ(connection.open(pathText(file)), platform::DbResult::Ok);
        platform::Recordset recordset;
        // One of the two bookmarks is deleted and one is added, so there are two again afterwards.
        // The quotes are doubled and the line break is put inside the literal, as a note typed
        // into the program might contain them.
        for (const Text& statement : {Text(u"DELETE FROM Lesezeichen WHERE id_vinalis = 11"),
                                      Text(u"INSERT INTO Lesezeichen (id_vinalis, Beschreibung, Notiz) VALUES "
                                           u"('14', 'Zum Grillen', '\uFEFFMit ''Freunden''\r\nim Juli')")}) {
            ASSERT_EQ(
                recordset.open(&connection, statement, platform::CursorType::Dynamic, platform::LockType::Optimistic),
                platform::DbResult::Ok);
        }
    }
    const fs::path exported = dir_ / "export";
    RunResult result = runCatalogTool({"export", file.string(), exported.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const fs::path rebuilt = dir_ / "neu.cdb";
    result = runCatalogTool({"build", exported.string(), rebuilt.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Here the rows are compared and not the bytes. A file that was changed in place carries
    // traces of it, such as SQLite's change counter, which a freshly built one lacks.
    EXPECT_EQ(dumpTables(file), dumpTables(rebuilt));
    const json bookmarks = json::parse(readBytes(exported / "lesezeichen" / "lesezeichen.json"));
    ASSERT_EQ(bookmarks.size(), 2u);
    // The bookmarks are exported in a fixed order, so the new one stands second, behind that of
    // entry 10. In the JSON the note has single quotes again, as the doubling belonged to the SQL
    // literal.
    EXPECT_EQ(bookmarks[1]["id_vinalis"], 14);
    // A first U+FEFF (a pasted zero-width no-break space) is kept all the way.
    EXPECT_EQ(bookmarks[1]["Notiz"], "\xEF\xBB\xBFMit 'Freunden'\r\nim Juli");
}

// --- the generator ----------------------------------------------------------------------

TEST_F(CatalogBuilder, GeneratorIsDeterministicAndItsOutputIsAValidSource)
{
    const fs::path a = dir_ / "a.cdb";
    const fs::path b = dir_ / "b.cdb";
    const fs::path c = dir_ / "c.cdb";
    ASSERT_EQ(runCatalogTool({"generate", "--entries", "600", "--seed", "7", a.string()}).exitCode, 0);
    // The options are given in the other order than for the first file, so equal bytes also show
    // that their order has no influence. The third file differs in the seed alone and must come
    // out different, which proves that the seed is used.
    ASSERT_EQ(runCatalogTool({"generate", "--seed", "7", "--entries", "600", b.string()}).exitCode, 0);
    ASSERT_EQ(runCatalogTool({"generate", "--entries", "600", "--seed", "8", c.string()}).exitCode, 0);
    EXPECT_EQ(readBytes(a), readBytes(b));
    EXPECT_NE(readBytes(a), readBytes(c));

    testing_support::RawDb db(a);
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM vinalis"), 600);
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM Land"), 20);
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM Region"), 100);
    EXPECT_GE(db.queryInt("SELECT count(*) FROM Rebsorten"), 40);
    // Counts the entries whose country code has no row in the country table; the generator must
    // not produce any.
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM vinalis WHERE Land NOT IN (SELECT Land FROM Land)"), 0);
    // min and max pass over nulls, so both limits hold for the descriptions that exist. That some
    // entries have none is checked separately two lines below.
    EXPECT_GE(db.queryInt("SELECT min(length(Beschreibung)) FROM vinalis"), 200);
    EXPECT_LE(db.queryInt("SELECT max(length(Beschreibung)) FROM vinalis"), 800);
    EXPECT_GT(db.queryInt("SELECT count(*) FROM vinalis WHERE Beschreibung IS NULL"), 0);
    // Spreads: every colour, entries without colour and with two, every
    // quality code, ranges, and the German vintage categories.
    for (const char* condition : {"Rot > 0", "Rose > 0", "Weiss > 0", "Braun > 0", "Rot + Rose + Weiss + Braun = 0",
                                  "Rot + Rose + Weiss + Braun = 2", "Trocken > 0", "Lieblich > 0", "Suess > 0",
                                  "Schaeumend > 0", "Qualitaet1 <> Qualitaet2", "Jg_Normal IS NOT NULL",
                                  "Jg_Empfohlen IS NOT NULL", "Baldiger_Verbrauch > 0", "Name IS NULL"}) {
        // Each string is a complete condition on its own, and at least one of the 600 entries has
        // to meet it. The test asks for presence and not for shares, so the generator's
        // proportions can be changed as long as no kind disappears.
        EXPECT_GT(db.queryInt(std::string("SELECT count(*) FROM vinalis WHERE ") + condition), 0) << condition;
    }
    for (int q = 0; q <= 8; ++q) {
        // Each of the nine codes from 0 to 8, the full range that the builder accepts, has to
        // occur as a lower quality code.
        EXPECT_GT(db.queryInt("SELECT count(*) FROM vinalis WHERE Qualitaet1 = " + std::to_string(q)), 0) << q;
    }

    // Its catalogue passes every check of the source and builds again to the same file.
    const fs::path exported = dir_ / "export";
    RunResult result = runCatalogTool({"export", a.string(), exported.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const fs::path rebuilt = dir_ / "rebuilt.cdb";
    result = runCatalogTool({"build", exported.string(), rebuilt.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Equal bytes mean that the generator writes the same rows in the same order and form as the
    // builder does from the exported source. The queries above must not have changed the file
    // either, as it is read again here.
    EXPECT_EQ(readBytes(a), readBytes(rebuilt));
}

} // namespace
