// platform/qt_support.h: what the platform's Qt-based parts share inside the
// platform layer: bitmaps of the resources as images and fonts as QFonts.
// Screen code never includes this.
#pragma once

#include "platform/dialog.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QImage>

namespace platform {

// The bitmap of the resources as a 24-bit image (":/bitmaps/ID.png"), loaded
// once and kept; a null image when there is no such bitmap. Thread-safe.
QImage bitmapImage(int bitmapId);

// The Qt font for a font of the program: the face substituted by an
// installed look-alike, sized so that its line height fits the cell height.
// A null font gives the font of cell height fallbackCellHeight.
QFont qtFont(const Font* font, int fallbackCellHeight);

// The installed family that stands in for a face of the program ("Tahoma",
// "MS Sans Serif", "BethHand"); an installed face stands for itself, and an
// unknown face that is not installed gets the stand-in of "Tahoma".
QString substituteFamily(const Text& face);

// Text with its line breaks as '\n': "\r\n" and "\n\r" are one break
// each, a lone "\r" or "\n" one too, as the handheld's text drawing reads them.
QString displayText(const Text& text);

// The lines that text is drawn in: split at its line breaks (see
// displayText) and, with DT_WORDBREAK, wrapped at blanks so that each line
// fits width (a single word wider than width stands alone on its line).
// DT_SINGLELINE joins everything into one line.
QStringList textLines(const Text& text, const QFontMetrics& metrics, int width, uint32_t flags);

} // namespace platform
