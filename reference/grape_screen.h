// reference/grape_screen.h: the grape varieties screen "Rebsorten"
// (template 128): a fixed introduction, the red and the white varieties of
// the catalogue's table Rebsorten in two drop-down lists, and the chosen
// variety's description.
#pragma once

#include "platform/dialog.h"

#include <span>

struct GrapeScreen {
    platform::Window* dialog = nullptr;           // the open dialog; null while none is open
    const platform::Font* titleFont = nullptr;    // Tahoma 20 px bold, for the title 1080; only while open
};

// The dialog procedure of template 128. Opening fills the introduction and
// both lists (a list whose query fails, for example without a catalogue,
// stays empty); choosing a variety in one list clears the other list's
// choice and shows the description of the first row whose name begins with
// the chosen name, unscrambled. OK ends the dialog with 1; every other
// command, size change, repaint and setting change re-asserts the main
// menu's full-screen state. Returns 0 for every message.
intptr_t grapeScreenDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                               platform::LParam second);

// The 46 lines of the introduction, in the order the list shows them. They
// are part of the program, not of the catalogue.
std::span<const char16_t* const> grapeIntroduction();

// The statement that looks up a variety's description: the name with its
// single quotes doubled, followed by the wildcard, in the LIKE of the
// description query (the statement ends with a blank). Empty when the
// statement would be longer than kGrapeStatementChars characters: cutting it
// could split a doubled quote and leave a different, valid statement, so it
// is refused instead and the caller shows no description.
constexpr int kGrapeStatementChars = 200;
platform::Text grapeDescriptionStatement(const platform::Text& name);
