// app/main_menu.h: the main menu (template 102), from which every screen is
// opened, and the program's entry function.
#pragma once

#include "platform/dialog.h"

// The program's instance: the source of every template, bitmap and string.
using ProgramInstance = const void*;

struct MainMenu {
    ProgramInstance instance = nullptr;
    platform::Window* dialog = nullptr; // the main menu's dialog; owner of every screen it opens
    const platform::Font* rowFont = nullptr; // bold font of the four row labels
    const platform::Font* footerFont = nullptr; // font of the links in the bottom line
};
extern MainMenu* mainMenu; // made and released by app/modules.cpp

// The main menu's dialog procedure.
intptr_t mainMenuDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                            platform::LParam second);

// The entry function: runs the main menu as a modal dialog without owner and
// returns 0, the process's exit code, when it has ended. Its arguments are
// ignored but for the instance.
int entryFunction(ProgramInstance instance, ProgramInstance previousInstance, const platform::Char* commandLine,
                  int showCommand);
