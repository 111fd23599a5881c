// tests/test_temperature_screen.cpp: the serving-temperature screen.
//
// Its pure parts (the bands of the thermometer, the scroll's geometry per
// step, the colours of its statics, the scroll texts in the scroll's face)
// are checked directly. Its frames are checked as the user sees them: the
// scenarios tests/scenarios/temperature-*.scn are played by the scenario
// runner, and each of their shots is compared pixel by pixel with a frame
// drawn here from the step table below, which is written down from the
// screen's design and not taken from the screen's code: the parchment's band,
// the two rolls and the text box of that step on a white client area. The
// comparison covers every row the open scroll can reach, so it also shows
// that a closing scroll leaves nothing behind above or below itself.
#include "app/modules.h"
#include "platform/input.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "reference/temperature_screen.h"
#include "support/catalog_fixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The scroll at each step, in pixels of the client area: t, the upper roll's
// top row, the parchment's first row shown (its band ends with row 122), the
// scroll's bottom (exclusive), and the text box's top and bottom (exclusive).
struct StepGeometry {
    int step;
    int t;
    int upperRollTop;
    int parchmentFrom;
    int scrollBottom;
    int textTop;
    int textBottom;
};
constexpr StepGeometry kSteps[] = {
    {0, -8, 102, 116, 154, 128, 119}, {1, -7, 101, 114, 155, 127, 120}, {2, -6, 100, 112, 156, 126, 121},
    {3, -4, 98, 108, 158, 124, 123},  {4, -2, 96, 104, 160, 122, 125},  {5, 1, 93, 98, 163, 119, 129},
    {6, 4, 90, 92, 166, 116, 132},    {7, 8, 86, 84, 170, 112, 136},    {8, 13, 81, 74, 175, 107, 142},
    {9, 19, 75, 62, 181, 101, 148},   {10, 25, 69, 50, 187, 95, 155},   {11, 32, 62, 36, 194, 88, 163},
    {12, 39, 55, 22, 201, 81, 170},   {13, 44, 50, 12, 206, 76, 176},   {14, 47, 47, 6, 209, 73, 179},
    {15, 49, 45, 2, 211, 71, 181},    {16, 50, 44, 0, 212, 70, 183},    {17, 50, 44, 0, 212, 70, 183},
    {18, 50, 44, 0, 212, 70, 183},
};

constexpr int kScrollX = 75;
constexpr int kScrollWidth = 160;
constexpr int kTextLeft = 90;
constexpr int kTextRight = 225; // exclusive
// Rows 44 to 211 are all the open scroll covers.
constexpr int kReachTop = 44;
constexpr int kReachBottom = 212; // exclusive

// ---------------------------------------------------------------------------
// Pure parts

TEST(TemperatureScreen, ScrollGeometryFollowsTheStepTable)
{
    for (const StepGeometry& want : kSteps) {
        SCOPED_TRACE("step " + std::to_string(want.step));
        const ScrollGeometry g = scrollGeometry(want.step);
        EXPECT_EQ(g.offset, want.t);
        EXPECT_EQ(g.upperRollTop, want.upperRollTop);
        EXPECT_EQ(g.parchmentFirstRow, want.parchmentFrom);
        EXPECT_EQ(g.parchmentFirstRow + g.parchmentRows, 123) << "the band ends with the parchment's last row";
        // The upper roll (23 rows) covers the band's first two rows; the
        // band ends right above the lower roll (24 rows), which ends the scroll.
        EXPECT_EQ(g.parchmentTop, want.upperRollTop + 21);
        EXPECT_EQ(g.parchmentTop + g.parchmentRows, g.lowerRollTop);
        EXPECT_EQ(g.lowerRollTop + 24, want.scrollBottom);
        EXPECT_EQ(g.scrollBottom, want.scrollBottom);
        EXPECT_EQ(g.textBox.x, kTextLeft);
        EXPECT_EQ(g.textBox.x + g.textBox.width, kTextRight);
        EXPECT_EQ(g.textBox.y, want.textTop);
        EXPECT_EQ(g.textBox.y + g.textBox.height, want.textBottom);
    }
    // A step out of range is drawn as the nearest one.
    EXPECT_EQ(scrollGeometry(-1).upperRollTop, 102);
    EXPECT_EQ(scrollGeometry(19).upperRollTop, 44);
}

TEST(TemperatureScreen, BandsOfTheThermometerSelectTheirTexts)
{
    struct Case {
        int32_t y;
        int32_t level;
        int textId;
    };
    const Case cases[] = {
        {0, 18, 9},
        {19, 18, 9},
        {20, 17, 8},
        {33, 17, 8},
        {34, 16, 7},
        {188, 5, 15},
        {201, 5, 15},
        {202, 4, 15},
        {215, 4, 15},
        {216, 3, 1},
        {229, 3, 1},
        {230, 2, 1},
        // The empty list entry's row gives level 1; a move above the picture
        // arrives as its unsigned 16 bits.
        {256, 1, 1},
        {65535, -4662, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelFromY(c.y), c.level) << "row " << c.y;
        EXPECT_EQ(textIdForLevel(c.level), c.textId) << "row " << c.y;
    }
    // The empty entry's own target, and levels far out, show the instruction.
    EXPECT_EQ(textIdForLevel(19), 1);
    EXPECT_EQ(textIdForLevel(-1), 1);
    EXPECT_EQ(textIdForLevel(1000), 1);
}

// The scroll text 1056 is written on the parchment with no background; every
// other static of the screen stands on white.
TEST(TemperatureScreen, StaticsAreWhiteExceptTheScrollText)
{
    Dialog dialog;
    dialog.controlClass = ControlClass::Dialog;
    Window text;
    text.id = 1056;
    text.dialog = &dialog;
    Window title;
    title.id = 1055;
    title.dialog = &dialog;

    StaticColors colors;
    colors.text = Color{1, 2, 3};
    EXPECT_NE(temperatureDialogProc(&dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(&colors),
                                    reinterpret_cast<LParam>(&text)),
              0);
    EXPECT_EQ(colors.text, kBlack);
    EXPECT_TRUE(colors.transparent);

    colors = StaticColors{};
    colors.background = Color{9, 9, 9};
    colors.transparent = true;
    EXPECT_NE(temperatureDialogProc(&dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(&colors),
                                    reinterpret_cast<LParam>(&title)),
              0);
    EXPECT_EQ(colors.background, kWhite);
    EXPECT_FALSE(colors.transparent);
    temperatureScreen->dialog = nullptr;
}

// Every scroll text, drawn in the scroll's handwriting face, fits the open
// scroll: each line on the parchment's width when centred in the text box,
// all lines within the box's height. A face that is too wide or too tall
// for the device's would cut the texts.
TEST(TemperatureScreen, ScrollTextsFitTheOpenScroll)
{
    const Font font{13, 700, u"BethHand"};
    const QFontMetrics metrics(qtFont(&font, 13));
    // The parchment spans columns 18 to 146 of its picture, x 93 to 221 on
    // the screen: 128 px around the text box's centre.
    constexpr int kSheetWidth = 128;
    const StepGeometry& open = kSteps[18];
    for (int id : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        Text text;
        ASSERT_TRUE(loadString(id, text)) << id;
        const QStringList lines = textLines(text, metrics, kTextRight - kTextLeft, DT_CENTER);
        EXPECT_LE(metrics.height() * lines.size(), open.textBottom - open.textTop) << "text " << id;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), kSheetWidth) << "text " << id << ": " << line.toStdString();
    }
}

// The pictures as the screen and the imprint rely on them. The thermometer
// has its lines at the top edge and under each label, where the bands of 14
// rows begin, and its bulb below the last line; the scroll's pictures leave
// the four columns right of the roll-up's erase bands white, or a closing
// scroll would leave traces there; the thermometer and the logo strip are
// files of 256 colours.
TEST(TemperatureScreen, PicturesHaveTheirSizesAndLayouts)
{
    const QImage thermometer = bitmapImage(131).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(thermometer.size(), QSize(58, 225));
    const int lines[] = {0, 19, 33, 46, 60, 73, 87, 100, 114, 127, 141, 154, 168, 181, 195, 209};
    for (int y = 0; y < 225; ++y) {
        const bool line = std::find(std::begin(lines), std::end(lines), y) != std::end(lines);
        // Column 1 lies left of every label.
        EXPECT_EQ(thermometer.pixel(1, y) != qRgb(255, 255, 255), line) << "row " << y;
    }
    for (int y = 211; y < 224; ++y)
        EXPECT_NE(thermometer.pixel(32, y), qRgb(255, 255, 255)) << "the bulb, row " << y;

    for (int id : {144, 145, 146}) {
        const QImage picture = bitmapImage(id).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.width(), 160) << id;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 156; x < 160; ++x)
                ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255))
                    << "picture " << id << " at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(bitmapImage(145).height(), 23);
    EXPECT_EQ(bitmapImage(146).height(), 123);
    EXPECT_EQ(bitmapImage(144).height(), 24);

    const QImage logo = bitmapImage(134).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(logo.size(), QSize(275, 52));
    EXPECT_EQ(logo.pixel(200, 5), qRgb(255, 255, 255)) << "white above";
    const QColor band = logo.pixelColor(250, 35);
    EXPECT_GT(band.red(), band.green() + 80) << "a red band below";

    const fs::path bitmaps = fs::path(VINALIS_SCENARIO_DIR) / ".." / ".." / "resources" / "bitmaps";
    for (int id : {131, 134}) {
        const QImage file(QString::fromStdString((bitmaps / (std::to_string(id) + ".png")).string()));
        EXPECT_EQ(file.format(), QImage::Format_Indexed8) << id;
        EXPECT_LE(file.colorCount(), 256) << id;
    }
}

// ---------------------------------------------------------------------------
// Frames, from the scenarios' shots

const char* const kScenarios[] = {
    "temperature-opens-unrolling", "temperature-ok-during-unroll", "temperature-thermometer-bands",
    "temperature-wine-list",       "temperature-stylus-guard",     "temperature-tap-during-unroll",
};

class TemperatureFrames : public testing::Test {
protected:
    // CTest runs each case in a process of its own, several at once; each
    // process plays the scenarios in directories of its own.
    static void SetUpTestSuite()
    {
        const std::string tag = "temperature-frames-" + std::to_string(getpid());
        programDir = new fs::path(testing_support::makeProgramDirectory(tag, "tiny"));
        shotsDir = new fs::path(testing_support::freshDirectory(tag + "-shots"));
        for (const char* name : kScenarios) {
            QProcess runner;
            runner.start(
                QString::fromUtf8(VINALIS_SCENARIO_RUNNER),
                {"--program-dir", QString::fromStdString(programDir->string()), "--shots",
                 QString::fromStdString(shotsDir->string()),
                 QString::fromStdString((fs::path(VINALIS_SCENARIO_DIR) / (std::string(name) + ".scn")).string())});
            runner.waitForFinished(120000);
            if (runner.exitStatus() != QProcess::NormalExit || runner.exitCode() != 0)
                failures[name] = runner.readAllStandardOutput().toStdString();
        }
    }
    // The shots stay for a look when a case failed.
    static void TearDownTestSuite()
    {
        const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
        if (suite && suite->Passed()) {
            std::error_code ignored;
            fs::remove_all(*programDir, ignored);
            fs::remove_all(*shotsDir, ignored);
        }
        delete programDir;
        programDir = nullptr;
        delete shotsDir;
        shotsDir = nullptr;
    }

    static QImage shot(const std::string& name)
    {
        return QImage(QString::fromStdString((*shotsDir / (name + ".png")).string()))
            .convertToFormat(QImage::Format_RGB32);
    }

    static fs::path* programDir;
    static fs::path* shotsDir;
    static std::map<std::string, std::string> failures;
};
fs::path* TemperatureFrames::programDir = nullptr;
fs::path* TemperatureFrames::shotsDir = nullptr;
std::map<std::string, std::string> TemperatureFrames::failures;

// The client area as the screen must have drawn it at a step with a text.
QImage expectedFrame(int step, int textId)
{
    const StepGeometry& g = kSteps[step];
    Surface surface(kClientWidth, kClientHeight, kWhite);
    surface.drawBitmap(146, kScrollX, g.upperRollTop + 21, 0, g.parchmentFrom, kScrollWidth, 123 - g.parchmentFrom);
    surface.drawBitmap(145, kScrollX, g.upperRollTop);
    surface.drawBitmap(144, kScrollX, g.scrollBottom - 24);
    if (g.textBottom > g.textTop) {
        Text text;
        loadString(textId, text);
        const Font font{13, 700, u"BethHand"};
        surface.drawText(text, Rect{kTextLeft, g.textTop, kTextRight - kTextLeft, g.textBottom - g.textTop}, &font,
                         kBlack, Background::Transparent, DT_CENTER);
    }
    return surface.image().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the scroll's reach differ between a shot and a frame,
// with the first one that differs.
struct Difference {
    int count = 0;
    int x = -1;
    int y = -1;
};
Difference compareReach(const QImage& shot, const QImage& frame)
{
    Difference d;
    for (int y = kReachTop; y < kReachBottom; ++y)
        for (int x = kScrollX; x < kScrollX + kScrollWidth; ++x)
            if (shot.pixel(x, y + kTitleBarHeight) != frame.pixel(x, y)) {
                if (d.count++ == 0) {
                    d.x = x;
                    d.y = y;
                }
            }
    return d;
}

TEST_F(TemperatureFrames, ScenariosRanToTheirEnd)
{
    for (const auto& [name, transcript] : failures)
        ADD_FAILURE() << name << " failed:\n" << transcript;
}

TEST_F(TemperatureFrames, EachShotShowsTheScrollOfItsStepWithItsText)
{
    struct Case {
        const char* shot;
        int step;
        int textId;
    };
    const Case cases[] = {
        // Opening: the instruction text unrolls; no text at steps 0 to 3.
        {"open-step0", 0, 1},
        {"open-step3", 3, 1},
        {"open-step4", 4, 1},
        {"open-step9", 9, 1},
        {"open-step15", 15, 1},
        {"open-step16", 16, 1},
        {"open-step17", 17, 1},
        {"open-step18", 18, 1},
        {"open-rest", 18, 1},
        {"open-paint", 18, 1},
        // Opened again after OK during an unroll: from the closed scroll.
        {"reopen-step0", 0, 1},
        {"reopen-step18", 18, 1},
        // The bands of the thermometer.
        {"band-y0", 18, 9},
        {"band-y19", 18, 9},
        {"band-y20", 18, 8},
        {"band-y33", 18, 8},
        {"band-y34", 18, 7},
        {"band-y55", 18, 10},
        {"band-y70", 18, 6},
        {"band-y80", 18, 11},
        {"band-y95", 18, 12},
        {"band-y110", 18, 5},
        {"band-y125", 18, 13},
        {"band-y140", 18, 4},
        {"band-y150", 18, 14},
        {"band-y165", 18, 3},
        {"band-y180", 18, 15},
        {"band-y188", 18, 15},
        {"band-y201", 18, 15},
        {"band-y202", 18, 15},
        {"band-y215", 18, 15},
        {"band-y216", 18, 1},
        {"band-y229", 18, 1},
        {"band-y230", 18, 1},
        {"band-above", 18, 1},
        // The wine list, by position.
        {"list-1", 18, 11},
        {"list-2", 18, 12},
        {"list-3", 18, 8},
        {"list-4", 18, 7},
        {"list-5", 18, 6},
        {"list-6", 18, 14},
        {"list-7", 18, 10},
        {"list-8", 18, 10},
        {"list-9", 18, 14},
        {"list-10", 18, 4},
        {"list-11", 18, 6},
        {"list-12", 18, 4},
        {"list-13", 18, 8},
        {"list-14", 18, 12},
        {"list-15", 18, 15},
        {"list-16", 18, 14},
        {"list-17", 18, 15},
        {"list-18", 18, 14},
        {"list-19", 18, 6},
        {"list-20", 18, 10},
        {"list-0", 18, 1},
        // The guard against the first stylus move after a list choice.
        {"guard-dropped", 18, 8},
        {"guard-second", 18, 1},
        {"guard-cleared", 18, 12},
        // A tap during an unroll and during a roll-up.
        {"rev-rest18", 18, 9},
        {"rev-unrolling", 9, 8},
        {"rev-first", 10, 9},
        {"rev-closing", 7, 9},
        {"rev-restart-before", 7, 9},
        {"rev-restart-after", 6, 9},
        {"rev-final", 18, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const QImage image = shot(c.shot);
        ASSERT_FALSE(image.isNull()) << "no shot " << c.shot;
        ASSERT_EQ(image.size(), QSize(kScreenWidth, kScreenHeight));
        const Difference d = compareReach(image, expectedFrame(c.step, c.textId));
        EXPECT_EQ(d.count, 0) << d.count << " pixels differ from step " << c.step << " with text " << c.textId
                              << ", the first at (" << d.x << ", " << d.y << ")";
    }
}

// Steps 16 to 18 are the same open scroll, so an unroll ends with three
// identical frames, after which nothing is drawn: neither by the timer nor
// by a repaint. A tap restarts the tick period: 60 ms after it no new frame
// has come, though the old period would have brought one.
TEST_F(TemperatureFrames, IdenticalFramesWhereNothingMoves)
{
    const QImage open16 = shot("open-step16");
    ASSERT_FALSE(open16.isNull());
    EXPECT_NE(shot("open-step15"), open16);
    for (const char* name : {"open-step17", "open-step18", "open-rest", "open-paint"})
        EXPECT_EQ(shot(name), open16) << name;
    EXPECT_EQ(shot("rev-restart-before"), shot("rev-closing"));
}

// The thermometer is shown at its control's corner in its drawn size, with
// nothing drawn over it, so that a stylus row on it is a row of the picture.
TEST_F(TemperatureFrames, ThermometerIsShownAsDrawn)
{
    const QImage image = shot("open-step18");
    ASSERT_FALSE(image.isNull());
    const QImage thermometer = bitmapImage(131).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(thermometer.size(), QSize(58, 225));
    const DialogTemplate* screen = findTemplate(129);
    ASSERT_NE(screen, nullptr);
    const Rect at = unitScaleFor(*screen).toPixels(Rect{6, 6, 39, 138});
    EXPECT_EQ(image.copy(at.x, kTitleBarHeight + at.y, 58, 225), thermometer);
}

} // namespace
