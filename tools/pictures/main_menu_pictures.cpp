// tools/pictures/main_menu_pictures.cpp: the main menu's four row pictures,
// 60 x 50 pixels in 24-bit colour:
//
//   105  an open book with a red ribbon      row "Lesezeichen"
//   106  a bunch of grapes with a leaf       row "Rebsorten"
//   107  a thermometer between sun and frost row "Die richtige Temperatur"
//   108  a wine bottle beside a filled glass row "Weine von A - Z"
//                                            (bottle_and_glass.cpp, which
//                                            the desktop icons share)
//
// The rows are white, so every picture has a white background; shapes have
// dark outlines so that they stay legible at the device's size and when the
// presenter shows the screen zoomed. Coordinates are in pixels of the
// 60 x 50 picture; outlines of 1 pixel sit on half-pixel positions where a
// sharp edge matters.
#include "bottle_and_glass.h"
#include "picture_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace pictures {

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 50;

// Starts a picture: white, antialiased.
QImage blankPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// 105: an open book with a red ribbon hanging out of it.
void drawBookmark(QPainter& p)
{
    const QColor coverColor(0x2f, 0x4a, 0x7a);
    const QColor pageColor(0xfd, 0xf8, 0xea);
    const QColor pageEdge(0x7a, 0x6a, 0x4c);
    const QColor lineColor(0xa8, 0xa0, 0x90);

    // The cover, a little larger than the pages, behind them.
    QPainterPath cover;
    cover.moveTo(30, 17);
    cover.cubicTo(22, 13, 12, 12, 3, 14);
    cover.lineTo(3, 43);
    cover.cubicTo(12, 41, 22, 42, 30, 46);
    cover.cubicTo(38, 42, 48, 41, 57, 43);
    cover.lineTo(57, 14);
    cover.cubicTo(48, 12, 38, 13, 30, 17);
    cover.closeSubpath();
    p.setPen(outline(coverColor.darker(140)));
    p.setBrush(coverColor);
    p.drawPath(cover);

    // Two pages curving down into the spine.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(30, 15);
        page.cubicTo(30 + side * 8, 10.5, 30 + side * 17, 10, 30 + side * 25, 11.5);
        page.lineTo(30 + side * 25, 40.5);
        page.cubicTo(30 + side * 17, 39, 30 + side * 8, 39.5, 30, 43.5);
        page.closeSubpath();
        QLinearGradient shade(30, 0, 30 + side * 25, 0);
        shade.setColorAt(0.0, pageColor.darker(112));
        shade.setColorAt(0.25, pageColor);
        shade.setColorAt(1.0, pageColor);
        p.setPen(outline(pageEdge));
        p.setBrush(shade);
        p.drawPath(page);
    }

    // Lines of text on both pages, following the pages' curve.
    p.setPen(outline(lineColor, 1.0));
    for (int row = 0; row < 6; ++row) {
        const double y = 17.5 + row * 4.0;
        p.drawLine(QPointF(9, y), QPointF(26, y + 0.5));
        if (row != 2)
            p.drawLine(QPointF(34, y + 0.5), QPointF(row == 5 ? 44 : 51, y));
    }

    // The ribbon: it comes out of the spine's top, lies over the right page
    // and hangs out below the book, ending in a notch.
    const QColor ribbonColor(0xc8, 0x1e, 0x2a);
    QPainterPath ribbon;
    ribbon.moveTo(31, 14);
    ribbon.cubicTo(35, 12, 38, 13, 39.5, 16);
    ribbon.lineTo(39.5, 48.5);
    ribbon.lineTo(36.5, 45.5);
    ribbon.lineTo(33.5, 48.5);
    ribbon.lineTo(33.5, 18);
    ribbon.cubicTo(33.5, 16.5, 32.5, 15.5, 31, 15.5);
    ribbon.closeSubpath();
    QLinearGradient ribbonShade(33.5, 0, 39.5, 0);
    ribbonShade.setColorAt(0.0, ribbonColor.lighter(125));
    ribbonShade.setColorAt(1.0, ribbonColor.darker(125));
    p.setPen(outline(ribbonColor.darker(170)));
    p.setBrush(ribbonShade);
    p.drawPath(ribbon);
}

// 106: a bunch of grapes under its stalk and a vine leaf.
void drawGrapes(QPainter& p)
{
    // The bunch is drawn left of its leaf; this centres the two together.
    p.translate(2, 0);

    // The stalk, drawn first so that the top berries cover its lower end.
    const QColor stalkColor(0x6b, 0x4a, 0x2b);
    p.setPen(outline(stalkColor, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath stalk;
    stalk.moveTo(27, 14);
    stalk.cubicTo(27.5, 9, 29, 6, 32, 3);
    p.drawPath(stalk);
    p.setPen(outline(stalkColor, 1.2));
    QPainterPath tendril;
    tendril.moveTo(29.5, 6.5);
    tendril.cubicTo(25, 5, 22, 7, 23, 10);
    tendril.cubicTo(24, 12, 26.5, 10.5, 25, 9);
    p.drawPath(tendril);

    // The leaf: three lobes, a vein along each.
    const QColor leafColor(0x4f, 0x9a, 0x34);
    QPainterPath leaf;
    leaf.moveTo(31, 6);
    leaf.cubicTo(34, 0.5, 41, 0.5, 44, 3);
    leaf.cubicTo(47, 1.5, 51, 2.5, 51, 5.5);
    leaf.cubicTo(55, 7, 56, 11, 53, 13);
    leaf.cubicTo(53, 17, 48, 19, 45, 16.5);
    leaf.cubicTo(41, 18.5, 36, 16, 37, 12.5);
    leaf.cubicTo(34, 12, 31.5, 9.5, 31, 6);
    leaf.closeSubpath();
    QLinearGradient leafShade(31, 2, 53, 17);
    leafShade.setColorAt(0.0, leafColor.lighter(125));
    leafShade.setColorAt(1.0, leafColor.darker(120));
    p.setPen(outline(leafColor.darker(170)));
    p.setBrush(leafShade);
    p.drawPath(leaf);
    p.setPen(outline(leafColor.darker(160), 0.9));
    p.drawLine(QPointF(32, 6.5), QPointF(50, 12));
    p.drawLine(QPointF(40, 8.5), QPointF(45, 3.5));
    p.drawLine(QPointF(42, 9.2), QPointF(43, 15.5));

    // The berries, from the back row (top) to the front (the tip), so that
    // each row overlaps the one above it a little.
    struct Berry {
        double x;
        double y;
    };
    const double r = 4.6;
    const Berry berries[] = {
        {14.5, 18.5}, {23.0, 17.0}, {31.5, 17.0}, {40.0, 18.5}, {18.8, 25.5}, {27.3, 24.8}, {35.8, 25.5},
        {14.8, 31.5}, {23.0, 32.0}, {31.5, 32.0}, {19.0, 38.5}, {27.3, 39.0}, {23.3, 45.0},
    };
    const QColor berryColor(0x5a, 0x1f, 0x6e);
    for (const Berry& b : berries) {
        QRadialGradient shade(b.x - 1.6, b.y - 1.8, r * 1.6);
        shade.setColorAt(0.0, QColor(0xb0, 0x78, 0xc8));
        shade.setColorAt(0.45, berryColor.lighter(125));
        shade.setColorAt(1.0, berryColor.darker(150));
        p.setPen(outline(QColor(0x35, 0x10, 0x42), 0.9));
        p.setBrush(shade);
        p.drawEllipse(QPointF(b.x, b.y), r, r);
        // A small gloss spot makes each berry read as round.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(b.x - 1.7, b.y - 1.8), 1.1, 0.9);
    }
}

// 107: a thermometer with a red column, a sun at the warm end of its scale
// and a frost star at the cold end.
void drawThermometer(QPainter& p)
{
    const QColor glassEdge(0x55, 0x60, 0x70);
    const QColor mercury(0xd3, 0x1f, 0x26);
    const double cx = 21.5;

    // The glass tube and its bulb as one outline.
    QPainterPath glass;
    glass.moveTo(cx - 4, 37);
    glass.lineTo(cx - 4, 7);
    glass.arcTo(cx - 4, 3, 8, 8, 180, -180);
    glass.lineTo(cx + 4, 37);
    glass.arcTo(cx - 8, 34, 16, 14, 60, -300);
    glass.closeSubpath();
    QLinearGradient glassShade(cx - 8, 0, cx + 8, 0);
    glassShade.setColorAt(0.0, QColor(0xe4, 0xea, 0xf2));
    glassShade.setColorAt(0.4, QColor(0xff, 0xff, 0xff));
    glassShade.setColorAt(1.0, QColor(0xd0, 0xd8, 0xe4));
    p.setPen(outline(glassEdge, 1.2));
    p.setBrush(glassShade);
    p.drawPath(glass);

    // The red column and the filled bulb.
    QLinearGradient redShade(cx - 6, 0, cx + 6, 0);
    redShade.setColorAt(0.0, mercury.lighter(130));
    redShade.setColorAt(1.0, mercury.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(redShade);
    p.drawRoundedRect(QRectF(cx - 1.8, 15, 3.6, 26), 1.5, 1.5);
    p.drawEllipse(QPointF(cx, 41), 5.2, 5.2);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(cx - 2, 39), 1.4, 1.2);

    // The scale beside the tube: a long mark every 8 pixels, short ones between.
    p.setPen(outline(QColor(0x30, 0x30, 0x38), 1.0));
    for (int i = 0; i <= 7; ++i) {
        const double y = 8.5 + i * 4.0;
        const double length = (i % 2 == 0) ? 5.0 : 3.0;
        p.drawLine(QPointF(cx + 6, y), QPointF(cx + 6 + length, y));
    }

    // A sun at the top right: warm.
    const QPointF sun(44, 11);
    p.setPen(outline(QColor(0xe0, 0x8a, 0x00), 1.4));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4.0;
        p.drawLine(QPointF(sun.x() + 5.5 * std::cos(a), sun.y() + 5.5 * std::sin(a)),
                   QPointF(sun.x() + 8.0 * std::cos(a), sun.y() + 8.0 * std::sin(a)));
    }
    QRadialGradient sunShade(sun.x() - 1, sun.y() - 1, 5);
    sunShade.setColorAt(0.0, QColor(0xff, 0xe8, 0x60));
    sunShade.setColorAt(1.0, QColor(0xf5, 0xa8, 0x00));
    p.setPen(outline(QColor(0xd0, 0x80, 0x00), 0.9));
    p.setBrush(sunShade);
    p.drawEllipse(sun, 4.2, 4.2);

    // A frost star at the bottom right: cold.
    const QPointF frost(44, 38);
    const QColor frostColor(0x2a, 0x7f, 0xc8);
    p.setPen(outline(frostColor, 1.5));
    for (int i = 0; i < 3; ++i) {
        const double a = i * M_PI / 3.0 + M_PI / 2.0;
        const QPointF d(7.0 * std::cos(a), 7.0 * std::sin(a));
        p.drawLine(frost - d, frost + d);
    }
    p.setPen(outline(frostColor, 1.1));
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3.0 + M_PI / 2.0;
        const QPointF tip(frost.x() + 4.6 * std::cos(a), frost.y() + 4.6 * std::sin(a));
        for (double turn : {-0.7, 0.7}) {
            const double b = a + M_PI + turn;
            p.drawLine(tip, QPointF(tip.x() + 2.4 * std::cos(b), tip.y() + 2.4 * std::sin(b)));
        }
    }
}

// Draws one picture and writes it as a 24-bit PNG; false when writing failed.
bool writePicture(const QDir& directory, int id, const std::function<void(QPainter&)>& draw)
{
    QImage image = blankPicture();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        draw(painter);
    }
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    setFixedResolution(rgb);
    return savePicture(rgb, directory, id);
}

} // namespace

bool writeMainMenuPictures(const QDir& directory)
{
    bool ok = true;
    ok = writePicture(directory, 105, drawBookmark) && ok;
    ok = writePicture(directory, 106, drawGrapes) && ok;
    ok = writePicture(directory, 107, drawThermometer) && ok;
    ok = writePicture(directory, 108, drawBottleAndGlass) && ok;
    return ok;
}

} // namespace pictures
