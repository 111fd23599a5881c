// app/main.cpp: the program users run: the screens in the Qt presenter, in
// the program directory that the installation chooses.
#include "app/main_menu.h"
#include "data/schema.h"
#include "installation/program_directory.h"
#include "platform/qt/gui_main.h"

#include <iostream>

#ifndef VINALIS_DATA_FROM_PROGRAM
#define VINALIS_DATA_FROM_PROGRAM "."
#endif

namespace {
int runProgram()
{
    static const char instanceTag = 0;
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

// Installed, the catalogue and the guide lie at VINALIS_DATA_FROM_PROGRAM
// from the program's folder (the build's layout, cmake/Install.cmake), and
// each user runs from a private copy; a portable folder runs in place.
platform::Text programDirectory()
{
    return installation::programDirectoryOfThisProgram(VINALIS_DATA_FROM_PROGRAM, std::cerr);
}
} // namespace

int main(int argc, char** argv)
{
    return runGui(argc, argv, runProgram, programDirectory, schema::kCatalogFileName);
}
