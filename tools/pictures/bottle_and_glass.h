// tools/pictures/bottle_and_glass.h: the drawing of a wine bottle beside a
// glass of red wine, shared by the picture generator (the main menu's row
// "Weine von A - Z", picture 108) and the desktop icons
// (packaging/make_icons.cpp), which draw it at every icon size.
#pragma once

class QPainter;

namespace pictures {

// The drawing's size in its own coordinates: those of the 60 x 50 picture.
constexpr int kBottleAndGlassWidth = 60;
constexpr int kBottleAndGlassHeight = 50;

// Draws the bottle and the glass into the rectangle (0, 0) to (60, 50) of
// the painter's coordinates, on whatever is there (the picture is white
// beneath). Outlines of 1 unit sit on half units, so that at 1:1 with
// antialiasing their edges are sharp; scaled, the painter scales the pens too.
void drawBottleAndGlass(QPainter& p);

} // namespace pictures
