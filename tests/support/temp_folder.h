// tests/support/temp_folder.h: fresh folders for the tests below the test
// temp folder (VINALIS_TEST_TMP, else tests/tmp of the build folder), and
// whole files read and written as bytes.
#pragma once

#include "platform/types.h"

#include <filesystem>
#include <string>

namespace testing_support {

namespace fs = std::filesystem;

// The folder NAME below the test temp folder, removed and made anew: empty.
fs::path freshDirectory(const std::string& name);

// Like freshDirectory(), with the process id and a counter added to the
// name, so that no other call and no other process (CTest runs the cases of
// a program side by side) gets the same folder.
fs::path uniqueDirectory(const std::string& name);

// A path as the platform's 16-bit text.
platform::Text pathText(const fs::path& path);

// The whole file as bytes; the empty text when it cannot be read.
std::string readBytes(const fs::path& path);

// Replaces the file's content with bytes.
void writeBytes(const fs::path& path, const std::string& bytes);

} // namespace testing_support
