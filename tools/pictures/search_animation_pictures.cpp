// tools/pictures/search_animation_pictures.cpp: the search form's busy
// animation, six frames 148 to 153 of 159 x 106 pixels in 24-bit colour:
// red wine poured from a bottle into a glass.
#include "picture_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// 148 to 153: red wine poured from a tilted bottle into a glass, one frame
// of six; the wine rises from frame to frame and the bottle tips a little
// further, the stream and the ripples on the wine move on.
constexpr int kFrameWidth = 159;
constexpr int kFrameHeight = 106;

void drawPouringFrame(QPainter& p, int frame)
{
    const QColor wineLight(0xb8, 0x22, 0x3c);
    const QColor wineDark(0x5e, 0x06, 0x18);
    const QColor glassEdge(0x5a, 0x66, 0x78);
    const QColor bottleColor(0x1e, 0x55, 0x2c);

    // A warm background over a table top.
    QLinearGradient wall(0, 0, 0, kFrameHeight);
    wall.setColorAt(0.0, QColor(0xfd, 0xfa, 0xf3));
    wall.setColorAt(1.0, QColor(0xf1, 0xe7, 0xd8));
    p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), wall);
    QLinearGradient table(0, 90, 0, kFrameHeight);
    table.setColorAt(0.0, QColor(0xd9, 0xc2, 0xa4));
    table.setColorAt(1.0, QColor(0xc4, 0xa7, 0x84));
    p.fillRect(QRectF(0, 90, kFrameWidth, kFrameHeight - 90), table);
    p.setPen(outline(QColor(0xa8, 0x8a, 0x66), 1.0));
    p.drawLine(QPointF(0, 90.5), QPointF(kFrameWidth, 90.5));

    // The glass: a tulip-shaped bowl on a stem and foot.
    const double gx = 100;
    const double rimY = 36;
    const double bottomY = 78;
    QPainterPath bowl;
    bowl.moveTo(gx - 17, rimY);
    bowl.lineTo(gx + 17, rimY);
    bowl.cubicTo(gx + 23, rimY + 20, gx + 21, bottomY - 3, gx, bottomY);
    bowl.cubicTo(gx - 21, bottomY - 3, gx - 23, rimY + 20, gx - 17, rimY);
    bowl.closeSubpath();

    // Its shadow on the table.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x6c, 0x4c, 70));
    p.drawEllipse(QPointF(gx + 4, 94), 19, 3.2);

    p.setBrush(QColor(0xf4, 0xf7, 0xfa));
    p.drawPath(bowl);

    // The wine: its surface rises by six pixels a frame.
    const double surfaceY = 73 - frame * 6.0;
    QPainterPath wineArea;
    wineArea.addRect(QRectF(gx - 30, surfaceY, 60, bottomY - surfaceY + 2));
    QLinearGradient wineShade(gx - 20, 0, gx + 20, 0);
    wineShade.setColorAt(0.0, wineLight);
    wineShade.setColorAt(1.0, wineDark);
    p.setBrush(wineShade);
    p.drawPath(wineArea.intersected(bowl));
    // The surface, seen a little from above, with a ripple where the stream lands.
    const QPainterPath surface = [&] {
        QPainterPath s;
        s.addEllipse(QPointF(gx, surfaceY), 30, 2.6);
        return s.intersected(bowl);
    }();
    p.setBrush(wineLight.lighter(118));
    p.drawPath(surface);
    const double landX = gx - 6;
    p.setPen(outline(QColor(0xe8, 0x80, 0x90), 0.9));
    p.setBrush(Qt::NoBrush);
    const double ripple = 2.0 + (frame % 3) * 2.2;
    p.drawEllipse(QPointF(landX, surfaceY + 0.2), ripple, ripple * 0.3);

    // The bottle, tipped about its mouth a little further each frame.
    const QPointF mouth(80, 27);
    p.save();
    p.translate(mouth);
    p.rotate(196 + frame * 3.0);
    // Drawn with the mouth at the origin and the body along the positive x axis.
    QPainterPath bottle;
    bottle.moveTo(0, -3.2);
    bottle.lineTo(18, -3.2);
    bottle.cubicTo(24, -3.2, 25, -9.5, 31, -9.5);
    bottle.lineTo(72, -9.5);
    bottle.quadTo(74, -9.5, 74, -7.5);
    bottle.lineTo(74, 7.5);
    bottle.quadTo(74, 9.5, 72, 9.5);
    bottle.lineTo(31, 9.5);
    bottle.cubicTo(25, 9.5, 24, 3.2, 18, 3.2);
    bottle.lineTo(0, 3.2);
    bottle.closeSubpath();
    QLinearGradient bottleShade(0, -9.5, 0, 9.5);
    bottleShade.setColorAt(0.0, bottleColor.darker(150));
    bottleShade.setColorAt(0.35, bottleColor.lighter(150));
    bottleShade.setColorAt(0.55, bottleColor);
    bottleShade.setColorAt(1.0, bottleColor.darker(170));
    p.setPen(outline(QColor(0x0b, 0x26, 0x12), 1.0));
    p.setBrush(bottleShade);
    p.drawPath(bottle);
    // The label and the neck's foil.
    p.setPen(outline(QColor(0x9a, 0x8a, 0x60), 0.8));
    p.setBrush(QColor(0xf6, 0xee, 0xd2));
    p.drawRect(QRectF(38, -8, 22, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8e, 0x14, 0x24));
    p.drawEllipse(QPointF(49, 0), 3.4, 3.4);
    p.drawRect(QRectF(3, -3.6, 11, 7.2));
    p.restore();

    // The stream falls from the mouth onto the wine, swaying a little.
    const double sway = (frame % 2 == 0) ? 0.8 : -0.8;
    QPainterPath stream;
    stream.moveTo(mouth + QPointF(-1.0, 2.2));
    stream.cubicTo(QPointF(mouth.x() + 8, mouth.y() + 5), QPointF(landX + sway - 1.2, surfaceY - 26),
                   QPointF(landX - 1.1, surfaceY));
    stream.lineTo(landX + 1.1, surfaceY);
    stream.cubicTo(QPointF(landX + sway + 1.4, surfaceY - 28), QPointF(mouth.x() + 10, mouth.y() + 1),
                   mouth + QPointF(1.0, -2.2));
    stream.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(wineShade);
    p.drawPath(stream);

    // The glass's outline, stem and foot over the wine.
    p.setPen(outline(glassEdge, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bowl);
    p.setBrush(QColor(0xf4, 0xf7, 0xfa));
    QPainterPath stem;
    stem.moveTo(gx - 1.6, bottomY - 0.5);
    stem.lineTo(gx - 1.2, 90);
    stem.lineTo(gx + 1.2, 90);
    stem.lineTo(gx + 1.6, bottomY - 0.5);
    p.drawPath(stem);
    p.drawEllipse(QPointF(gx, 91.5), 15, 3);
    // A glint on the bowl.
    p.setPen(outline(QColor(255, 255, 255, 235), 1.6));
    p.drawLine(QPointF(gx - 12, rimY + 5), QPointF(gx - 14, rimY + 16));
}

} // namespace

// Draws the six frames 148 to 153 of the animation and writes them as 24-bit
// PNGs of 159 x 106 pixels; false when a file could not be written.
bool writeSearchAnimationPictures(const QDir& directory)
{
    bool ok = true;
    for (int frame = 0; frame < 6; ++frame) {
        QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            drawPouringFrame(painter, frame);
        }
        QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        setFixedResolution(rgb);
        ok = savePicture(rgb, directory, 148 + frame) && ok;
    }
    return ok;
}

} // namespace pictures
