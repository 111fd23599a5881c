// tools/pictures/bottle_and_glass.cpp: the bottle and the glass, as paths
// in the coordinates of the 60 x 50 picture.
#include "bottle_and_glass.h"

#include "picture_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pictures {

// A dark green wine bottle with a label, beside a glass of red wine.
void drawBottleAndGlass(QPainter& p)
{
    const QColor bottleColor(0x1e, 0x55, 0x2c);

    // The bottle: neck, shoulders, body.
    QPainterPath bottle;
    bottle.moveTo(16, 3);
    bottle.lineTo(21, 3);
    bottle.lineTo(21, 14);
    bottle.cubicTo(21, 18, 26, 18.5, 26, 23);
    bottle.lineTo(26, 46);
    bottle.quadTo(26, 48, 24, 48);
    bottle.lineTo(13, 48);
    bottle.quadTo(11, 48, 11, 46);
    bottle.lineTo(11, 23);
    bottle.cubicTo(11, 18.5, 16, 18, 16, 14);
    bottle.closeSubpath();
    QLinearGradient bottleShade(11, 0, 26, 0);
    bottleShade.setColorAt(0.0, bottleColor.darker(130));
    bottleShade.setColorAt(0.3, bottleColor.lighter(150));
    bottleShade.setColorAt(0.5, bottleColor);
    bottleShade.setColorAt(1.0, bottleColor.darker(160));
    p.setPen(outline(QColor(0x0b, 0x26, 0x12), 1.0));
    p.setBrush(bottleShade);
    p.drawPath(bottle);

    // The foil over the cork.
    const QColor foil(0x8e, 0x14, 0x24);
    p.setPen(outline(foil.darker(150), 0.8));
    p.setBrush(foil);
    p.drawRect(QRectF(15.5, 2.5, 6, 7));

    // The label with a small red mark on it.
    p.setPen(outline(QColor(0x9a, 0x8a, 0x60), 0.8));
    p.setBrush(QColor(0xf6, 0xee, 0xd2));
    p.drawRect(QRectF(12.5, 28.5, 12, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(foil);
    p.drawEllipse(QPointF(18.5, 32.5), 2.2, 2.2);
    p.setPen(outline(QColor(0x80, 0x70, 0x50), 0.8));
    p.drawLine(QPointF(14.5, 37), QPointF(22.5, 37));

    // A highlight along the bottle's left side.
    p.setPen(outline(QColor(255, 255, 255, 110), 1.2));
    p.drawLine(QPointF(13.5, 24), QPointF(13.5, 27));
    p.drawLine(QPointF(13.5, 41), QPointF(13.5, 45));

    // The glass: a tulip-shaped bowl on a stem and foot.
    const double gx = 43.5;
    QPainterPath bowl;
    bowl.moveTo(gx - 7, 13);
    bowl.lineTo(gx + 7, 13);
    bowl.cubicTo(gx + 9.5, 21, gx + 9, 30, gx, 31);
    bowl.cubicTo(gx - 9, 30, gx - 9.5, 21, gx - 7, 13);
    bowl.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xee, 0xf3, 0xf8));
    p.drawPath(bowl);

    // The wine fills the lower half of the bowl.
    QPainterPath wine;
    wine.moveTo(gx - 8.3, 21);
    wine.lineTo(gx + 8.3, 21);
    wine.cubicTo(gx + 8.3, 27, gx + 6, 30.6, gx, 31);
    wine.cubicTo(gx - 6, 30.6, gx - 8.3, 27, gx - 8.3, 21);
    wine.closeSubpath();
    QLinearGradient wineShade(gx - 8, 0, gx + 8, 0);
    wineShade.setColorAt(0.0, QColor(0xb0, 0x1c, 0x34));
    wineShade.setColorAt(1.0, QColor(0x62, 0x08, 0x1a));
    p.setBrush(wineShade);
    p.drawPath(wine.intersected(bowl));

    const QColor glassEdge(0x5a, 0x66, 0x78);
    p.setPen(outline(glassEdge, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bowl);
    p.drawLine(QPointF(gx, 31), QPointF(gx, 44));
    p.setBrush(QColor(0xee, 0xf3, 0xf8));
    p.drawEllipse(QPointF(gx, 45.5), 7.5, 2.2);
    // A glint on the bowl.
    p.setPen(outline(QColor(255, 255, 255, 230), 1.2));
    p.drawLine(QPointF(gx - 4.5, 15.5), QPointF(gx - 5, 19));
}

} // namespace pictures
