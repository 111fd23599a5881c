// tests/test_main.cpp: the main function of every test program: a headless
// Qt application (fonts, images, offscreen rendering), then GoogleTest.
#include "index/search_index.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_SCALE_FACTOR", "1", 1);
    if (!getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime = std::filesystem::temp_directory_path() / "vinalis-test-runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // The catalogue's statements as the program runs them, also in the
    // tests that use the data-access layer without the screens.
    search_index::installCatalogRewriter();
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
