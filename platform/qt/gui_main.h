// platform/qt/gui_main.h: the start of the program users run.
#pragma once

#include "platform/types.h"

// Runs the program in the device window: makes the Qt application, the
// window and its host, and the zoom frame around the window (zoom 2 unless
// QT_SCALE_FACTOR is set, then 1; less when the screen is too small; the
// user changes it from the frame's context menu). Installs the host with the
// program directory that programDirectory returns (called once the command
// line is known to start the program; it ends in "/"); the About box names
// the file catalogFileName in that directory as the one that keeps the
// bookmarks. Shows the frame and
// calls entryFunction, which runs the main menu's modal dialog and returns
// when it has ended. Returns the entry function's result, the process's exit
// code.
int runGui(int argc, char** argv, int (*entryFunction)(), platform::Text (*programDirectory)(),
           const char* catalogFileName);
