// tests/support/catalog_fixture.cpp: small catalogues and program
// directories for the tests, written with the plain SQLite C API.
#include "support/catalog_fixture.h"

#include "data/catalog_connection.h"
#include "platform/host.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testing_support {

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

bool buildCatalog(const std::string& sourceName, const fs::path& out)
{
    const fs::path source = fs::path(VINALIS_TEST_CATALOGS) / sourceName;
    const std::string command =
        std::string("\"") + VINALIS_CATALOG_TOOL + "\" build \"" + source.string() + "\" \"" + out.string() + "\" 2>&1";
    return std::system(command.c_str()) == 0;
}

fs::path makeProgramDirectory(const std::string& name, const std::string& catalogName)
{
    fs::path dir = freshDirectory(name);
    fs::create_directories(dir / "ratgeber");
    std::ofstream(dir / "ratgeber" / "menu.htm") << "<html><body>Ratgeber</body></html>\n";
    if (!catalogName.empty() && !buildCatalog(catalogName, dir / "vinalis2008.cdb"))
        throw std::runtime_error("cannot build the test catalogue " + catalogName);
    return dir;
}

void closeProgramCatalog()
{
    closeCatalog(*catalogConnection);
    catalogConnection->queryBuffer = nullptr;
    platform::installHost(nullptr, u"/tmp/");
    platform::state().panelShown = false;
    platform::state().buttonShown = false;
}

} // namespace testing_support
