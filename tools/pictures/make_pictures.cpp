// tools/pictures/make_pictures.cpp: draws the program's pictures.
//
// The pictures among the resources are drawn here with antialiasing rather
// than kept only as edited files, so that anyone can make them again and get
// the same pixels:
//
//   vinalis-make-pictures <directory>
//
// writes them into that directory (normally resources/bitmaps). The main
// menu's four row pictures are 60 x 50 pixels in 24-bit colour:
//
//   105  an open book with a red ribbon      row "Lesezeichen"
//   106  a bunch of grapes with a leaf       row "Rebsorten"
//   107  a thermometer between sun and frost row "Die richtige Temperatur"
//   108  a wine bottle beside a filled glass row "Weine von A - Z"
//
// The rows are white, so every picture has a white background; shapes have
// dark outlines so that they stay legible at the device's size and when the
// presenter shows the screen zoomed. Coordinates are in pixels of the
// 60 x 50 picture; outlines of 1 pixel sit on half-pixel positions where a
// sharp edge matters.
//
// The serving-temperature screen and the imprint have pictures of their own
// sizes (see the comments at their drawings below):
//
//   131  the thermometer chart, 58 x 225, 256 colours
//   144  the scroll's lower roll, 160 x 24
//   145  the scroll's upper roll, 160 x 23
//   146  the parchment between the rolls, 160 x 123
//   134  the imprint's logo strip, 275 x 52, 256 colours
//
// The search form's busy animation has six frames of 159 x 106 pixels in
// 24-bit colour, 148 to 153: red wine poured from a bottle into a glass.
//
// Their lettering is DejaVu Sans, loaded from the file that Debian's
// fonts-dejavu-core installs, so that the same glyphs are drawn wherever the
// generator runs; without that file the generator refuses to write them.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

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

QPen outline(const QColor& color, double width = 1.0)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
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
        {14.5, 18.5}, {23.0, 17.0}, {31.5, 17.0}, {40.0, 18.5},
        {18.8, 25.5}, {27.3, 24.8}, {35.8, 25.5},
        {14.8, 31.5}, {23.0, 32.0}, {31.5, 32.0},
        {19.0, 38.5}, {27.3, 39.0},
        {23.3, 45.0},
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

// 108: a dark green wine bottle with a label, beside a glass of red wine.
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

// Gives a picture the resolution that the files record (100 dpi, Qt's own
// default without a display), so that the files do not depend on the
// screen of the machine that made them.
void setFixedResolution(QImage& image)
{
    constexpr int kDotsPerMeter = 3937;
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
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
    const QString path = directory.filePath(QStringLiteral("%1.png").arg(id));
    if (!rgb.save(path, "PNG")) {
        std::fprintf(stderr, "vinalis-make-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The pictures of the serving-temperature screen and of the imprint.

// The files of the lettering: Debian's fonts-dejavu-core.
const char* const kLetteringFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// The family name under which the lettering was loaded; empty until then.
QString letteringFamily;

// Loads the lettering from its files; false (with a message) when a file is
// missing, because another face would give other pixels.
bool loadLettering()
{
    for (const char* file : kLetteringFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList families = id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            std::fprintf(stderr, "vinalis-make-pictures: cannot load %s (install fonts-dejavu-core)\n", file);
            return false;
        }
        letteringFamily = families.front();
    }
    return true;
}

// The lettering at a pixel size, bold or regular, antialiased, never mixed
// with glyphs of other faces.
QFont lettering(int pixelSize, bool bold)
{
    QFont font(letteringFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return font;
}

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

QColor mix(const QColor& a, const QColor& b, double f)
{
    auto channel = [f](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// Turns a picture into one of at most 256 colours: exactly when it has no
// more; else the 256 most frequent colours are kept (ties by value) and every
// other pixel takes the nearest of them, so that the large areas (white, the
// lines, the column's steps) keep their exact colours and only the rarest
// shades of antialiased edges move a little. The colour table is sorted, so
// the file does not depend on the order in which colours were met.
QImage toIndexed256(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y) | 0xff000000u];
    std::vector<std::pair<int, QRgb>> byFrequency;
    for (const auto& [colour, count] : counts)
        byFrequency.emplace_back(-count, colour);
    std::sort(byFrequency.begin(), byFrequency.end());
    if (byFrequency.size() > 256)
        byFrequency.resize(256);
    QList<QRgb> table;
    for (const auto& entry : byFrequency)
        table.push_back(entry.second);
    std::sort(table.begin(), table.end());

    auto nearest = [&table](QRgb c) {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < table.size(); ++i) {
            const long dr = qRed(c) - qRed(table[i]);
            const long dg = qGreen(c) - qGreen(table[i]);
            const long db = qBlue(c) - qBlue(table[i]);
            const long distance = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    };
    std::map<QRgb, int> indexOf;
    for (const auto& entry : counts)
        indexOf[entry.first] = nearest(entry.first);

    QImage indexed(rgb.width(), rgb.height(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            indexed.setPixel(x, y, static_cast<uint>(indexOf.at(rgb.pixel(x, y) | 0xff000000u)));
    return indexed;
}

enum class Depth { TrueColour, Colours256 };

// Draws one picture of its own size on white and writes it as a PNG of 24
// bits or of 256 colours; false when writing failed.
bool writeSizedPicture(const QDir& directory, int id, int width, int height, Depth depth,
                       const std::function<void(QImage&)>& draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    draw(image);
    QImage out = depth == Depth::Colours256 ? toIndexed256(image) : image.convertToFormat(QImage::Format_RGB888);
    setFixedResolution(out);
    const QString path = directory.filePath(QStringLiteral("%1.png").arg(id));
    if (out.isNull() || !out.save(path, "PNG")) {
        std::fprintf(stderr, "vinalis-make-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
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

// ---------------------------------------------------------------------------
// The search form's busy animation.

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

// Draws the six frames 148 to 153 of the animation and writes them as 24-bit
// PNGs of 159 x 106 pixels; false when a file could not be written.
bool writeAnimationFrames(const QDir& directory)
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
        // The resolution the files record, whatever the machine's screen.
        rgb.setDotsPerMeterX(3937);
        rgb.setDotsPerMeterY(3937);
        const QString path = directory.filePath(QStringLiteral("%1.png").arg(148 + frame));
        if (!rgb.save(path, "PNG")) {
            std::fprintf(stderr, "vinalis-make-pictures: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok;
}

} // namespace

// Writes the pictures into the directory named by the one argument, which
// must exist. Exit code 0 on success, 1 when a file could not be written or
// the lettering is missing, 2 on a wrong command line.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vinalis-make-pictures <directory>\n");
        return 2;
    }
    // Lettering needs the font machinery, but no display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.exists()) {
        std::fprintf(stderr, "vinalis-make-pictures: no directory %s\n", argv[1]);
        return 2;
    }
    bool ok = true;
    ok = writePicture(directory, 105, drawBookmark) && ok;
    ok = writePicture(directory, 106, drawGrapes) && ok;
    ok = writePicture(directory, 107, drawThermometer) && ok;
    ok = writePicture(directory, 108, drawBottleAndGlass) && ok;
    if (!loadLettering())
        return 1;
    ok = writeSizedPicture(directory, 131, kThermometerWidth, kThermometerHeight, Depth::Colours256,
                           drawThermometerChart) && ok;
    ok = writeSizedPicture(directory, 144, kScrollWidth, 24, Depth::TrueColour, drawLowerRoll) && ok;
    ok = writeSizedPicture(directory, 145, kScrollWidth, 23, Depth::TrueColour, drawUpperRoll) && ok;
    ok = writeSizedPicture(directory, 146, kScrollWidth, 123, Depth::TrueColour, drawParchment) && ok;
    ok = writeSizedPicture(directory, 134, 275, 52, Depth::Colours256, drawLogoStrip) && ok;
    ok = writeAnimationFrames(directory) && ok;
    return ok ? 0 : 1;
}
