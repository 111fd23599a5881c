// tools/pictures/picture_kit.h: what the picture generator's drawings share:
// pens and colours, the lettering, and writing a picture as a PNG file with
// the same bytes on every machine. Each screen's pictures are drawn in a
// file of their own (*_pictures.cpp), whose writer is declared here.
#pragma once

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPen>

#include <functional>

namespace pictures {

// A pen for outlines, with round joins and caps.
QPen outline(const QColor& color, double width = 1.0);

// The colour f of the way from a to b (0: a, 1: b), channel by channel.
QColor mix(const QColor& a, const QColor& b, double f);

// Loads the lettering, DejaVu Sans from Debian's fonts-dejavu-core; false
// (with a message) when a file is missing, because another face would give
// other pixels. Needed before lettering() is used.
bool loadLettering();
// The lettering at a pixel size, bold or regular, antialiased, never mixed
// with glyphs of other faces.
QFont lettering(int pixelSize, bool bold);

// Gives a picture the resolution that the files record (100 dpi), whatever
// the screen of the machine that made them.
void setFixedResolution(QImage& image);

// Writes a finished picture as the PNG file <id>.png in directory; false
// (with a message) when that failed.
bool savePicture(const QImage& picture, const QDir& directory, int id);

enum class Depth { TrueColour, Colours256 };

// Draws one picture of its own size on white and writes it as a PNG of 24
// bits or of 256 colours (the most frequent ones kept exactly); false when
// writing failed.
bool writeSizedPicture(const QDir& directory, int id, int width, int height, Depth depth,
                       const std::function<void(QImage&)>& draw);

// The pictures of each screen, written into directory; false when a file
// could not be written. All but the main menu's need loadLettering() first.
bool writeMainMenuPictures(const QDir& directory); // 105 to 108
bool writeTemperaturePictures(const QDir& directory); // 131, 144 to 146
bool writeImprintPictures(const QDir& directory); // 134
bool writeSearchAnimationPictures(const QDir& directory); // 148 to 153

} // namespace pictures
