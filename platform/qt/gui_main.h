// platform/qt/gui_main.h: the start of the program users run.
#pragma once

// Runs the program in the device window: makes the Qt application (zoomed
// twice unless QT_SCALE_FACTOR says otherwise), the window and its host,
// installs the host with the executable's directory as the program
// directory, shows the window and calls entryFunction, which runs the main
// menu's modal dialog and returns when it has ended. Returns the entry
// function's result, the process's exit code.
int runGui(int argc, char** argv, int (*entryFunction)());
