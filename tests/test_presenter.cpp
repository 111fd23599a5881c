// tests/test_presenter.cpp: the Qt presenter, headless: drawing surfaces,
// fonts, pictures of the device screen, and the device window driven with
// the stylus as a user drives it.
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/render.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace platform;

constexpr Color kRed{220, 0, 0};
constexpr Color kGreen{0, 200, 0};
constexpr Color kBlue{0, 0, 230};

// Drops the alpha value, so comparisons look at red, green and blue alone.
Color colorOf(QRgb rgb)
{
    return Color{static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)), static_cast<uint8_t>(qBlue(rgb))};
}

std::string describe(Color c)
{
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// Whether any pixel of the surface outside box differs from white.
bool inkOutside(const Surface& surface, const Rect& box)
{
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (!box.contains(x, y) && surface.pixel(x, y) != kWhite)
                return true;
    return false;
}

// Ink is whatever is not white, so the surface must start out white. The box is read as given,
// without clipping it to the surface.
bool inkInside(const Surface& surface, const Rect& box)
{
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (surface.pixel(x, y) != kWhite)
                return true;
    return false;
}

// A host without a window: runModalLoop runs the test's checks on the open
// dialog and then ends it.
class StubHost final : public Host {
public:
    // Called once for each dialog that is run; when it is empty the dialog just ends.
    std::function<void(Dialog*)> inLoop;
    void runModalLoop(Dialog* dialog) override
    {
        if (inLoop)
            inLoop(dialog);
        // A failed ASSERT inside inLoop returns from inLoop alone, so the dialog is ended here
        // even then.
        endDialog(dialog, 0);
    }
    int messageBox(Dialog*, const Text&, const Text&, uint32_t) override { return IDOK; }
    bool launchBrowser(const Text&) override { return false; }
    uint64_t now() override { return 0; }
};

// Installs a host for one test and leaves the platform state as it was.
class HostScope {
public:
    // Declare the scope after its host: it is then destroyed first and takes the host out of the
    // platform while the host still exists.
    explicit HostScope(Host* host) { installHost(host, u"/tmp/"); }
    ~HostScope()
    {
        installHost(nullptr, u"/tmp/");
        // The input panel's flags are global, so one test's panel would otherwise turn up in the
        // next test's pictures.
        state().panelShown = false;
        state().buttonShown = false;
    }
};

// ---------------------------------------------------------------------------
// Surfaces

TEST(Surface, BitmapBandIsCopiedPixelForPixelAndClippedToBothPictures)
{
    // The expected pixels are read from this picture, and the coordinates below count on its size
    // of 60 x 50.
    const QImage bitmap = bitmapImage(105);
    ASSERT_FALSE(bitmap.isNull());
    ASSERT_EQ(bitmap.width(), 60);
    ASSERT_EQ(bitmap.height(), 50);

    // Rows 30-44 and columns 20-44 of the bitmap, placed at (10, 5).
    Surface surface(100, 80, kWhite);
    // The arguments are the bitmap, the target corner, the source corner and the size. A band of
    // 25 x 15 at (10, 5) covers columns 10 to 34 and rows 5 to 19.
    ASSERT_TRUE(surface.drawBitmap(105, 10, 5, 20, 30, 25, 15));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inBand = x >= 10 && x < 35 && y >= 5 && y < 20;
            // Target pixel (12, 6), for example, must show bitmap pixel (22, 31): 20 + 12 - 10 and
            // 30 + 6 - 5.
            const Color expected = inBand ? colorOf(bitmap.pixel(20 + x - 10, 30 + y - 5)) : kWhite;
            ASSERT_EQ(surface.pixel(x, y), expected) << "at " << x << ", " << y;
        }

    // A band that starts left of the surface and reaches below the bitmap:
    // only the parts inside both pictures are drawn.
    Surface clipped(100, 80, kWhite);
    // Five columns fall off the left side, so column 0 shows bitmap column 5 and column 54 shows
    // the last one, 59. Of the 20 rows asked for, the bitmap has ten, 40 to 49, which land on rows
    // 70 to 79.
    ASSERT_TRUE(clipped.drawBitmap(105, -5, 70, 0, 40, 60, 20));
    EXPECT_EQ(clipped.pixel(0, 70), colorOf(bitmap.pixel(5, 40)));
    EXPECT_EQ(clipped.pixel(54, 79), colorOf(bitmap.pixel(59, 49)));
    EXPECT_EQ(clipped.pixel(55, 75), kWhite);
    EXPECT_EQ(clipped.pixel(10, 69), kWhite);
}

TEST(Surface, MissingBitmapDrawsNothing)
{
    Surface surface(20, 20, kGreen);
    // A refused drawing must not raise the generation, or drawnSince would have a drawing to
    // report where nothing changed.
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
        Color edge;       // at the rectangle's corner
        Color inner;      // two pixels in from the corner
        Color deepInside; // the middle
    };
    const Pen none{Pen::Style::Null, kBlack, 1};
    const Pen thin{Pen::Style::Solid, kBlack, 1};
    const Pen thick{Pen::Style::Solid, kBlack, 3};
    const Brush red{Brush::Style::Solid, kRed};
    const Brush hollow{Brush::Style::Null, kRed};
    const Case cases[] = {
        {"null pen fills everything", none, red, kRed, kRed, kRed},
        {"thin pen and brush", thin, red, kBlack, kRed, kRed},
        {"thick pen lies inside", thick, red, kBlack, kBlack, kRed},
        {"hollow brush leaves the inside", thin, hollow, kBlack, kGreen, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Green is neither the pen's nor the brush's colour, so it shows what was left alone: the
        // inside under the null brush, although that brush carries red.
        Surface surface(40, 40, kGreen);
        // The rectangle covers columns 5 to 24 and rows 5 to 20. Its last pixel is therefore (24,
        // 20), and (25, 21) is already outside.
        const Rect rect{5, 5, 20, 16};
        surface.rectangle(rect, c.pen, c.brush);
        EXPECT_EQ(surface.pixel(5, 5), c.edge);
        EXPECT_EQ(surface.pixel(24, 20), c.edge);  // bottom-right pixel
        // This is the third pixel in from the corner. A pen three pixels wide that lies inside the
        // edge covers 5 to 7 and still reaches it; the thin pen leaves it to the brush.
        EXPECT_EQ(surface.pixel(7, 7), c.inner);
        EXPECT_EQ(surface.pixel(15, 13), c.deepInside);
        EXPECT_EQ(surface.pixel(4, 5), kGreen);   // just outside, left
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
            // A blended shade along an edge would be neither of the two colours and fail here.
            ASSERT_TRUE(c == kBlue || c == kWhite) << describe(c) << " at " << x << ", " << y;
        }
}

TEST(Surface, TextIsClippedToItsBoxUnlessNoClip)
{
    const Font font{13, 0, u"Tahoma"};
    const Rect box{10, 10, 30, 14};
    // Two long words are far wider than the box's 30 pixels, while the surface leaves room to the
    // right where unclipped text can be seen.
    const Text text = u"Weinführer Weinführer";

    Surface clipped(200, 60, kWhite);
    clipped.drawText(text, box, &font, kBlack, Background::Transparent, DT_LEFT);
    EXPECT_TRUE(inkInside(clipped, box));
    EXPECT_FALSE(inkOutside(clipped, box));

    Surface unclipped(200, 60, kWhite);
    unclipped.drawText(text, box, &font, kBlack, Background::Transparent, DT_LEFT | DT_NOCLIP);
    EXPECT_TRUE(inkOutside(unclipped, box));
}

TEST(Surface, TextBreaksLinesAsTheHandheldReadsThem)
{
    const Font font{13, 0, u"Tahoma"};
    // Measured on the very font that drawText is expected to use, so the heights below are whole
    // multiples of it.
    const int line = QFontMetrics(qtFont(&font, 13)).height();
    struct Case {
        Text text;
        uint32_t flags;
        int lines;
    };
    // CR LF, a lone LF and LF CR each count as a single break. LF CR twice is therefore two breaks
    // with an empty line between them, and not four breaks.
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
        // The result of drawText is the height of the lines it laid out: nothing for an empty
        // text, three line heights for "eins", an empty line and "zwei".
        EXPECT_EQ(surface.drawText(c.text, Rect{0, 0, 200, 100}, &font, kBlack, Background::Transparent, c.flags),
                  c.lines * line);
    }
}

TEST(Surface, WordBreakWrapsAtBlanksAndKeepsLongWordsWhole)
{
    const Font font{13, 0, u"Tahoma"};
    const QFontMetrics metrics(qtFont(&font, 13));
    // The box is exactly as wide as these two words, so the cases also check that a line which
    // just fits is not broken.
    const int twoWords = metrics.horizontalAdvance(QStringLiteral("eins zwei"));
    struct Case {
        Text text;
        int width;
        uint32_t flags;
        QStringList lines;
    };
    // Without DT_WORDBREAK the width plays no part. With it, a word wider than the box, here 5
    // pixels, gets a line of its own uncut, and a blank at the start of the text is kept.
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
    surface.drawText(u"I\r\nIIIIIII", Rect{20, 0, 100, 60}, &font, kBlack, Background::Transparent, DT_CENTER);
    // The ink of each line is centred on x = 70 within a pixel or two.
    const int line = QFontMetrics(qtFont(&font, 20)).height();
    for (int row : {line / 2, line + line / 2}) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < 200; ++x)
            if (surface.pixel(x, row) != kWhite) {
                // Keeps the first inked column in left and moves right along to the last, so their
                // mean is the middle of the line's ink.
                if (left < 0)
                    left = x;
                right = x;
            }
        // Without ink both ends would still be -1 and their mean would say nothing, so the test
        // stops here.
        ASSERT_GE(left, 0) << "no ink in row " << row;
        EXPECT_NEAR((left + right) / 2.0, 70.0, 2.5) << "row " << row;
    }
}

TEST(Surface, OpaqueTextFillsItsLineBackground)
{
    const Font font{13, 0, u"Tahoma"};
    Surface surface(100, 30, kGreen);
    // Opaque text lays white behind its own extent and not across the box: column 1 turns white,
    // while column 90 stays green although the box reaches to 99.
    surface.drawText(u"Rot", Rect{0, 0, 100, 30}, &font, kBlack, Background::Opaque, DT_LEFT);
    EXPECT_EQ(surface.pixel(1, 1), kWhite);
    EXPECT_EQ(surface.pixel(90, 1), kGreen); // beyond the text's extent

    Surface transparent(100, 30, kGreen);
    transparent.drawText(u"Rot", Rect{0, 0, 100, 30}, &font, kBlack, Background::Transparent, DT_LEFT);
    EXPECT_EQ(transparent.pixel(1, 1), kGreen);
}

TEST(Surface, DrawnSinceTellsWhichAreaWasDrawnOn)
{
    Surface surface(100, 100, kWhite);
    // The generation serves as a time stamp: drawnSince is asked about the drawing done after it
    // was read.
    const uint64_t start = surface.generation();
    // The fill covers pixels 0 to 9 both ways. It meets the first area asked about, which starts
    // at 5, and misses the second, which starts at 50.
    surface.fillRect(Rect{0, 0, 10, 10}, kRed);
    EXPECT_TRUE(surface.drawnSince(start, Rect{5, 5, 20, 20}));
    EXPECT_FALSE(surface.drawnSince(start, Rect{50, 50, 20, 20}));
    const uint64_t afterFill = surface.generation();
    EXPECT_GT(afterFill, start);
    // Measured from a stamp taken after the fill, the fill no longer counts, even for the whole
    // surface.
    EXPECT_FALSE(surface.drawnSince(afterFill, Rect{0, 0, 100, 100}));
    // The bitmap of 60 x 50 covers columns 40 to 99 and rows 40 to 89, so it reaches into the area
    // starting at (50, 50).
    ASSERT_TRUE(surface.drawBitmap(105, 40, 40));
    EXPECT_TRUE(surface.drawnSince(afterFill, Rect{50, 50, 20, 20}));
}

TEST(Surface, ConcurrentDrawingNeverShowsHalfAnOperation)
{
    Surface surface(64, 64, kWhite);
    const uint64_t start = surface.generation();
    constexpr int kOperations = 1500;
    std::atomic<bool> torn{false};
    // Each painter counts itself out when it is done, and the main thread keeps taking pictures
    // until both have.
    std::atomic<int> running{2};
    auto painter = [&](Color color) {
        // Each operation paints the whole surface in one colour, so a picture with two colours can
        // only come from the middle of an operation.
        for (int i = 0; i < kOperations; ++i)
            surface.fillRect(Rect{0, 0, 64, 64}, color);
        --running;
    };
    std::thread red(painter, kRed);
    std::thread blue(painter, kBlue);
    while (running > 0) {
        const QImage image = surface.image();
        // The picture is compared with its own first pixel, since which painter came last is not
        // known; white, from before the first fill, is just as good.
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < 64 && !torn; y += 7)
            for (int x = 0; x < 64; x += 7)
                if (image.pixel(x, y) != first)
                    torn = true;
    }
    // Both threads use the surface by reference, so they must be finished before it goes out of
    // scope; a std::thread destroyed while joinable would also end the program.
    red.join();
    blue.join();
    EXPECT_FALSE(torn);
    // Two painters with 1500 fills each must give exactly 3000 generations. A smaller number would
    // mean that counts were lost between the threads.
    EXPECT_EQ(surface.generation() - start, 2u * kOperations);
}

// ---------------------------------------------------------------------------
// Fonts

TEST(Fonts, HandheldFacesAreDrawnWithInstalledLookAlikes)
{
    for (const char16_t* face : {u"Tahoma", u"MS Sans Serif", u"BethHand"}) {
        SCOPED_TRACE(toUtf8(face));
        const QString family = substituteFamily(face);
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
        const Font font{13, 700, face};
        // The family as the font database names it, without its foundry.
        const QString used = QFontInfo(qtFont(&font, 13)).family();
        EXPECT_EQ(used.section(QStringLiteral(" ["), 0, 0), family) << used.toStdString();
    }
    // A face nobody knows is drawn as Tahoma is.
    EXPECT_EQ(substituteFamily(u"Keine Schrift dieses Namens"), substituteFamily(u"Tahoma"));
}

TEST(Fonts, SizeIsTheLargestWhoseLineHeightFitsTheCell)
{
    for (const char16_t* face : {u"Tahoma", u"BethHand"})
        for (int cell : {8, 11, 13, 14, 15, 16, 20, 24})
            for (int weight : {0, 400, 700}) {
                SCOPED_TRACE(toUtf8(face) + " " + std::to_string(cell) + " / " + std::to_string(weight));
                const Font font{cell, weight, face};
                const QFont qfont = qtFont(&font, 13);
                EXPECT_LE(QFontMetrics(qfont).height(), cell);
                QFont larger = qfont;
                // The size is checked from both sides: the chosen one fits the cell, and one pixel
                // more no longer does. The first check alone would also pass for a font that is
                // far too small.
                larger.setPixelSize(qfont.pixelSize() + 1);
                EXPECT_GT(QFontMetrics(larger).height(), cell);
                // Of the weights tried, 700 alone is bold; 0, which gives no weight, is drawn like
                // 400.
                EXPECT_EQ(qfont.bold(), weight == 700);
            }
    // Without a font, the fall-back cell height counts.
    EXPECT_LE(QFontMetrics(qtFont(nullptr, 20)).height(), 20);
    // Without this comparison, a fall-back that ignored the cell height and always chose a small
    // font would pass the line before.
    EXPECT_GT(qtFont(nullptr, 20).pixelSize(), qtFont(nullptr, 13).pixelSize());
}

// The fonts the screens give their labels (cell height, weight); every other
// label is drawn in its template's font.
const std::map<std::pair<int, int>, std::pair<int, int>>& screenFonts()
{
    // The key is the template's id and the control's id. A control without an entry is measured in
    // its template's font, so a screen that sets another font needs its entry here, or the width
    // test measures the wrong one.
    static const std::map<std::pair<int, int>, std::pair<int, int>> fonts = {
        {{102, 1007}, {14, 700}}, {{102, 1008}, {14, 700}}, {{102, 1009}, {14, 700}}, {{102, 1010}, {14, 700}},
        {{102, 1023}, {13, 0}},   {{102, 1025}, {13, 0}},   {{102, 1026}, {13, 0}},   {{126, 1000}, {20, 700}},
        {{126, 1019}, {13, 700}}, {{126, 1007}, {13, 700}}, {{126, 1008}, {13, 700}}, {{126, 1009}, {13, 700}},
        {{126, 1010}, {13, 700}}, {{126, 1011}, {13, 700}}, {{109, 1045}, {15, 700}}, {{128, 1080}, {20, 700}},
        {{129, 1055}, {20, 700}}, {{132, 1057}, {20, 700}}, {{136, 1058}, {20, 700}}, {{137, 1057}, {20, 700}},
    };
    return fonts;
}

TEST(Fonts, EveryLabelOfTheTemplatesFitsItsWidth)
{
    QStyle* style = QApplication::style();
    // The indicator and the gap after it take their room from the control's width, so that much
    // less is left for the label. The figures come from the style in use.
    const int checkIndicator =
        style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int buttonMargin = style->pixelMetric(QStyle::PM_ButtonMargin);
    for (const DialogTemplate& t : allTemplates()) {
        const UnitScale scale = unitScaleFor(t);
        const Font templateFont{templateFontCellHeight(t), 0, t.fontFace};
        for (const ControlTemplate& c : t.controls) {
            // The text may be a null pointer as well as empty; the pointer has to be tested before
            // it is read.
            if (!c.text || !*c.text)
                continue;
            int width = scale.toPixels(c.rect).width;
            if (c.controlClass == ControlClass::CheckBox) {
                // The search form's 10-unit boxes hide their texts on purpose.
                if (c.rect.width <= 10)
                    continue;
                width -= checkIndicator;
            } else if (c.controlClass == ControlClass::Button) {
                width -= buttonMargin;
            } else if (c.controlClass != ControlClass::Static) {
                // Controls of other classes are not measured. Statics pass through with their full
                // width.
                continue;
            }
            // A screen's own font wins over the template's, since that is what the user sees in
            // the label.
            const auto own = screenFonts().find({t.id, c.id});
            const Font font = own == screenFonts().end() ? templateFont
                                                         : Font{own->second.first, own->second.second, u"Tahoma"};
            const QFontMetrics metrics(qtFont(&font, templateFont.cellHeight));
            // The text is wrapped at the label's width first, and long words are kept whole. In
            // effect a line is too wide where a single word is; how many lines there are is not
            // checked.
            for (const QString& line : textLines(c.text, metrics, width, DT_WORDBREAK))
                EXPECT_LE(metrics.horizontalAdvance(line), width)
                    << "template " << t.id << ", control " << c.id << ": \"" << line.toStdString() << "\"";
        }
    }
}

// The texts the screens put into labels at run time, in the label's width.
TEST(Fonts, RunTimeLabelsFitTheirWidth)
{
    struct Case {
        int templateId;
        Rect units;
        Font font;
        Text text;
    };
    // The rectangles are in dialog units and have to go through their template's scale before they
    // can be compared with text widths in pixels.
    const Case cases[] = {
        {137, {3, 6, 151, 13}, {20, 700, u"Tahoma"}, u"Hilfe für 'Weine von A - Z'"},
        {137, {3, 6, 151, 13}, {16, 700, u"Tahoma"}, u"Hilfe zu 'Die richtige Temperatur'"},
        {126, {10, 134, 98, 8}, {13, 0, u"Tahoma"}, u"überdurchschnittlich (**)"},
    };
    for (const Case& c : cases) {
        const DialogTemplate* t = findTemplate(c.templateId);
        ASSERT_NE(t, nullptr);
        const QFontMetrics metrics(qtFont(&c.font, 13));
        // Here the text is measured as one line without wrapping, so it has to fit as a whole.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdU16String(c.text)), unitScaleFor(*t).toPixels(c.units).width)
            << toUtf8(c.text);
    }
}

// Sets up sharing: the dialog and controls 1007 and 1008 hold one font, and 1010 holds another, so
// the test can see that deleting the first clears three holders and spares the fourth.
intptr_t fontDialogProc(Window* dialog, Message message, WParam, LParam)
{
    if (message == WM_INITDIALOG) {
        const Font* shared = createFont(14, 700, u"Tahoma");
        const Font* other = createFont(11, 0, u"Tahoma");
        setWindowFont(dialog, shared, Redraw::No);
        setWindowFont(dialogItem(dialog, 1007), shared, Redraw::Yes);
        setWindowFont(dialogItem(dialog, 1008), shared, Redraw::Yes);
        setWindowFont(dialogItem(dialog, 1010), other, Redraw::Yes);
    }
    return 0;
}

TEST(Fonts, DeletingAFontReleasesItFromEveryControlThatHoldsIt)
{
    StubHost host;
    HostScope scope(&host);
    host.inLoop = [](Dialog* dialog) {
        // The procedure kept no copy of its font pointers, so they are read back from the controls
        // that hold them.
        const Font* shared = dialogItem(dialog, 1007)->font;
        const Font* other = dialogItem(dialog, 1010)->font;
        ASSERT_NE(shared, nullptr);
        // From here on the pointer is used as a mere value, to be compared or passed on; the font
        // behind it must not be read.
        deleteFont(shared);
        EXPECT_EQ(dialog->font, nullptr);
        EXPECT_EQ(dialogItem(dialog, 1007)->font, nullptr);
        EXPECT_EQ(dialogItem(dialog, 1008)->font, nullptr);
        // Deleting goes by the font and not by the dialog: a control in the same dialog with
        // another font keeps it.
        EXPECT_EQ(dialogItem(dialog, 1010)->font, other);
        deleteFont(shared); // a second release is ignored
        deleteFont(other);
        EXPECT_EQ(dialogItem(dialog, 1010)->font, nullptr);
    };
    dialogBox(102, nullptr, fontDialogProc, 0);
}

// ---------------------------------------------------------------------------
// Pictures of the device screen

intptr_t paintedMenuProc(Window* dialog, Message message, WParam, LParam second)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
        return 0;
    case WM_DRAWITEM: {
        // The second parameter points to the drawing order with the button's surface and
        // rectangle. The answer 1 tells the platform that the button has been drawn.
        const auto* item = reinterpret_cast<const DrawItem*>(second);
        item->surface->rectangle(item->rect, Pen{}, Brush{Brush::Style::Solid, kGreen});
        return 1;
    }
    default:
        return 0;
    }
}

bool isTitleBlue(Color c)
{
    // Tells by the distance from red, not by an exact shade: (0, 0, 230) passes, while grey (128,
    // 128, 128) and white fail because blue is no higher than red. Green is not looked at.
    return c.blue > c.red + 60 && c.blue > 120;
}

TEST(Render, ScreenShowsTitleBarPicturesAndOwnerDrawnButtons)
{
    StubHost host;
    HostScope scope(&host);
    // The checks sit in a callback. If the dialog never opened, none of them would run and the
    // test would pass, so the flag is asserted at the end.
    bool checked = false;
    host.inLoop = [&](Dialog* dialog) {
        checked = true;
        const QImage screen = renderDeviceScreen();
        ASSERT_EQ(screen.width(), kScreenWidth);
        ASSERT_EQ(screen.height(), kScreenHeight);
        EXPECT_EQ(screen.format(), QImage::Format_RGB888);
        // Takes screen coordinates. A control's rectangle counts from the client area, so
        // kTitleBarHeight is added to its y wherever it is used here.
        auto at = [&](int x, int y) { return colorOf(screen.pixel(x, y)); };

        // The title bar, with white ink of the title at its left and of the
        // OK button at its right.
        EXPECT_TRUE(isTitleBlue(at(2, 2))) << describe(at(2, 2));
        auto whiteIn = [&](int left, int right) {
            // Leaves out four rows at the top and the bottom, so white at the bar's edge is not
            // taken for text.
            for (int y = 4; y < kTitleBarHeight - 4; ++y)
                for (int x = left; x < right; ++x)
                    if (at(x, y) == kWhite)
                        return true;
            return false;
        };
        EXPECT_TRUE(whiteIn(4, 60));
        EXPECT_TRUE(whiteIn(kScreenWidth - 36, kScreenWidth - 4));

        // The row picture 108 at its control's corner, pixel for pixel, in
        // its frame.
        const Rect picture = dialogItem(dialog, 1005)->rect;
        const QImage bitmap = bitmapImage(108);
        ASSERT_FALSE(bitmap.isNull());
        // Every third pixel in both directions is compared, enough to notice a shifted or scaled
        // picture.
        for (int y = 0; y < bitmap.height(); y += 3)
            for (int x = 0; x < bitmap.width(); x += 3)
                ASSERT_EQ(at(picture.x + x, kTitleBarHeight + picture.y + y), colorOf(bitmap.pixel(x, y)))
                    << "picture pixel " << x << ", " << y;
        // One pixel up and left of the control's rectangle: the frame lies around the picture and
        // takes nothing from it.
        EXPECT_EQ(at(picture.x - 1, kTitleBarHeight + picture.y - 1), (Color{128, 128, 128}));

        // The owner-drawn row button, painted green by the dialog procedure,
        // shows where the picture and the label do not cover it.
        const Rect button = dialogItem(dialog, 1006)->rect;
        EXPECT_EQ(at(button.x + button.width - 3, kTitleBarHeight + button.y + 2), kGreen);
        // The picture lies over the button.
        EXPECT_NE(at(picture.x + 5, kTitleBarHeight + picture.y + 5), kGreen);

        // The client area below the controls is the dialog's white, the
        // menu bar is not.
        EXPECT_EQ(at(120, kTitleBarHeight + kClientHeight - 3), kWhite);
        EXPECT_NE(at(5, kScreenHeight - 3), kWhite);
    };
    dialogBox(102, nullptr, paintedMenuProc, 0);
    EXPECT_TRUE(checked);
}

intptr_t plainProc(Window* dialog, Message message, WParam, LParam)
{
    if (message == WM_INITDIALOG)
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
    return 0;
}

// Rows of the screen in which some pixel is not white.
int inkedRows(const QImage& screen, int top, int bottom)
{
    // A row counts once, at its first pixel that is not white, and bottom itself is not part of
    // the range.
    int rows = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (colorOf(screen.pixel(x, y)) != kWhite) {
                ++rows;
                break;
            }
    return rows;
}

TEST(Render, InputPanelAndMessageBoxLieOverTheScreen)
{
    StubHost host;
    HostScope scope(&host);
    host.inLoop = [&](Dialog*) {
        // The imprint's lower client area holds only its logo's band; the
        // panel covers the 80 rows above the menu bar.
        const int panelTop = kTitleBarHeight + kClientHeight - 80;
        // The same dialog is drawn twice with nothing but this flag changed, so a difference
        // between the pictures can only be the panel.
        state().panelShown = false;
        const QImage without = renderDeviceScreen();
        state().panelShown = true;
        const QImage with = renderDeviceScreen();
        // Not one of the panel's 80 rows may be white throughout, so the panel has to reach over
        // its full height.
        EXPECT_EQ(inkedRows(with, panelTop, panelTop + 80), 80);
        EXPECT_NE(with.copy(0, panelTop, 240, 80), without.copy(0, panelTop, 240, 80));
        // Above the panel nothing changes.
        EXPECT_EQ(with.copy(0, 0, 240, panelTop), without.copy(0, 0, 240, panelTop));
        // The panel is put away before the box is drawn, because the box's picture is compared
        // with the one taken without a panel.
        state().panelShown = false;

        // The box is handed to the renderer as plain data, so no modal box has to be open and
        // nothing waits for an answer.
        const MessageBoxView box{u"FRAGE", u"Soll das Lesezeichen gelöscht werden?", MB_YESNO | MB_ICONQUESTION};
        const QImage boxed = renderDeviceScreen(&box);
        // The box's caption bar crosses the middle of the screen.
        int blueRows = 0;
        // Counts down the middle column, from row 60 on.
        for (int y = 60; y < 260; ++y)
            if (isTitleBlue(colorOf(boxed.pixel(120, y))))
                ++blueRows;
        // Fifteen rows of title colour make a bar; the strokes of a line of text would give far
        // fewer.
        EXPECT_GE(blueRows, 15);
        // The top 26 rows must be the same as without the box, so the box leaves the top of the
        // screen alone.
        EXPECT_EQ(boxed.copy(0, 0, 240, 26), without.copy(0, 0, 240, 26));
    };
    dialogBox(132, nullptr, plainProc, 0);
}

// ---------------------------------------------------------------------------
// The device window, driven as a user drives it

// A tap of the stylus at a point of the screen, delivered to the widget
// there as the window system delivers it. Qt moves the focus on a click only
// for events that come from the window system, so that part is done here.
void tapAt(QWidget* window, QPoint point)
{
    // childAt finds the innermost visible child at the point and returns null where there is none;
    // the window itself then takes the tap.
    QWidget* target = window->childAt(point);
    if (!target)
        target = window;
    // Walks from the widget hit towards the window and stops at the first one that accepts focus
    // by click, so a tap on an inner part focuses the control around it.
    for (QWidget* w = target; w; w = w->parentWidget())
        if (w->focusPolicy() & Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    // The point is given in the window's coordinates, while a mouse event needs it in those of the
    // widget that receives it.
    const QPointF local = target->mapFrom(window, QPointF(point));
    const QPointF global = window->mapToGlobal(QPointF(point));
    // The last button argument is the state after the event: the left button is down after the
    // press, and none is after the release. sendEvent delivers directly, without the event queue.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The middle of a control, moved from client to screen coordinates. For {10, 20, 40, 16} that is x
// = 30 and y = kTitleBarHeight + 28.
QPoint screenPoint(const Rect& clientRect)
{
    return QPoint(clientRect.x + clientRect.width / 2, kTitleBarHeight + clientRect.y + clientRect.height / 2);
}

QPoint okButton()
{
    return QPoint(kScreenWidth - 20, kTitleBarHeight / 2);
}

// Hidden buttons do not count, so a test can also use this to check that a dialog's button has
// gone from the screen.
QPushButton* visibleButton(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

// One form for all messages, with 0 in what a message does not have: a stylus move fills x and y,
// a command fills id and code.
struct Received {
    Message message;
    int id;
    int code;
    int x;
    int y;
};

// What the dialog procedures of the window tests received.
std::vector<Received> received;
// askingProc is a plain function without captures, so the test passes the box's flags to it, and
// gets the answer back, through these two globals.
int answerReceived = 0;
uint32_t boxFlags = MB_OK;

// Opening a dialog leaves no record, so the tests see what came from the user or from the controls
// and nothing else.
intptr_t recordingProc(Window* dialog, Message message, WParam first, LParam second)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
        return 0;
    case WM_MOUSEMOVE:
        received.push_back({message, 0, 0, pointX(second), pointY(second)});
        return 0;
    case WM_NOTIFY:
    case WM_HSCROLL:
        received.push_back({message, static_cast<int>(first), 0, 0, 0});
        return 0;
    case WM_COMMAND:
        received.push_back({message, lowWord(first), highWord(first), 0, 0});
        // OK is the one command that ends the dialog here, and its 7 can be told from the 0 that a
        // dialog returns when the window is closed.
        if (lowWord(first) == IDOK)
            endDialog(dialog, 7);
        return 0;
    default:
        return 0;
    }
}

// The inner dialog runs to its end inside this call before the label's command is recorded, so the
// inner dialog's commands stand before that one in the list.
intptr_t nestingProc(Window* dialog, Message message, WParam first, LParam second)
{
    if (message == WM_COMMAND && lowWord(first) == 1007)
        dialogBox(136, dialog, recordingProc, 0);
    return recordingProc(dialog, message, first, second);
}

// Asks while the dialog is still starting and ends it with the answer, so the box's result can be
// checked twice: in the global and as the result of dialogBox.
intptr_t askingProc(Window* dialog, Message message, WParam, LParam)
{
    if (message == WM_INITDIALOG) {
        answerReceived = messageBox(dialog, u"Wirklich?", u"FRAGE", boxFlags);
        endDialog(dialog, answerReceived);
    }
    return 0;
}

// The shown window with its host, and a script of steps that run one after
// another from the event loop while a dialog waits for the user.
class DeviceWindowTest : public testing::Test {
protected:
    // The host is built on the window and the scope on the host, so the order of the members
    // matters. They are destroyed the other way round, which uninstalls the host before it and the
    // window go.
    DeviceWindowTest() : host(window), scope(&host)
    {
        received.clear();
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Whatever goes wrong, the dialogs end: the test fails instead of hanging.
        QTimer::singleShot(20000, &window, [this] {
            ADD_FAILURE() << "the script did not end the dialogs";
            host.closeRequested();
        });
    }

    // Call this before dialogBox, which does not return until the dialog has ended; the steps run
    // from the event loop in the meantime. A second call replaces the steps and starts at the
    // first, so one test can drive several dialogs in turn.
    void script(std::vector<std::function<void()>> steps)
    {
        steps_ = std::move(steps);
        next_ = 0;
        // The window is the context of this timer, so a call still waiting when the fixture goes
        // is dropped with the window.
        QTimer::singleShot(30, &window, [this] { step(); });
    }

    DeviceWindow window;
    QtHost host;
    HostScope scope;

private:
    void step()
    {
        if (next_ >= steps_.size())
            return;
        // A step looks at the screen once the window has done what the
        // previous step asked of it.
        if (window.hasPendingWork()) {
            QTimer::singleShot(5, &window, [this] { step(); });
            return;
        }
        // The index moves on before the step runs, and the next timer is set after the step has
        // returned. A step must therefore not wait for something that a later step does.
        steps_[next_++]();
        QTimer::singleShot(30, &window, [this] { step(); });
    }

    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
};

TEST_F(DeviceWindowTest, TapOnANotifyingLabelAndOkReachTheDialog)
{
    Rect label;
    script({
        [&] {
            ASSERT_NE(topDialog(), nullptr);
            // The rectangle is copied because the checks after dialogBox still need it, when the
            // dialog and its controls are gone.
            label = dialogItem(topDialog(), 1007)->rect;
            tapAt(&window, screenPoint(label));
        },
        [&] { tapAt(&window, okButton()); },
    });
    // The 7 comes from recordingProc's answer to OK, so the dialog ended by the second tap and not
    // by the time limit.
    EXPECT_EQ(dialogBox(102, nullptr, recordingProc, 0), 7);

    std::vector<Received> commands;
    for (const Received& r : received)
        if (r.message == WM_COMMAND)
            commands.push_back(r);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].id, 1007);
    EXPECT_EQ(commands[0].code, STN_CLICKED);
    EXPECT_EQ(commands[1].id, IDOK);
    // The stylus was reported at the tap, in the label's own coordinates.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().message, static_cast<Message>(WM_MOUSEMOVE));
    // screenPoint aims at the middle of the label, so in the label's own coordinates the tap lies
    // at half its width and height.
    EXPECT_EQ(received.front().x, label.width / 2);
    EXPECT_EQ(received.front().y, label.height / 2);
}

TEST_F(DeviceWindowTest, CheckBoxTapTogglesItsModelOnce)
{
    // The pointers live outside the steps because a later step uses what an earlier one found.
    Window* box = nullptr;
    QCheckBox* widget = nullptr;
    script({
        [&] {
            box = dialogItem(topDialog(), 1015);
            tapAt(&window, screenPoint(box->rect));
        },
        [&] {
            EXPECT_TRUE(box->checked);
            // Looks for the visible check box that covers a point three pixels inside the
            // control's corner. Its geometry is compared in client coordinates, without the title
            // bar's height.
            for (QCheckBox* candidate : window.findChildren<QCheckBox*>())
                if (candidate->isVisible() && candidate->geometry().contains(box->rect.x + 3, box->rect.y + 3))
                    widget = candidate;
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(widget->isChecked());
            tapAt(&window, screenPoint(box->rect));
        },
        [&] {
            EXPECT_FALSE(box->checked);
            EXPECT_FALSE(widget->isChecked());
            // A change of the model is shown without a message.
            setCheck(box, Check::Checked);
        },
        [&] {
            // The widget had been switched off by the second tap, so a tick here can only come
            // from the model's change in the step before.
            EXPECT_TRUE(widget->isChecked());
            tapAt(&window, okButton());
        },
    });
    dialogBox(126, nullptr, recordingProc, 0);
    int clicks = 0;
    for (const Received& r : received)
        if (r.message == WM_COMMAND && r.id == 1015)
            ++clicks;
    // The state changed three times, but the change made through setCheck is not a click and sends
    // no command.
    EXPECT_EQ(clicks, 2);
}

TEST_F(DeviceWindowTest, InputPanelTypesGermanLettersIntoTheFocusedEdit)
{
    // Keys of the panel: 20 px wide, 16 px high, from the panel's top.
    const int panelTop = kTitleBarHeight + kClientHeight - 80;
    // The middle of a key: column 10 in row 2 gives x = 210 and y = panelTop + 40.
    auto key = [&](int column, int row) { return QPoint(column * 20 + 10, panelTop + row * 16 + 8); };
    Window* edit = nullptr;
    Text typed;
    script({
        [&] {
            edit = dialogItem(topDialog(), 1012);
            tapAt(&window, screenPoint(edit->rect));
            // The panel's button in the menu bar.
            state().buttonShown = true;
            // The flag by itself is plain state; this call tells the window about it, so that the
            // button is there for the tap in the next step.
            window.inputPanelChanged();
        },
        [&] { tapAt(&window, QPoint(kScreenWidth - 20, kScreenHeight - kMenuBarHeight / 2)); },
        [&] {
            EXPECT_TRUE(state().panelShown);
            tapAt(&window, key(10, 2)); // ä
        },
        [&] { tapAt(&window, QPoint(20, panelTop + 4 * 16 + 8)); }, // shift
        [&] { tapAt(&window, key(10, 1)); },                        // Ü
        [&] { tapAt(&window, key(10, 0)); },                        // ß
        [&] { tapAt(&window, QPoint(120, panelTop + 4 * 16 + 8)); }, // space
        [&] { tapAt(&window, key(11, 0)); },                        // backspace
        [&] {
            typed = edit->text; // the edit goes with its dialog
            tapAt(&window, okButton());
        },
    });
    dialogBox(126, nullptr, recordingProc, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(typed, u"äÜß");
    int focus = 0;
    int changes = 0;
    for (const Received& r : received)
        if (r.message == WM_COMMAND && r.id == 1012) {
            focus += r.code == EN_SETFOCUS;
            changes += r.code == EN_CHANGE;
        }
    // The edit gets the focus once, by the first tap. Tapping the panel's button and its keys must
    // not take the focus away, or the letters would have nowhere to go.
    EXPECT_EQ(focus, 1);
    // ä, Ü, ß, the blank and the backspace each change the text; shift by itself does not.
    EXPECT_EQ(changes, 5);
}

template <typename W>
W* widgetAt(QWidget* window, const Rect& rect)
{
    // Goes by type, visibility and the exact upper left corner in client coordinates. A widget
    // that is moved by a pixel is not found, and the caller gets null.
    for (W* candidate : window->findChildren<W*>())
        if (candidate->isVisible() && candidate->geometry().topLeft() == QPoint(rect.x, rect.y))
            return candidate;
    return nullptr;
}

TEST_F(DeviceWindowTest, ModelChangesAreShownWithoutMessages)
{
    // The search form: a combo box, the slider and the term field.
    script({
        [&] {
            Dialog* form = topDialog();
            Window* combo = dialogItem(form, 1013);
            listAddString(combo, u" ");
            listAddString(combo, u"Österreich");
            listAddString(combo, u"Deutschland");
            // This box keeps the order in which entries were added, so index 1 is Österreich;
            // sorted, it would be Deutschland.
            listSetCurrentSelection(combo, 1);
            Window* slider = dialogItem(form, 1021);
            scrollSetRange(slider, 0, 4);
            scrollSetPosition(slider, 3);
            setWindowText(dialogItem(form, 1012), u"Riesling");
        },
        [&] {
            Dialog* form = topDialog();
            auto* combo = widgetAt<QComboBox>(&window, dialogItem(form, 1013)->rect);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->count(), 3);
            EXPECT_EQ(combo->currentText(), QStringLiteral("Österreich"));
            auto* slider = widgetAt<QScrollBar>(&window, dialogItem(form, 1021)->rect);
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->maximum(), 4);
            EXPECT_EQ(slider->value(), 3);
            auto* edit = widgetAt<QLineEdit>(&window, dialogItem(form, 1012)->rect);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QStringLiteral("Riesling"));
            tapAt(&window, okButton());
        },
    });
    dialogBox(126, nullptr, recordingProc, 0);

    // The result browser: the tree, the tab control and an info view.
    script({
        [&] {
            Dialog* browser = topDialog();
            Window* tree = dialogItem(browser, 1001);
            // Barolo goes below Rot, which is why the tree is expected to have two top-level items
            // later and not three.
            TreeItem* red = treeInsertItem(tree, nullptr, u"Rot", 0);
            treeInsertItem(tree, nullptr, u"Weiß", 0);
            TreeItem* entry = treeInsertItem(tree, red, u"Barolo", 42);
            treeExpand(red, Expand::Expand);
            treeSelectItem(tree, entry);
            Window* tabs = dialogItem(browser, 1002);
            tabInsertItem(tabs, 0, u"Info");
            tabInsertItem(tabs, 1, u"Jahrgänge");
            tabSetCurrentSelection(tabs, 1);
            setWindowText(dialogItem(browser, 1034), u"Zeile eins\r\nZeile zwei");
        },
        [&] {
            Dialog* browser = topDialog();
            auto* tree = widgetAt<QTreeWidget>(&window, dialogItem(browser, 1001)->rect);
            ASSERT_NE(tree, nullptr);
            ASSERT_EQ(tree->topLevelItemCount(), 2);
            EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
            ASSERT_NE(tree->currentItem(), nullptr);
            EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Barolo"));
            auto* tabs = window.findChild<QTabBar*>();
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->count(), 2);
            EXPECT_EQ(tabs->currentIndex(), 1);
            auto* info = widgetAt<QPlainTextEdit>(&window, dialogItem(browser, 1034)->rect);
            ASSERT_NE(info, nullptr);
            // The model keeps the line break as CR LF, while the text widget gives it back as a
            // single LF.
            EXPECT_EQ(info->toPlainText(), QStringLiteral("Zeile eins\nZeile zwei"));
            tapAt(&window, okButton());
        },
    });
    dialogBox(109, nullptr, recordingProc, 0);

    // The list covers both dialogs. Anything besides the two OK commands would mean that filling a
    // widget from the model was reported to the dialog as if the user had done it.
    for (const Received& r : received)
        EXPECT_TRUE(r.message == WM_COMMAND && r.id == IDOK)
            << "message " << r.message << " from " << r.id << " code " << r.code;
}

// Handles OK itself, since paintedMenuProc has no answer to commands and the dialog would stay
// open; everything else, the drawing included, is passed on.
intptr_t animatedMenuProc(Window* dialog, Message message, WParam first, LParam second)
{
    if (message == WM_COMMAND && lowWord(first) == IDOK) {
        endDialog(dialog, 1);
        return 0;
    }
    return paintedMenuProc(dialog, message, first, second);
}

TEST_F(DeviceWindowTest, PictureDrawnOverFromAnotherThreadShowsTheDrawing)
{
    // Like the search animation, another thread draws into a picture
    // control through the dialog's surface.
    const QImage shown = bitmapImage(108);
    const QImage drawn = bitmapImage(105);
    ASSERT_FALSE(shown.isNull());
    ASSERT_FALSE(drawn.isNull());
    // Looks for a pixel in which the two pictures differ, because only there can one see which of
    // them is on the screen. The inner break leaves the row, and the outer condition then ends the
    // search.
    QPoint probe(-1, -1);
    for (int y = 0; y < 50 && probe.x() < 0; ++y)
        for (int x = 0; x < 60; ++x)
            if (shown.pixel(x, y) != drawn.pixel(x, y)) {
                probe = QPoint(x, y);
                break;
            }
    // With no such pixel the comparisons below would hold whichever picture was shown.
    ASSERT_GE(probe.x(), 0);
    Rect picture;
    auto onScreen = [&] {
        // The grab is of the whole window, so the probe is moved by the picture's corner and the
        // title bar.
        const QImage screen = window.grab().toImage();
        return screen.pixel(picture.x + probe.x(), kTitleBarHeight + picture.y + probe.y());
    };
    script({
        [&] {
            picture = dialogItem(topDialog(), 1005)->rect;
            // The owner-drawn row painted over the picture's place does not count.
            EXPECT_EQ(onScreen(), shown.pixel(probe));
            // The surface belongs to the dialog. The thread gets a plain pointer to it and is
            // joined within this step, while the dialog is still open.
            Surface* surface = topDialog()->surface.get();
            std::thread animation([surface, picture] { surface->drawBitmap(105, picture.x, picture.y); });
            animation.join();
        },
        [&] {
            EXPECT_EQ(onScreen(), drawn.pixel(probe));
            // Shown anew, the control paints its own picture again.
            showWindow(dialogItem(topDialog(), 1005), Show::Hide);
            showWindow(dialogItem(topDialog(), 1005), Show::Show);
        },
        [&] {
            // Hiding and showing the control has put its own picture back, so the thread's drawing
            // lasts no longer than that.
            EXPECT_EQ(onScreen(), shown.pixel(probe));
            tapAt(&window, okButton());
        },
    });
    EXPECT_EQ(dialogBox(102, nullptr, animatedMenuProc, 0), 1);
}

TEST_F(DeviceWindowTest, NestedDialogTakesTheScreenUntilItEnds)
{
    // The first tap makes nestingProc open dialog 136 over the menu. The first OK then ends that
    // one, and the second ends the menu.
    script({
        [&] { tapAt(&window, screenPoint(dialogItem(topDialog(), 1007)->rect)); },
        [&] {
            ASSERT_NE(window.shownDialog(), nullptr);
            EXPECT_EQ(window.shownDialog()->templateId, 136);
            EXPECT_NE(visibleButton(&window, QStringLiteral("Hilfe zu Rebsorten")), nullptr);
            tapAt(&window, okButton());
        },
        [&] {
            ASSERT_NE(window.shownDialog(), nullptr);
            EXPECT_EQ(window.shownDialog()->templateId, 102);
            // The inner dialog's button must be gone from view. It may still exist as a widget,
            // which visibleButton does not count.
            EXPECT_EQ(visibleButton(&window, QStringLiteral("Hilfe zu Rebsorten")), nullptr);
            tapAt(&window, okButton());
        },
    });
    // This 7 is the menu's own, from the last tap: nestingProc drops the result of the inner
    // dialog.
    EXPECT_EQ(dialogBox(102, nullptr, nestingProc, 0), 7);
}

TEST_F(DeviceWindowTest, ClosingTheWindowEndsEveryDialog)
{
    // As in the program: closing the window does not quit the application.
    const bool quits = QGuiApplication::quitOnLastWindowClosed();
    // The setting holds for the whole process. It has to be off here, so that closing the window
    // leaves the event loops to the dialogs that are still to end.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    script({
        [&] { tapAt(&window, screenPoint(dialogItem(topDialog(), 1007)->rect)); },
        [&] {
            // Both dialogs have to be open for the close to show that it ends more than the one on
            // top.
            EXPECT_EQ(state().stack.size(), 2u);
            window.close();
        },
    });
    // Closing gives 0 where OK would give 7.
    EXPECT_EQ(dialogBox(102, nullptr, nestingProc, 0), 0);
    EXPECT_TRUE(state().stack.empty());
    // A dialog opened afterwards ends at once.
    EXPECT_EQ(dialogBox(102, nullptr, recordingProc, 0), 0);
    // Puts back the value read at the start, so that later tests run with the setting they expect.
    QGuiApplication::setQuitOnLastWindowClosed(quits);
}

TEST_F(DeviceWindowTest, MessageBoxReturnsTheButtonPressed)
{
    struct Case {
        uint32_t flags;
        const char* button;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, "Ja", IDYES},
        {MB_YESNO | MB_ICONQUESTION, "Nein", IDNO},
        {MB_OK | MB_ICONINFORMATION, "OK", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // askingProc reads the flags as soon as the dialog opens, so they must be set before
        // dialogBox. Clearing the answer keeps one case from passing with the answer of the case
        // before.
        boxFlags = c.flags;
        answerReceived = 0;
        // The step refers to the current case by reference, which holds because dialogBox returns
        // before the loop moves on.
        script({
            [&] {
                EXPECT_TRUE(window.messageBoxOpen());
                QPushButton* button = visibleButton(&window, QString::fromUtf8(c.button));
                ASSERT_NE(button, nullptr);
                // Presses the button directly rather than by a tap, so the test does not depend on
                // where the box places it.
                button->click();
            },
        });
        // The answer comes back on two ways: as the dialog's result here, and as what messageBox
        // returned to the procedure in the next line.
        EXPECT_EQ(dialogBox(102, nullptr, askingProc, 0), c.answer);
        EXPECT_EQ(answerReceived, c.answer);
        EXPECT_FALSE(window.messageBoxOpen());
    }
}

} // namespace
