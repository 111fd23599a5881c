// tools/pictures/picture_kit.cpp: the picture generator's shared pieces:
// pens, colours, lettering, and the PNG files (24 bits, or 256 colours
// chosen so that the large areas keep their exact colours).
#include "picture_kit.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace pictures {

namespace {

// The files of the lettering: Debian's fonts-dejavu-core.
const char* const kLetteringFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// The family name under which the lettering was loaded; empty until then.
QString letteringFamily;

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

} // namespace

QPen outline(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QColor mix(const QColor& a, const QColor& b, double f)
{
    auto channel = [f](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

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

QFont lettering(int pixelSize, bool bold)
{
    QFont font(letteringFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return font;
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

bool savePicture(const QImage& picture, const QDir& directory, int id)
{
    const QString path = directory.filePath(QStringLiteral("%1.png").arg(id));
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "vinalis-make-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeSizedPicture(const QDir& directory, int id, int width, int height, Depth depth,
                       const std::function<void(QImage&)>& draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    draw(image);
    QImage out = depth == Depth::Colours256 ? toIndexed256(image) : image.convertToFormat(QImage::Format_RGB888);
    setFixedResolution(out);
    return savePicture(out, directory, id);
}

} // namespace pictures
