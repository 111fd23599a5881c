// tools/pictures/temperature_pictures.cpp: the serving-temperature screen's
// pictures: the thermometer chart 131 (58 x 225, 256 colours) and the scroll
// the screen unrolls, its lower roll 144 (160 x 24), upper roll 145
// (160 x 23) and the parchment between them 146 (160 x 123).
#include "picture_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pictures {

namespace {

// A deterministic speckle between -1 and 1 for a pixel and a seed: the grain
// of the parchment. A hash rather than a random generator, so that every row
// of a picture can be drawn on its own and still get the same pixels.
double grain(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xffff) / 32767.5 - 1.0;
}

QColor shaded(const QColor& color, double amount)
{
    auto channel = [amount](int c) { return std::clamp(static_cast<int>(std::lround(c + amount)), 0, 255); };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()));
}

// 131: the thermometer chart of the serving-temperature screen, 58 x 225.
// The screen picks a temperature by the row of a tap, 14 rows a degree from
// the top edge, so the chart is drawn for that: a line at the top edge and
// one under each label at the rows below, the labels 18 down to 4 at the left
// between their lines, a glass tube whose column runs from red at the warm
// top to white at the cold bottom, the unit at the top right, and the bulb
// below the last line.
constexpr int kThermometerWidth = 58;
constexpr int kThermometerHeight = 225;
constexpr int kThermometerLines[] = {0, 19, 33, 46, 60, 73, 87, 100, 114, 127, 141, 154, 168, 181, 195, 209};

void drawThermometerChart(QImage& image)
{
    const QColor lineColor(0x6a, 0x6a, 0x74);
    const QColor glassEdge(0x4a, 0x52, 0x60);
    const QColor ink(0x1e, 0x1e, 0x24);
    const QColor unitInk(0x8c, 0x10, 0x20);
    const QColor warm(0xc8, 0x10, 0x24);
    const QColor cold(0xff, 0xf6, 0xf4);

    // The tube (outer edges x 26 to 38) and its bulb, centred on x = 32.
    const double cx = 32.0;
    const QRectF tube(26.5, 2.5, 11.0, 212.0);
    const QPointF bulbCentre(cx, 217.0);
    const double bulbRadius = 7.0;
    // The column inside: 7 px wide, from its rounded top at row 6 down into
    // the bulb; warm to cold from the first label to the last line.
    const int columnLeft = 29;
    const int columnRight = 36; // exclusive
    const int columnTop = 6;
    const int gradientEnd = kThermometerLines[std::size(kThermometerLines) - 1];
    auto columnColour = [&](int row) {
        // 40 steps from red to white: smooth to the eye, few colours.
        const double f = std::clamp(static_cast<double>(row - columnTop) / (gradientEnd - columnTop), 0.0, 1.0);
        return mix(warm, cold, std::floor(f * 39.0 + 0.5) / 39.0);
    };

    QPainter p(&image);

    // The lines, sharp, across the whole width.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int row : kThermometerLines)
        p.fillRect(0, row, kThermometerWidth, 1, lineColor);

    // The glass: tube and bulb as one white outline over the lines.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath tubePath;
    tubePath.addRoundedRect(tube, 5.5, 5.5);
    QPainterPath bulbPath;
    bulbPath.addEllipse(bulbCentre, bulbRadius, bulbRadius);
    const QPainterPath glass = tubePath.united(bulbPath);
    p.setPen(QPen(glassEdge, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(glass);

    // The column, one colour a row, with the lines crossing it a shade darker
    // so that the bands read across the tube too.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int row = columnTop; row < 212; ++row) {
        QColor colour = columnColour(row);
        if (std::find(std::begin(kThermometerLines), std::end(kThermometerLines), row) != std::end(kThermometerLines))
            colour = colour.darker(135);
        int left = columnLeft;
        int right = columnRight;
        if (row == columnTop) {
            // The rounded top of the column.
            ++left;
            --right;
        }
        p.fillRect(left, row, right - left, 1, colour);
    }
    // The bulb, filled with the cold end of the column, with a glint.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    QRadialGradient bulbShade(bulbCentre.x() - 2.0, bulbCentre.y() - 2.0, bulbRadius * 1.4);
    bulbShade.setColorAt(0.0, cold);
    bulbShade.setColorAt(1.0, QColor(0xf0, 0xc8, 0xc8));
    p.setBrush(bulbShade);
    p.drawEllipse(bulbCentre, bulbRadius - 1.6, bulbRadius - 1.6);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(bulbCentre.x() - 2.2, bulbCentre.y() - 2.2), 1.3, 1.1);
    // A glint along the tube's left side.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(27, 8, 1, 200, QColor(0xe6, 0xea, 0xf0));

    // The labels, right-aligned left of the tube, each between its lines.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(lettering(10, true));
    p.setPen(ink);
    for (size_t i = 0; i + 1 < std::size(kThermometerLines); ++i) {
        const int top = kThermometerLines[i] + 1;
        const int bottom = kThermometerLines[i + 1]; // exclusive
        p.drawText(QRect(0, top, 23, bottom - top), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(18 - static_cast<int>(i)));
    }
    // The unit at the top right, in the band of 18.
    p.setPen(unitInk);
    p.drawText(QRect(39, 1, 19, kThermometerLines[1] - 1), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("\u00b0C"));
}

// The scroll: the screen draws the upper roll (145), a band of the parchment
// (146) and the lower roll (144), each 160 px wide, so that the scroll opens
// and closes by the band's height. All three share the columns of the sheet
// and of the rolls. The sheet is centred on column 82, the centre of the
// text the screen writes on it. The rolls end with their knobs before
// column 155, and columns 156 to 159 stay white, antialiased edges included:
// the screen clears the rows that a closing scroll leaves behind only across
// columns 0 to 155.
constexpr int kScrollWidth = 160;
constexpr int kSheetLeft = 18;
constexpr int kSheetRight = 147; // exclusive
constexpr int kRollLeft = 14;
constexpr int kRollRight = 151; // exclusive
constexpr int kRollHeight = 15;

// One pixel of the sheet at column x of the scroll and row y of its picture,
// or white outside the sheet. The edges are a little ragged and darker, the
// surface has a fine grain and faint fibres along its length.
QColor sheetPixel(int x, int y, uint32_t seed)
{
    const int left = kSheetLeft + (grain(0, y, seed + 1) > 0.55 ? 1 : 0);
    const int right = kSheetRight - (grain(1, y, seed + 2) > 0.55 ? 1 : 0);
    if (x < left || x >= right)
        return Qt::white;
    const QColor base(0xf4, 0xe6, 0xc2);
    double shade = 3.0 * grain(x, 0, 7) + 3.5 * grain(x, y, seed);
    const int edge = std::min(x - left, right - 1 - x);
    if (edge < 5)
        shade -= (5 - edge) * 7.0;
    QColor colour = shaded(base, shade);
    if (edge == 0)
        colour = QColor(0xc2, 0xa0, 0x68);
    return colour;
}

void fillSheet(QImage& image, int fromRow, int toRow, uint32_t seed)
{
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < kScrollWidth; ++x)
            image.setPixelColor(x, y, sheetPixel(x, y, seed));
}

// Darkens the sheet's pixels of a row by an amount: the shadow of a roll.
void shadeSheetRow(QImage& image, int row, double amount)
{
    for (int x = kSheetLeft; x < kSheetRight; ++x) {
        const QColor c = image.pixelColor(x, row);
        if (c != QColor(Qt::white))
            image.setPixelColor(x, row, shaded(c, -amount));
    }
}

// A roll of parchment lying across the scroll with its top at row top: a
// shaded cylinder between two wooden knobs, the rolled-up sheet showing as a
// spiral at each end.
void drawRoll(QImage& image, int top)
{
    const QColor rolled(0xe8, 0xd2, 0x9c);
    const QColor rollEdge(0x86, 0x62, 0x2e);
    // The cylinder: lit from above, darkest at its lower edge.
    for (int i = 0; i < kRollHeight; ++i) {
        const double v = (i + 0.5) / kRollHeight;
        const double light = std::sin(M_PI * std::min(1.0, v * 1.25 + 0.05));
        const QColor colour = (i == 0 || i == kRollHeight - 1) ? rollEdge : shaded(rolled, -62.0 + 78.0 * light);
        for (int x = kRollLeft + 3; x < kRollRight - 3; ++x)
            image.setPixelColor(x, top + i, shaded(colour, 2.0 * grain(x, i, 31)));
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The knobs of the rod, dark wood.
    const double knobTop = top + 3.0;
    const double knobHeight = kRollHeight - 6.0;
    for (double knobLeft : {8.5, kRollRight - 2.0}) {
        QLinearGradient wood(0, knobTop, 0, knobTop + knobHeight);
        wood.setColorAt(0.0, QColor(0x9a, 0x62, 0x30));
        wood.setColorAt(0.45, QColor(0x6e, 0x40, 0x1a));
        wood.setColorAt(1.0, QColor(0x40, 0x22, 0x0c));
        p.setPen(QPen(QColor(0x36, 0x1c, 0x08), 0.8));
        p.setBrush(wood);
        p.drawRoundedRect(QRectF(knobLeft, knobTop, 5.5, knobHeight), 2.0, 2.0);
    }
    // The ends of the roll: the sheet's spiral.
    for (double endLeft : {static_cast<double>(kRollLeft), kRollRight - 6.5}) {
        const QRectF end(endLeft + 0.5, top + 0.5, 6.0, kRollHeight - 1.0);
        p.setPen(QPen(rollEdge, 1.0));
        p.setBrush(QColor(0xf2, 0xe2, 0xb8));
        p.drawEllipse(end);
        p.setPen(QPen(rollEdge.lighter(120), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(end.adjusted(1.4, 3.0, -1.4, -3.0));
        p.drawPoint(end.center());
    }
}

// 145: the upper roll, 160 x 23: the sheet leaves the roll downwards and
// runs on in the parchment, whose first two rows this picture covers.
void drawUpperRoll(QImage& image)
{
    fillSheet(image, 14, image.height(), 145);
    for (int row = 18; row < 21; ++row)
        shadeSheetRow(image, row, (21 - row) * 9.0);
    drawRoll(image, 3);
}

// 146: the parchment, 160 x 123. The screen shows its lower rows while the
// scroll is closed and all of them when it is open, so it has no feature
// that would look cut off at any row.
void drawParchment(QImage& image)
{
    fillSheet(image, 0, image.height(), 146);
}

// 144: the lower roll, 160 x 24: the sheet goes into the roll from above;
// its last rows are white below the roll.
void drawLowerRoll(QImage& image)
{
    fillSheet(image, 0, 8, 144);
    for (int row = 2; row < 5; ++row)
        shadeSheetRow(image, row, (row - 1) * 7.0);
    drawRoll(image, 5);
}

} // namespace

bool writeTemperaturePictures(const QDir& directory)
{
    bool ok = true;
    ok = writeSizedPicture(directory, 131, kThermometerWidth, kThermometerHeight, Depth::Colours256,
                           drawThermometerChart) &&
         ok;
    ok = writeSizedPicture(directory, 144, kScrollWidth, 24, Depth::TrueColour, drawLowerRoll) && ok;
    ok = writeSizedPicture(directory, 145, kScrollWidth, 23, Depth::TrueColour, drawUpperRoll) && ok;
    ok = writeSizedPicture(directory, 146, kScrollWidth, 123, Depth::TrueColour, drawParchment) && ok;
    return ok;
}

} // namespace pictures
