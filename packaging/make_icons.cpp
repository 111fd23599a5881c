// packaging/make_icons.cpp: the program's icons for the desktop, made from
// the main menu's picture of the row "Weine von A - Z" (a bottle beside a
// glass, resources/bitmaps/108.png, 60 x 50 pixels).
//
//   vinalis-make-icons PICTURE OUTPUT-FOLDER NAME
//
// writes OUTPUT-FOLDER/<S>x<S>/apps/NAME.png for every size S of the list
// below, as the hicolor icon theme lays them out. Each icon is the picture
// on a white tile with rounded corners and a grey edge, on a transparent
// square. The build makes the icons with this tool rather than keeping
// edited files: the same picture gives the same icons, byte for byte, on the
// same Qt, and a new picture gives new icons without anyone drawing them.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The picture scaled to width by height. Enlarging first repeats each pixel
// a whole number of times, so that the drawing stays crisp, and smooths only
// the last, fractional step; reducing smooths from the original.
QImage scaledPicture(const QImage& picture, int width, int height)
{
    QImage source = picture;
    const int whole = width / picture.width();
    if (whole >= 2)
        source = picture.scaled(picture.width() * whole, picture.height() * whole, Qt::IgnoreAspectRatio,
                                Qt::FastTransformation);
    if (source.width() == width && source.height() == height)
        return source;
    return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage icon(const QImage& picture, int size)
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

    // The picture, as large as the tile's inner part allows, in the middle.
    const qreal inner = size - 2 * (edge + size * 0.06);
    const qreal factor = std::min(inner / picture.width(), inner / picture.height());
    const int width = std::max(1, static_cast<int>(std::lround(picture.width() * factor)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height() * factor)));
    p.setClipPath(shape);
    p.drawImage(QPoint((size - width) / 2, (size - height) / 2), scaledPicture(picture, width, height));
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vinalis-make-icons PICTURE OUTPUT-FOLDER NAME\n");
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "vinalis-make-icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (const int size : kSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(dir) || !icon(picture, size).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "vinalis-make-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
