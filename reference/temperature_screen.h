// reference/temperature_screen.h: the serving temperature screen "Die
// richtige Temperatur" (template 129).
//
// A thermometer chart at the left, a parchment scroll at the right. The user
// taps a band of the thermometer or picks a wine kind from the list below the
// scroll; the scroll rolls up, and unrolls again with the wines served at
// that temperature, written in a handwriting face. The number that selects a
// text is the level: for levels 4 to 18 it is the temperature in degrees
// Celsius of the thermometer's band; every other level shows the instruction
// text. The screen paints the scroll itself, frame by frame from a timer,
// straight onto the dialog's surface; the scroll's picture controls stay
// hidden.
#pragma once

#include "platform/dialog.h"

#include <cstdint>

// The module object of the screen, alive for the whole run; the fields are
// those the dialog procedure and the two timer callbacks share.
struct TemperatureScreen {
    platform::Window* dialog = nullptr; // the open dialog; null while none is open
    const platform::Font* titleFont = nullptr; // "Tahoma" 20 px bold, for the title 1055
    const platform::Font* scrollFont = nullptr; // "BethHand" 13 px bold, for the scroll text
    const platform::Font* listFont = nullptr; // "Tahoma" 11 px, for the wine list 1005
    platform::Char* textBuffer = nullptr; // the text drawn on the scroll; kTextBufferUnits units while open
    int32_t stylusX = 0; // last recorded stylus position (0 to 65535)
    int32_t stylusY = 0;
    int32_t step = 0; // animation step: 0 closed to 18 fully open
    int32_t targetLevel = 0; // the level an unroll shows
    int32_t shownLevel = 0; // the level a roll-up shows: the last completed unroll's
    uint8_t ignoreNextMove = 0; // when set, the next stylus move is dropped
};
extern TemperatureScreen* temperatureScreen; // made and released by app/modules.cpp

// The string-table id of a level's text; every level outside 0 to 18
// (19, negative, large) shows the instruction text (1), which is no error.
int textIdForLevel(int32_t level);

// The level of a stylus row y, measured from the thermometer picture's top
// edge: 18 - (y - 6) / 14, the division truncating toward zero, so that each
// band of 14 rows of the picture is one degree.
int32_t levelFromY(int32_t y);

// Where the scroll and its text lie at one step, in pixels of the dialog's
// client area. The three pictures are drawn at x = 75 in their full width
// of 160 px. A step outside 0 to 18 is taken as the nearest of them.
struct ScrollGeometry {
    int32_t offset = 0; // t = scrollOffsets[step]
    int parchmentTop = 0; // where the parchment's band is drawn: 115 - t
    int parchmentFirstRow = 0; // its first row shown: 100 - 2t (the band ends with row 122)
    int parchmentRows = 0; // 23 + 2t
    int upperRollTop = 0; // 94 - t
    int lowerRollTop = 0; // 138 + t
    int scrollBottom = 0; // exclusive: 162 + t
    platform::Rect textBox; // left 90, top 120 - t, right 225, bottom 128 + t + t/10 (exclusive, truncated)
};
ScrollGeometry scrollGeometry(int32_t step);

// The dialog procedure of template 129. Returns 0 for every message except
// WM_CTLCOLORSTATIC, for which it returns non-zero with the colours set. OK
// ends the dialog with result 1.
intptr_t temperatureDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                               platform::LParam second);

// The timer callback that unrolls the scroll: it draws the scroll with the
// target level's text and opens it a step; after the frame of step 18 it
// stops, the target becomes the shown level. Nothing while no dialog is open.
void unrollStep(platform::Window* window, platform::Message message, uintptr_t id, uint32_t time);
