// app/main.cpp: the program users run: the screens in the Qt presenter.
#include "app/main_menu.h"
#include "platform/qt/gui_main.h"

namespace {
int runProgram()
{
    static const char instanceTag = 0;
    return entryFunction(&instanceTag, nullptr, u"", 0);
}
} // namespace

int main(int argc, char** argv)
{
    return runGui(argc, argv, runProgram);
}
