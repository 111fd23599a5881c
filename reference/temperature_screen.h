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
    platform::Window* dialog = nullptr;        // the open dialog; null while none is open
    const platform::Font* titleFont = nullptr; // "Tahoma" 20 px bold, for the title 1055
    const platform::Font* scrollFont = nullptr; // "BethHand" 13 px bold, for the scroll text
    const platform::Font* listFont = nullptr;  // "Tahoma" 11 px, for the wine list 1005
    platform::Char* textBuffer = nullptr;      // the text drawn on the scroll; kTextBufferUnits units while open
    int32_t stylusX = 0;                       // last recorded stylus position (0 to 65535)
    int32_t stylusY = 0;
    int32_t step = 0;                          // animation step: 0 closed to 18 fully open
    int32_t targetLevel = 0;                   // the level an unroll shows
    int32_t shownLevel = 0;                    // the level a roll-up shows: the last completed unroll's
    uint8_t ignoreNextMove = 0;                // when set, the next stylus move is dropped
};

// The size of the text buffer, and how much of it one scroll text may use
// (terminator included).
constexpr int kTextBufferUnits = 4000;
constexpr int kScrollTextUnits = 2000;

// The animation's steps: 0 (closed) to 18 (fully open).
constexpr int kLastScrollStep = 18;

// The half-opening t of the scroll in pixels for each step. It grows slowly,
// then fast, then slowly again; neighbouring steps differ by at most 7 px,
// which the roll-up's erase bands (20 rows above, 10 below) rely on.
inline constexpr int32_t scrollOffsets[kLastScrollStep + 1] = {-8, -7, -6, -4, -2, 1,  4,  8,  13, 19,
                                                               25, 32, 39, 44, 47, 49, 50, 50, 50};

// The wine list, in the order it is shown (not sorted), and the serving
// temperature in degrees Celsius of each position, which becomes the level.
// Position 0 is the empty entry; its temperature is not used (a choice of it
// shows the instruction text).
constexpr int kWineCount = 21;
inline constexpr const char16_t* wineNames[kWineCount] = {
    u"",
    u"Alltagsrotweine",
    u"Beaujolais",
    u"Bordeaux",
    u"Burgunder (rot)",
    u"Burgunder (weiss)",
    u"Champagner",
    u"Chianti",
    u"Côtes du Rhône",
    u"Fino Sherry",
    u"Lambrusco",
    u"Madeira",
    u"Rosé",
    u"Rotweine, beste",
    u"Rotweine, leicht",
    u"Schaumweine",
    u"Sherry",
    u"Weißweine, süß",
    u"Weißwein, trocken",
    u"Weißburgunder",
    u"Zinnfandel",
};
inline constexpr int32_t wineTemperatures[kWineCount] = {0,  13, 12, 17, 16, 14, 8,  15, 15, 8, 9,
                                                         14, 9,  17, 12, 5,  8,  5,  8,  14, 15};

// The string-table id of the text of each level 0 to 18. Levels 4 to 6 share
// one text; levels 0 to 3 show the instruction text (id 1).
inline constexpr int levelTextIds[kLastScrollStep + 1] = {1, 1, 1, 1, 15, 15, 15, 3, 14, 4,
                                                          13, 5, 12, 11, 6, 10, 7, 8, 9};

// The string-table id of a level's text: levelTextIds for 0 to 18, and the
// instruction text (1) for every other level (19, negative, large), which is
// no error.
int textIdForLevel(int32_t level);

// The level of a stylus row y, measured from the thermometer picture's top
// edge: 18 - (y - 6) / 14, the division truncating toward zero. Rows 0 to 19
// give 18, 20 to 33 give 17, each further 14 rows one less: 202 to 215 give
// 4, 216 to 229 give 3, and every row from 230 on gives 2 or less.
int32_t levelFromY(int32_t y);

// Where the scroll and its text lie at one step, in pixels of the dialog's
// client area. The three pictures are drawn at x = 75 in their full width
// of 160 px. A step outside 0 to 18 is taken as the nearest of them.
struct ScrollGeometry {
    int32_t offset = 0;           // t = scrollOffsets[step]
    int parchmentTop = 0;         // where the parchment's band is drawn: 115 - t
    int parchmentFirstRow = 0;    // its first row shown: 100 - 2t (the band ends with row 122)
    int parchmentRows = 0;        // 23 + 2t
    int upperRollTop = 0;         // 94 - t
    int lowerRollTop = 0;         // 138 + t
    int scrollBottom = 0;         // exclusive: 162 + t
    platform::Rect textBox;       // left 90, top 120 - t, right 225, bottom 128 + t + t/10 (exclusive, truncated)
};
ScrollGeometry scrollGeometry(int32_t step);

// The dialog procedure of template 129. Returns 0 for every message except
// WM_CTLCOLORSTATIC, for which it returns non-zero with the colours set:
// black text on a transparent background for the scroll text 1056, white
// backgrounds for every other static. OK ends the dialog with result 1.
intptr_t temperatureDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                               platform::LParam second);

// The timer callbacks of the animation, both on timer id 1 of the screen's
// dialog, every 100 ms, so that starting one replaces the other.
// unrollStep draws the scroll with the target level's text and opens it a
// step; after the frame of step 18 it stops, the target becomes the shown
// level and the stylus guard is cleared.
// rollUpStep clears what the previous, larger frame left above and below
// the scroll, draws it with the shown level's text and closes it a step;
// after the frame of step 0 it takes the target from the stylus row and
// starts unrolling. Neither does anything while no dialog is open.
void unrollStep(platform::Window* window, platform::Message message, uintptr_t id, uint32_t time);
void rollUpStep(platform::Window* window, platform::Message message, uintptr_t id, uint32_t time);

// Draws the scroll for the current step onto the open dialog's surface: the
// parchment's band, then the upper and the lower roll. Nothing while no
// dialog is open.
void drawScroll();

// Draws the text of the shown level (useShownLevel set) or of the target
// level onto the scroll for the current step: loaded anew from the string
// table into textBuffer, each line centred in the step's text box, clipped
// to it, black on the parchment. At steps 0 to 3 the box is empty and no
// text shows.
void drawScrollText(bool useShownLevel);
