// tests/test_icons.cpp: the desktop icons as vinalis-make-icons writes
// them. The large icons must show the main menu's bottle and glass (picture
// 108, 60 x 50 pixels) drawn at their own size: their outlines as sharp as
// their pixels allow, which no enlargement of the 60 x 50 picture is.
#include "support/temp_folder.h"

#include <QImage>
#include <QProcess>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using testing_support::fs::path;

// The folder the tool wrote its icons into, once for all cases of this
// process. CTest runs each case in a process of its own, side by side, so
// every process has a folder of its own.
const path& iconFolder()
{
    static const path folder = [] {
        const path dir = testing_support::uniqueDirectory("icons");
        QProcess tool;
        tool.start(QStringLiteral(VINALIS_MAKE_ICONS),
                   {QString::fromStdString(dir.string()), QStringLiteral("test.icon")});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return dir;
    }();
    return folder;
}

QImage iconOfSize(int size)
{
    const path file = iconFolder() / QStringLiteral("%1x%1/apps/test.icon.png").arg(size).toStdString();
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_ARGB32);
}

bool isWhite(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

// The smallest rectangle holding every pixel of the area that is not white.
QRect drawnBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!isWhite(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Neighbouring pixels (side by side or one above the other) of the image
// whose greys differ by more than 150: an edge from white to a dark outline
// within one pixel.
int sharpSteps(const QImage& image)
{
    int steps = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (x > 0 && std::abs(grey - qGray(image.pixel(x - 1, y))) > 150)
                ++steps;
            if (y > 0 && std::abs(grey - qGray(image.pixel(x, y - 1))) > 150)
                ++steps;
        }
    return steps;
}

// Rows equal to the row above plus columns equal to the column beside them.
int repeatedLines(const QImage& image)
{
    int lines = 0;
    for (int y = 1; y < image.height(); ++y)
        lines += image.copy(0, y, image.width(), 1) == image.copy(0, y - 1, image.width(), 1);
    for (int x = 1; x < image.width(); ++x)
        lines += image.copy(x, 0, 1, image.height()) == image.copy(x - 1, 0, 1, image.height());
    return lines;
}

// Mean difference per channel of two images of one size, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

class LargeIcon : public testing::TestWithParam<int> {};

// The drawing in the icon and in the picture: the icon's part inside its
// tile's edge and margin, and the picture's drawn part enlarged to the same
// box, once by repeating pixels (the sharpest enlargement) and once smoothly.
struct Drawing {
    QRect box; // of the drawing in the icon
    QImage icon;
    QImage repeated;
    QImage smooth;
};

Drawing drawingOf(const QImage& icon)
{
    const QImage picture = QImage(QStringLiteral(VINALIS_BITMAPS "/108.png")).convertToFormat(QImage::Format_ARGB32);
    const int size = icon.width();
    const int margin = size / 32 + size * 6 / 100 + 2;
    const QRect inIcon = drawnBox(icon, QRect(margin, margin, size - 2 * margin, size - 2 * margin));
    const QRect inPicture = drawnBox(picture, picture.rect());
    const QImage part = picture.copy(inPicture);
    return {inIcon, icon.copy(inIcon), part.scaled(inIcon.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation),
            part.scaled(inIcon.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
}

// It is the picture's drawing: seen at the picture's size, the two agree
// (a smooth enlargement of the picture differs from the icon by little).
TEST_P(LargeIcon, ShowsThePicturesDrawingInTheMiddle)
{
    const QImage icon = iconOfSize(GetParam());
    ASSERT_EQ(icon.size(), QSize(GetParam(), GetParam()));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the corners are transparent";
    const Drawing d = drawingOf(icon);
    ASSERT_GT(d.icon.width(), icon.width() / 2);
    const QPointF centre = QRectF(d.box).center();
    EXPECT_NEAR(centre.x(), icon.width() / 2.0, icon.width() * 0.03);
    EXPECT_NEAR(centre.y(), icon.height() / 2.0, icon.height() * 0.03);
    EXPECT_NEAR(d.icon.width() / double(d.icon.height()), d.smooth.width() / double(d.smooth.height()), 0.02);
    EXPECT_LT(meanDifference(d.icon, d.smooth), 20.0);
}

// Its outlines are drawn at its size: nearly as many one-pixel edges as the
// picture enlarged by repeating its pixels (an enlargement that smooths them
// away, as the old icons' did, has few), without that enlargement's blocks
// (rows and columns repeated, as three or four of each picture's pixels).
TEST_P(LargeIcon, IsDrawnAtItsSizeNotEnlarged)
{
    const Drawing d = drawingOf(iconOfSize(GetParam()));
    const int sharp = sharpSteps(d.icon);
    const int sharpest = sharpSteps(d.repeated);
    EXPECT_GT(sharp, sharpest / 2) << "one-pixel edges in the icon: " << sharp
                                   << ", in the enlarged picture: " << sharpest;
    const int lines = d.icon.width() + d.icon.height();
    EXPECT_LT(repeatedLines(d.icon), lines / 3) << "of " << lines << " rows and columns";
    EXPECT_GT(repeatedLines(d.repeated), lines / 3) << "the measure sees an enlargement's blocks";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeIcon, testing::Values(128, 256));

} // namespace
