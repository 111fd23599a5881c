// tests/support/catalog_fixture.cpp: small catalogues and program
// directories for the tests, written with the plain SQLite C API.
#include "support/catalog_fixture.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

namespace fixture {

namespace fs = std::filesystem;

fs::path freshDirectory(const std::string& name)
{
    const char* base = std::getenv("VINALIS_TEST_TMP");
    fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) / name;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir;
}

bool runSql(const fs::path& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

bool writeTinyCatalog(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    return runSql(path, R"sql(
PRAGMA encoding = "UTF-16le";
CREATE TABLE Land (ID_LAND INTEGER PRIMARY KEY, Bezeichnung TEXT, Kennung TEXT);
CREATE TABLE Region (ID_REGION INTEGER PRIMARY KEY, Kennung TEXT, Regio_Lang TEXT);
CREATE TABLE Rebsorten (ID INTEGER PRIMARY KEY, Rebsorte TEXT, Farbe TEXT, Beschreibung TEXT);
CREATE TABLE Lesezeichen (id_vinalis INTEGER, Beschreibung TEXT, Notiz TEXT);
CREATE TABLE vinalis (ID INTEGER PRIMARY KEY, Name TEXT, STICHWORT TEXT, Stichwort_Klein TEXT);
INSERT INTO Land VALUES (1, 'Deutschland', 'D'), (2, 'Österreich', 'A');
INSERT INTO Region VALUES (1, 'D', 'Mosel'), (2, 'A', 'Wachau');
INSERT INTO vinalis VALUES (1, 'Riesling', 'Riesling', 'riesling'), (2, 'Grüner Veltliner', 'Grüner Veltliner', 'grüner veltliner');
)sql");
}

fs::path makeProgramDirectory(const std::string& name, Catalog catalog)
{
    fs::path dir = freshDirectory(name);
    fs::create_directories(dir / "ratgeber");
    std::ofstream(dir / "ratgeber" / "menu.htm") << "<html><body>Ratgeber</body></html>\n";
    if (catalog == Catalog::Tiny)
        writeTinyCatalog(dir / "vinalis2008.cdb");
    return dir;
}

} // namespace fixture
