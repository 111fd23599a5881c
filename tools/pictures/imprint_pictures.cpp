// tools/pictures/imprint_pictures.cpp: the imprint's picture, the logo
// strip 134 (275 x 52, 256 colours).
#include "picture_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>

namespace pictures {

namespace {

// 134: the imprint's logo strip, 275 x 52: white above, a red band below
// (rows 20 to 51) with the program's own mark, a bunch of grapes whose leaf
// rises into the white, and the name "VINALIS". The imprint shows only the
// left 240 columns, so the mark lies there; the band runs on to the edge.
void drawLogoStrip(QImage& image)
{
    const int bandTop = 20;
    const QColor band(0xa8, 0x10, 0x2a);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y = bandTop; y < image.height(); ++y) {
        const double f = static_cast<double>(y - bandTop) / (image.height() - bandTop);
        p.fillRect(0, y, image.width(), 1, mix(band.lighter(112), band.darker(118), std::floor(f * 15.0) / 15.0));
    }
    p.fillRect(0, bandTop, image.width(), 1, QColor(0x74, 0x08, 0x1a));
    p.fillRect(0, image.height() - 4, image.width(), 1, QColor(0xd8, 0xa8, 0x58));

    p.setRenderHint(QPainter::Antialiasing, true);
    // The stalk and the leaf, green and brown in the white part.
    const QColor leafColor(0x4a, 0x8e, 0x30);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x1c), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath stalk;
    stalk.moveTo(22, 25);
    stalk.cubicTo(22, 19, 23, 15, 27, 10);
    p.drawPath(stalk);
    QPainterPath leaf;
    leaf.moveTo(25, 12);
    leaf.cubicTo(27, 4, 35, 1.5, 41, 3);
    leaf.cubicTo(40, 7, 44, 9, 41, 12);
    leaf.cubicTo(38, 16, 31, 17, 25, 12);
    leaf.closeSubpath();
    QLinearGradient leafShade(25, 3, 41, 15);
    leafShade.setColorAt(0.0, leafColor.lighter(130));
    leafShade.setColorAt(1.0, leafColor.darker(120));
    p.setPen(QPen(leafColor.darker(170), 0.9));
    p.setBrush(leafShade);
    p.drawPath(leaf);
    p.setPen(QPen(leafColor.darker(160), 0.8));
    p.drawLine(QPointF(26, 12), QPointF(39, 5));

    // The berries, light on the red: three, two and one in rows.
    const double r = 4.5;
    const double dx = 9.4;
    const double dy = 8.0;
    for (int row = 0; row < 3; ++row) {
        const int count = 3 - row;
        for (int i = 0; i < count; ++i) {
            const QPointF centre(22.0 + (i - (count - 1) / 2.0) * dx, 28.5 + row * dy);
            QRadialGradient shade(centre.x() - 1.5, centre.y() - 1.5, r * 1.6);
            shade.setColorAt(0.0, QColor(0xff, 0xf6, 0xdc));
            shade.setColorAt(1.0, QColor(0xd8, 0xb0, 0x68));
            p.setPen(QPen(QColor(0x5a, 0x04, 0x12), 0.9));
            p.setBrush(shade);
            p.drawEllipse(centre, r, r);
        }
    }

    // The name, white capitals spaced a little, on the band's middle.
    QFont name = lettering(22, true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QPointF(50, 44), QStringLiteral("VINALIS"));
    // A line of the name's own below the name, in the band's gold.
    p.setFont(lettering(11, false));
    p.setPen(QColor(0xfa, 0xe6, 0xb4));
    p.drawText(QPointF(172, 44), QStringLiteral("Weinf\u00fchrer"));
}

} // namespace

bool writeImprintPictures(const QDir& directory)
{
    return writeSizedPicture(directory, 134, 275, 52, Depth::Colours256, drawLogoStrip);
}

} // namespace pictures
