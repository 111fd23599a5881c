// tests/support/catalog_fixture.cpp: small catalogues and program
// directories for the tests, written with the plain SQLite C API.
#include "support/catalog_fixture.h"

#include "data/catalog_connection.h"
#include "platform/host.h"

#include <sqlite3.h>

#include <sys/wait.h>

#include <cstdio>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testing_support {

// Runs SQL and external programs for the tests, lays out program folders, and resets the catalogue
// state shared within the process. runCatalogTool goes through runProgram, which captures output
// and exit code; makeProgramDirectory goes through buildCatalog, which keeps only success or
// failure. closeProgramCatalog works on the global connection and platform state, so it runs after
// a test's last use of them.
bool runSql(const fs::path& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it must still be closed.
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and reopens them: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args)
{
    std::string command = shellQuote(program);
    for (const auto& arg : args) {
        command += " " + shellQuote(arg);
    }
    // Appended unquoted, so that the shell reads it as a redirection and not as an argument.
    command += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        result.output.append(chunk, n);
    }
    const int status = ::pclose(pipe);
    // A program the shell cannot find still counts as a normal exit, with code 127.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult runCatalogTool(const std::vector<std::string>& args)
{
    return runProgram(VINALIS_CATALOG_TOOL, args);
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
    // The buffer can be a member of the test fixture, as in ProgramCatalogTest, so a pointer kept
    // here would dangle once that fixture is destroyed.
    catalogConnection->queryBuffer = nullptr;
    platform::installHost(nullptr, u"/tmp/");
    platform::state().panelShown = false;
    platform::state().buttonShown = false;
}

} // namespace testing_support
