// tests/support/program_catalog.h: the program's own catalogue for a test
// that drives the screens in this process with a host of its own: a fresh
// program directory named after the running test, the catalogue built into
// it from tests/catalogs/, the host installed on it, the query buffer given
// to the connection and the catalogue opened in one user action.
#pragma once

#include "app/modules.h"
#include "data/catalog_connection.h"
#include "platform/database/database.h"
#include "platform/host.h"
#include "platform/types.h"
#include "support/catalog_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace testing_support {

// The fixture's TearDown closes the catalogue and takes back the host, so
// that the next test starts as a fresh program.
class ProgramCatalogTest : public testing::Test {
protected:
    // Builds tests/catalogs/source into the program directory prefix + the
    // test's name and opens it with host; the test stops (a fatal failure)
    // when the catalogue cannot be built or opened. Call it from SetUp.
    void openProgramCatalog(platform::Host& host, const std::string& prefix, const std::string& source = "results")
    {
        createModuleObjects();
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        programDir = makeProgramDirectory(prefix + name, "");
        catalog = programDir / "vinalis2008.cdb";
        ASSERT_TRUE(buildCatalog(source, catalog));
        platform::installHost(&host, platform::fromUtf8(programDir.string()));
        catalogConnection->queryBuffer = buffer.data();
        platform::beginUserAction();
        ASSERT_TRUE(openCatalog(*catalogConnection));
    }
    void TearDown() override { closeProgramCatalog(); }

    std::filesystem::path programDir;
    std::filesystem::path catalog;
    std::array<platform::Char, kQueryBufferChars> buffer{};
};

} // namespace testing_support
