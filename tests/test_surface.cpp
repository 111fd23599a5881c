// tests/test_surface.cpp: the drawing surfaces of the Qt presenter,
// headless: bitmaps, rectangles and fills, text with its line breaks and
// clipping, what was drawn since when, and drawing from two threads.
#include "platform/qt/render.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "support/screen_pixels.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace platform;
using namespace testing_support;

// Whether any pixel of the surface outside box differs from white.
bool inkOutside(const Surface& surface, const Rect& box)
{
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (!box.contains(x, y) && surface.pixel(x, y) != kWhite)
                return true;
    return false;
}

// The loop runs over the box's own coordinates and never compares them with the surface's size, so
// callers pass a box that lies wholly on the surface. An empty box has no ink.
bool inkInside(const Surface& surface, const Rect& box)
{
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (surface.pixel(x, y) != kWhite)
                return true;
    return false;
}

// A host without a window: runModalLoop runs the test's checks on the open
TEST(Surface, BitmapBandIsCopiedPixelForPixelAndClippedToBothPictures)
{
    // The resource itself is the reference for the expected pixels. Its size is pinned first
    // because the source rows and columns below are chosen for a picture of 60 by 50.
    const QImage bitmap = bitmapImage(105);
    ASSERT_FALSE(bitmap.isNull());
    ASSERT_EQ(bitmap.width(), 60);
    ASSERT_EQ(bitmap.height(), 50);

    // Rows 30-44 and columns 20-44 of the bitmap, placed at (10, 5).
    Surface surface(100, 80, kWhite);
    // The arguments after the id are the target corner, the source corner and the size. 25 columns
    // and 15 rows from (10, 5) end at x 34 and y 19.
    ASSERT_TRUE(surface.drawBitmap(105, 10, 5, 20, 30, 25, 15));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inBand = x >= 10 && x < 35 && y >= 5 && y < 20;
            // Target pixels map back to the source by undoing one corner and adding the other:
            // (10, 5) shows bitmap pixel (20, 30), and (34, 19) shows (44, 44).
            const Color expected = inBand ? colorOf(bitmap.pixel(20 + x - 10, 30 + y - 5)) : kWhite;
            ASSERT_EQ(surface.pixel(x, y), expected) << "at " << x << ", " << y;
        }

    // A band that starts left of the surface and reaches below the bitmap:
    // only the parts inside both pictures are drawn.
    Surface clipped(100, 80, kWhite);
    // Bitmap columns 0 to 4 fall left of the surface, so columns 5 to 59 land on x 0 to 54. Of the
    // 20 rows asked for, the bitmap has only 40 to 49, which land on y 70 to 79. A clipped draw
    // still returns true.
    ASSERT_TRUE(clipped.drawBitmap(105, -5, 70, 0, 40, 60, 20));
    EXPECT_EQ(clipped.pixel(0, 70), colorOf(bitmap.pixel(5, 40)));
    EXPECT_EQ(clipped.pixel(54, 79), colorOf(bitmap.pixel(59, 49)));
    EXPECT_EQ(clipped.pixel(55, 75), kWhite);
    EXPECT_EQ(clipped.pixel(10, 69), kWhite);
}

TEST(Surface, MissingBitmapDrawsNothing)
{
    Surface surface(20, 20, kGreen);
    // The generation is what drawnSince measures from, so a draw that fails must leave it alone as
    // well as the pixels.
    const uint64_t before = surface.generation();
    EXPECT_FALSE(surface.drawBitmap(99999, 0, 0));
    EXPECT_FALSE(surface.drawBitmap(99999, 0, 0, 0, 0, 10, 10));
    EXPECT_EQ(surface.generation(), before);
    EXPECT_EQ(surface.pixel(5, 5), kGreen);
}

TEST(Surface, RectangleOutlinesWithItsPenAndFillsWithItsBrush)
{
    struct Case {
        const char* name;
        Pen pen;
        Brush brush;
        Color edge; // at the rectangle's corner
        Color inner; // two pixels in from the corner
        Color deepInside; // the middle
    };
    const Pen none{Pen::Style::Null, kBlack, 1};
    const Pen thin{Pen::Style::Solid, kBlack, 1};
    const Pen thick{Pen::Style::Solid, kBlack, 3};
    const Brush red{Brush::Style::Solid, kRed};
    const Brush hollow{Brush::Style::Null, kRed};
    // Each case differs from a neighbour in pen or brush alone. The probe two pixels in tells the
    // widths apart: a pen of 3 covers x 5 to 7 and blackens (7, 7), while a pen of 1 leaves it to
    // the brush. The hollow brush still carries red, which must not appear.
    const Case cases[] = {
        {"null pen fills everything", none, red, kRed, kRed, kRed},
        {"thin pen and brush", thin, red, kBlack, kRed, kRed},
        {"thick pen lies inside", thick, red, kBlack, kBlack, kRed},
        {"hollow brush leaves the inside", thin, hollow, kBlack, kGreen, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface(40, 40, kGreen);
        // Right and bottom are exclusive: the rectangle covers x 5 to 24 and y 5 to 20, outline
        // included.
        const Rect rect{5, 5, 20, 16};
        surface.rectangle(rect, c.pen, c.brush);
        EXPECT_EQ(surface.pixel(5, 5), c.edge);
        EXPECT_EQ(surface.pixel(24, 20), c.edge); // bottom-right pixel
        EXPECT_EQ(surface.pixel(7, 7), c.inner);
        EXPECT_EQ(surface.pixel(15, 13), c.deepInside);
        EXPECT_EQ(surface.pixel(4, 5), kGreen); // just outside, left
        EXPECT_EQ(surface.pixel(25, 21), kGreen); // just outside, bottom-right
    }
}

TEST(Surface, FillsAreNotAntialiased)
{
    Surface surface(30, 30, kWhite);
    surface.fillRect(Rect{3, 4, 10, 10}, kBlue);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const Color c = surface.pixel(x, y);
            // Only the set of colours is checked, not where they lie. A smoothed edge would blend
            // blue with white and show up as a third colour.
            ASSERT_TRUE(c == kBlue || c == kWhite) << describe(c) << " at " << x << ", " << y;
        }
}

TEST(Surface, TextIsClippedToItsBoxUnlessNoClip)
{
    const Font font{13, 0, u"Tahoma"};
    const Rect box{10, 10, 30, 14};
    const Text text = u"Weinführer Weinführer";

    Surface clipped(200, 60, kWhite);
    clipped.drawText(text, box, &font, kBlack, Background::Transparent, DT_LEFT);
    // Without this check, a call that drew nothing at all would pass the clipping check that
    // follows.
    EXPECT_TRUE(inkInside(clipped, box));
    EXPECT_FALSE(inkOutside(clipped, box));

    Surface unclipped(200, 60, kWhite);
    unclipped.drawText(text, box, &font, kBlack, Background::Transparent, DT_LEFT | DT_NOCLIP);
    EXPECT_TRUE(inkOutside(unclipped, box));
}

TEST(Surface, TextBreaksLinesAsTheHandheldReadsThem)
{
    const Font font{13, 0, u"Tahoma"};
    // drawText returns the height of the lines it laid out, so expected values are multiples of
    // the font's own line height and hold whichever face Qt picks.
    const int line = QFontMetrics(qtFont(&font, 13)).height();
    struct Case {
        Text text;
        uint32_t flags;
        int lines;
    };
    // A carriage return and a line feed pair up in either order as one break. "\n\r\n\r" is
    // therefore two breaks and three lines; pairing only "\r\n" would find three breaks in it.
    // Empty text has height 0, not one line.
    const Case cases[] = {
        {u"eins", 0, 1},
        {u"eins\r\nzwei", 0, 2},
        {u"eins\nzwei", 0, 2},
        {u"eins\n\rzwei", 0, 2},
        {u"eins\n\r\n\rzwei", 0, 3}, // one empty line between
        {u"eins\n\nzwei", 0, 3},
        {u"eins\r\nzwei", DT_SINGLELINE, 1},
        {u"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        Surface surface(200, 100, kWhite);
        EXPECT_EQ(surface.drawText(c.text, Rect{0, 0, 200, 100}, &font, kBlack, Background::Transparent, c.flags),
                  c.lines * line);
    }
}

TEST(Surface, WordBreakWrapsAtBlanksAndKeepsLongWordsWhole)
{
    const Font font{13, 0, u"Tahoma"};
    const QFontMetrics metrics(qtFont(&font, 13));
    // The width is exactly that of the two words, so the cases also settle the boundary: a line as
    // wide as the box still fits.
    const int twoWords = metrics.horizontalAdvance(QStringLiteral("eins zwei"));
    struct Case {
        Text text;
        int width;
        uint32_t flags;
        QStringList lines;
    };
    // Without DT_WORDBREAK the width is ignored. At width 5 no word fits, yet each stays whole on
    // a line of its own. A leading blank is kept.
    const Case cases[] = {
        {u"eins zwei drei", twoWords, DT_WORDBREAK, {"eins zwei", "drei"}},
        {u"eins zwei drei", twoWords, 0, {"eins zwei drei"}},
        {u"Donaudampfschiff fährt", 5, DT_WORDBREAK, {"Donaudampfschiff", "fährt"}},
        {u" Trockener Weißwein,", 1000, DT_WORDBREAK, {" Trockener Weißwein,"}},
        {u"eins\r\nzwei drei", twoWords, DT_WORDBREAK, {"eins", "zwei drei"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        EXPECT_EQ(textLines(c.text, metrics, c.width, c.flags), c.lines);
    }
}

TEST(Surface, CentredLinesAreCentredInTheBox)
{
    const Font font{20, 700, u"Tahoma"};
    Surface surface(200, 60, kWhite);
    // The box spans x 20 to 119. The two lines differ greatly in width, so centring them as one
    // left-aligned block would put the short one far off.
    surface.drawText(u"I\r\nIIIIIII", Rect{20, 0, 100, 60}, &font, kBlack, Background::Transparent, DT_CENTER);
    // The ink of each line is centred on x = 70 within a pixel or two.
    const int line = QFontMetrics(qtFont(&font, 20)).height();
    // Half a line height down each line crosses the upright strokes of the letters.
    for (int row : {line / 2, line + line / 2}) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < 200; ++x)
            if (surface.pixel(x, row) != kWhite) {
                if (left < 0)
                    left = x;
                right = x;
            }
        ASSERT_GE(left, 0) << "no ink in row " << row;
        EXPECT_NEAR((left + right) / 2.0, 70.0, 2.5) << "row " << row;
    }
}

TEST(Surface, OpaqueTextFillsItsLineBackground)
{
    const Font font{13, 0, u"Tahoma"};
    Surface surface(100, 30, kGreen);
    surface.drawText(u"Rot", Rect{0, 0, 100, 30}, &font, kBlack, Background::Opaque, DT_LEFT);
    // The green surface makes the white background visible. It belongs to the line of text and
    // does not fill the whole box.
    EXPECT_EQ(surface.pixel(1, 1), kWhite);
    EXPECT_EQ(surface.pixel(90, 1), kGreen); // beyond the text's extent

    Surface transparent(100, 30, kGreen);
    transparent.drawText(u"Rot", Rect{0, 0, 100, 30}, &font, kBlack, Background::Transparent, DT_LEFT);
    EXPECT_EQ(transparent.pixel(1, 1), kGreen);
}

TEST(Surface, DrawnSinceTellsWhichAreaWasDrawnOn)
{
    Surface surface(100, 100, kWhite);
    const uint64_t start = surface.generation();
    surface.fillRect(Rect{0, 0, 10, 10}, kRed);
    EXPECT_TRUE(surface.drawnSince(start, Rect{5, 5, 20, 20}));
    EXPECT_FALSE(surface.drawnSince(start, Rect{50, 50, 20, 20}));
    const uint64_t afterFill = surface.generation();
    EXPECT_GT(afterFill, start);
    // Only drawing later than the given generation counts, so the fill just made is no longer
    // reported, even for the whole surface.
    EXPECT_FALSE(surface.drawnSince(afterFill, Rect{0, 0, 100, 100}));
    ASSERT_TRUE(surface.drawBitmap(105, 40, 40));
    // The bitmap covers 60 by 50 pixels from (40, 40) and so overlaps this area.
    EXPECT_TRUE(surface.drawnSince(afterFill, Rect{50, 50, 20, 20}));
}

TEST(Surface, ConcurrentDrawingNeverShowsHalfAnOperation)
{
    Surface surface(64, 64, kWhite);
    const uint64_t start = surface.generation();
    constexpr int kOperations = 1500;
    std::atomic<bool> torn{false};
    // The count starts at 2 before either thread exists. If the painters raised it themselves, the
    // loop below could end before they began.
    std::atomic<int> running{2};
    auto painter = [&](Color color) {
        for (int i = 0; i < kOperations; ++i)
            surface.fillRect(Rect{0, 0, 64, 64}, color);
        --running;
    };
    std::thread red(painter, kRed);
    std::thread blue(painter, kBlue);
    while (running > 0) {
        // Every fill covers the whole surface, so a snapshot taken between operations has a single
        // colour: white before the first fill, then red or blue. Two colours in one image mean a
        // half-finished fill was seen.
        const QImage image = surface.image();
        const QRgb first = image.pixel(0, 0);
        // Steps of 7 sample 0 to 63, both edges included, which keeps each look short while the
        // painters run.
        for (int y = 0; y < 64 && !torn; y += 7)
            for (int x = 0; x < 64; x += 7)
                if (image.pixel(x, y) != first)
                    torn = true;
    }
    red.join();
    blue.join();
    EXPECT_FALSE(torn);
    // Each fill raises the generation by exactly one, 3000 in all, even when it repaints the same
    // colour. A smaller difference would mean that the threads lost an update.
    EXPECT_EQ(surface.generation() - start, 2u * kOperations);
}

} // namespace
