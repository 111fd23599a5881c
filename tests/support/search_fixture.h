// tests/support/search_fixture.h: the search form opened for a test, over a
// catalogue built from tests/catalogs/search (optionally changed by SQL), on
// a host without a window that runs the test's checks in the form's modal
// loop.
#pragma once

#include "app/modules.h"
#include "platform/host.h"
#include "platform/input.h"
#include "support/catalog_fixture.h"
#include "support/stub_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <unistd.h>

namespace testing_support {

// The program directory with the catalogue built from tests/catalogs/search,
// then changed by the statements in sql (UTF-8, the plain SQLite API). The
// name is made unique per process, since CTest runs every case of a suite
// in a process of its own, several at a time.
inline std::filesystem::path searchProgramDirectory(const std::string& name, const std::string& sql = {})
{
    const std::filesystem::path dir = makeProgramDirectory(name + "-" + std::to_string(::getpid()), "search");
    if (!sql.empty() && !runSql(dir / "vinalis2008.cdb", sql))
        throw std::runtime_error("the catalogue of " + name + " could not be changed");
    return dir;
}

// Installs a host, allocates the query buffer and opens the catalogue of
// the program directory for one test; undoes all of it afterwards.
class OpenCatalog {
public:
    OpenCatalog(platform::Host& host, const std::filesystem::path& programDirectory)
        : scope_(&host, platform::fromUtf8(programDirectory.string()))
    {
        catalogConnection->queryBuffer = new platform::Char[kQueryBufferChars]();
        opened = openCatalog(*catalogConnection);
    }
    ~OpenCatalog()
    {
        closeCatalog(*catalogConnection);
        delete[] catalogConnection->queryBuffer;
        catalogConnection->queryBuffer = nullptr;
    }
    bool opened = false;

private:
    HostScope scope_;
};

// Opens the search form (template 126) and runs checks in its modal loop;
// the form closes afterwards.
inline void withSearchForm(StubHost& host, const std::function<void(platform::Dialog* form)>& checks)
{
    host.inLoop = checks;
    platform::dialogBox(126, nullptr, searchFormDialogProc, 0);
}

// The statement that the query buffer holds.
inline platform::Text queryBufferText()
{
    return catalogConnection->queryBuffer ? platform::Text(catalogConnection->queryBuffer) : platform::Text();
}

} // namespace testing_support
