// packaging/make_icons.cpp: the program's icons for the desktop: the main
// menu's picture of the row "Weine von A - Z" (a bottle beside a glass, the
// 60 x 50 picture resources/bitmaps/108.png), drawn from its paths at each
// icon's size.
//
//   vinalis-make-icons OUTPUT-FOLDER NAME
//
// writes OUTPUT-FOLDER/<S>x<S>/apps/NAME.png for every size S of the list
// below, as the hicolor icon theme lays them out. Each icon is the drawing
// on a white tile with rounded corners and a grey edge, on a transparent
// square. The drawing is the picture generator's own
// (tools/pictures/bottle_and_glass.cpp), with the painter scaled to the
// tile, so that the large icons have the detail of their size rather than
// the 60 x 50 picture's pixels enlarged. The build makes the icons with this
// tool rather than keeping edited files: the same drawing gives the same
// icons, byte for byte, on the same Qt, and a changed drawing gives new
// icons without anyone drawing them.
#include "bottle_and_glass.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The tile: all of the square but a thin margin, its corners rounded.
    const qreal edge = std::max(1.0, size / 32.0);
    const QRectF tile = QRectF(0, 0, size, size).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    QPainterPath shape;
    shape.addRoundedRect(tile, size * 0.18, size * 0.18);
    p.fillPath(shape, Qt::white);
    p.setPen(QPen(QColor(150, 156, 168), edge));
    p.drawPath(shape);

    // The drawing, as large as the tile's inner part allows, in the middle.
    const qreal inner = size - 2 * (edge + size * 0.06);
    const qreal factor = std::min(inner / pictures::kBottleAndGlassWidth, inner / pictures::kBottleAndGlassHeight);
    p.setClipPath(shape);
    // Starting on a whole pixel keeps the small icons' straight edges as
    // crisp as their size allows.
    p.translate(std::round((size - pictures::kBottleAndGlassWidth * factor) / 2),
                std::round((size - pictures::kBottleAndGlassHeight * factor) / 2));
    p.scale(factor, factor);
    pictures::drawBottleAndGlass(p);
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vinalis-make-icons OUTPUT-FOLDER NAME\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : kSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(dir) || !icon(size).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "vinalis-make-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
