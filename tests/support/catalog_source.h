// tests/support/catalog_source.h: catalogue sources written by the tests
// (one JSON array of rows per file, as the editors keep them), a small one
// that builds, and a folder for each test that holds one.
#pragma once

#include "support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A source folder as file name (relative, e.g. "weine/d.json") -> its array
// of rows; ordered_json keeps the keys in the order the test wrote them.
using SourceJson = nlohmann::ordered_json;
using Source = std::map<std::string, SourceJson>;

// Writes every file of source below folder, making its folders.
inline void writeSource(const std::filesystem::path& folder, const Source& source)
{
    for (const auto& [name, rows] : source) {
        std::filesystem::create_directories((folder / name).parent_path());
        writeBytes(folder / name, rows.dump(2));
    }
}

// The row of the entry with this ID in any file below weine/; a test that
// names an entry the source does not have is a mistake of the test, so it
// throws.
inline SourceJson& entryWithId(Source& source, int id)
{
    for (auto& [name, rows] : source) {
        if (name.rfind("weine/", 0) == 0) {
            for (auto& row : rows) {
                if (row.contains("ID") && row["ID"] == id) {
                    return row;
                }
            }
        }
    }
    throw std::runtime_error("no entry " + std::to_string(id));
}

// A small source that builds: four countries, five regions, four entries
// over two files (every colour and flag, vintages and qualities, one entry
// without a name), two grape varieties and two bookmarks, with quotes and a
// line break in its texts. The tests change a copy of it to make each fault.
inline Source smallSource()
{
    Source source;
    source["laender/laender.json"] = SourceJson::parse(R"([
      {"Land": "D", "Bezeichnung": "Deutschland"},
      {"Land": "P", "Bezeichnung": "Portugal"},
      {"Land": "A", "Bezeichnung": "Österreich"},
      {"Land": "NZ", "Bezeichnung": "Neuseeland"}
    ])");
    source["regionen/regionen.json"] = SourceJson::parse(R"([
      {"ID_REGION": 1, "Land": "D", "Regio_Lang": "Mosel"},
      {"ID_REGION": 2, "Land": "D", "Regio_Lang": "Pfalz"},
      {"ID_REGION": 3, "Land": "A", "Regio_Lang": "Wachau"},
      {"ID_REGION": 4, "Land": "NZ", "Regio_Lang": "Marlborough"},
      {"ID_REGION": 5, "Land": "NZ", "Regio_Lang": "Hawke's Bay"}
    ])");
    source["weine/d.json"] = SourceJson::parse(R"([
      {"ID": 10, "Stichwort": "Riesling Kabinett", "Zusatz": "Mosel", "Land": "D", "Region": "Mosel",
       "Weiss": 1, "Trocken": 1, "Qualitaet1": 2, "Qualitaet2": 6,
       "Jahrgaenge": {"normal": [1998, 2000, 2005], "klassisch": [2004]},
       "Beschreibung": "Ein leichter, rassiger Weißwein mit feiner Säure. Er duftet nach grünem Apfel und Pfirsich."},
      {"ID": 14, "Stichwort": "Pfälzer Dornfelder", "Zusatz": "Pfalz", "Land": "D", "Region": "Pfalz", "Rot": 1,
       "Lieblich": 1, "Qualitaet1": 1, "Qualitaet2": 1, "Beschreibung": "Tiefdunkel, samtig und voller Kirschfrucht."}
    ])");
    source["weine/a.json"] = SourceJson::parse(R"([
      {"ID": 11, "Stichwort": "Grüner Veltliner", "Name": null, "Land": "A", "Region": "Wachau",
       "Weiss": 1, "Beschreibung": null},
      {"ID": 12, "Stichwort": "Österreichischer Sekt", "Zusatz": "Schaumwein", "Land": "A", "Schaeumend": 1, "Suess": 1, "Rose": 1,
       "Braun": 1, "BaldigerVerbrauch": 1, "OhneJahresangabe": 1, "Qualitaet1": 8, "Qualitaet2": 8,
       "Jahrgaenge": {"empfohlen_besonders_vorlaeufig": [1901, 2154]}}
    ])");
    source["rebsorten/rebsorten.json"] = SourceJson::parse(R"([
      {"ID_Rebsorte": 2, "Rebsorte": "Riesling", "Farbe": 2,
       "Text": "Die edelste weiße Sorte Deutschlands; des Winzers 'Liebling' an Mosel und Rhein."},
      {"ID_Rebsorte": 1, "Rebsorte": "Spätburgunder", "Farbe": 1, "Text": "Samtig, mit Kirsche und Erdbeere."}
    ])");
    source["lesezeichen/lesezeichen.json"] = SourceJson::parse(R"([
      {"Nr": 1, "id_vinalis": 10, "Beschreibung": "Für Ostern", "Notiz": "O'Neil's Tipp\r\nzweite Zeile"},
      {"Nr": 2, "id_vinalis": 11, "Beschreibung": null, "Notiz": null}
    ])");
    return source;
}

// A test with a folder of its own (dir_) that holds a source as dir_/quelle
// (source_). The folder stays for a look when the test failed.
class SourceFolderTest : public ::testing::Test {
protected:
    // Makes the folder, named after prefix, and writes source into it.
    void makeSourceFolder(const std::string& prefix, const Source& source)
    {
        dir_ = uniqueDirectory(prefix);
        source_ = dir_ / "quelle";
        writeSource(source_, source);
    }

    void TearDown() override
    {
        if (!HasFailure()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    std::filesystem::path dir_;
    std::filesystem::path source_;
};

} // namespace testing_support
