// tests/support/temp_folder.cpp: fresh folders and whole files for the tests
// (see temp_folder.h).
#include "support/temp_folder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace testing_support {

fs::path freshDirectory(const std::string& name)
{
    // The build's own folder by default, so that two checkouts testing at the
    // same time never share a folder; VINALIS_TEST_TMP chooses another.
    const char* base = std::getenv("VINALIS_TEST_TMP");
    const fs::path root = base != nullptr && *base != 0 ? fs::path(base) : fs::path(VINALIS_TEST_TMP_DEFAULT);
    const fs::path dir = root / name;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir;
}

fs::path uniqueDirectory(const std::string& name)
{
    static std::atomic<int> counter{0};
    return freshDirectory(name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

platform::Text pathText(const fs::path& path)
{
    return platform::fromUtf8(path.string());
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace testing_support
