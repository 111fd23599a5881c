// reference/grape_screen.h: the grape varieties screen "Rebsorten"
// (template 128): a fixed introduction, the red and the white varieties of
// the catalogue's table Rebsorten in two drop-down lists, and the chosen
// variety's description.
#pragma once

#include "platform/dialog.h"

struct GrapeScreen {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
    const platform::Font* titleFont = nullptr; // Tahoma 20 px bold, for the title 1080; only while open
};
extern GrapeScreen* grapeScreen; // made and released by app/modules.cpp

// The dialog procedure of template 128. Opening fills the introduction and
// both lists (a list whose query fails stays empty); choosing a variety
// shows its description. OK ends the dialog with 1. Returns 0 for every
// message.
intptr_t grapeScreenDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                               platform::LParam second);

// The statement that looks up a variety's description: the name with its
// single quotes doubled, followed by the wildcard, in a LIKE. Empty when it
// would be longer than kGrapeStatementChars characters; the caller then
// shows no description.
constexpr int kGrapeStatementChars = 200;
platform::Text grapeDescriptionStatement(const platform::Text& name);
