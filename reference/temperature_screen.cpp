// reference/temperature_screen.cpp: the serving temperature screen "Die
// richtige Temperatur" (template 129).
//
// The screen has three states. Unrolling: the timer runs unrollStep, which
// draws the scroll with the target level's text and opens it a step, until
// the frame of step 18. Resting: no timer. Rolling up: a tap on the
// thermometer or a choice in the list (from any state, at the current step)
// starts rollUpStep, which draws with the text of the last completed unroll
// and closes the scroll a step; after the frame of step 0 the target is taken
// from the stylus row and the scroll unrolls again. Both callbacks share one
// timer id, so at most one animation runs. The scroll is drawn only by the
// ticks, straight onto the dialog's surface; a repaint does not redraw it.
//
// The frame of the stylus row. The thermometer (1054) is a picture static
// that reports taps; the presenter reports the stylus over such a control in
// the control's own coordinates, as the device reports a stylus move to the
// window under the stylus, and the scripted driver's "stylus X Y" passes X
// and Y unchanged. So the row that reaches this screen with a tap on the
// thermometer is measured from the picture's top edge, and the screen stores
// it as it arrives: levelFromY's bands of 14 rows then lie on the painted
// bands of picture 131 (band 18 covers the label 18 in rows 0 to 19), and the
// rows that a list choice writes (258 - 14 x temperature) land in the same
// bands. A move above the picture arrives negative and is stored as its
// unsigned 16 bits, a large row that gives a level far below 4 and so the
// instruction text.
#include "reference/temperature_screen.h"

#include "data/shared_services.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "resources/ids.h"

#include <algorithm>

using namespace platform;

using namespace ids::temperature_screen;

namespace {

// The size of the text buffer, and how much of it one scroll text may use
// (terminator included).
constexpr int kTextBufferUnits = 4000;
constexpr int kScrollTextUnits = 2000;

// The animation's steps: 0 (closed) to 18 (fully open).
constexpr int kLastScrollStep = 18;

// The half-opening t of the scroll in pixels for each step. It grows slowly,
// then fast, then slowly again; neighbouring steps differ by at most 7 px,
// which the roll-up's erase bands (20 rows above, 10 below) rely on.
constexpr int32_t scrollOffsets[kLastScrollStep + 1] = {-8, -7, -6, -4, -2, 1,  4,  8,  13, 19,
                                                        25, 32, 39, 44, 47, 49, 50, 50, 50};

// The wine list, in the order it is shown (not sorted), and the serving
// temperature in degrees Celsius of each position, which becomes the level.
// Position 0 is the empty entry; its temperature is not used (a choice of it
// shows the instruction text).
constexpr int kWineCount = 21;
constexpr const char16_t* wineNames[kWineCount] = {
    u"",
    u"Alltagsrotweine",
    u"Beaujolais",
    u"Bordeaux",
    u"Burgunder (rot)",
    u"Burgunder (weiss)",
    u"Champagner",
    u"Chianti",
    u"Côtes du Rhône",
    u"Fino Sherry",
    u"Lambrusco",
    u"Madeira",
    u"Rosé",
    u"Rotweine, beste",
    u"Rotweine, leicht",
    u"Schaumweine",
    u"Sherry",
    u"Weißweine, süß",
    u"Weißwein, trocken",
    u"Weißburgunder",
    u"Zinnfandel",
};
constexpr int32_t wineTemperatures[kWineCount] = {0,  13, 12, 17, 16, 14, 8, 15, 15, 8, 9,
                                                  14, 9,  17, 12, 5,  8,  5, 8,  14, 15};

// The string-table id of the text of each level 0 to 18. Levels 4 to 6 share
// one text; levels 0 to 3 show the instruction text (id 1).
constexpr int levelTextIds[kLastScrollStep + 1] = {1, 1, 1, 1, 15, 15, 15, 3, 14, 4, 13, 5, 12, 11, 6, 10, 7, 8, 9};

// The pictures of the scroll, all 160 px wide, drawn at x = 75.
constexpr int kUpperRoll = ids::bitmap::kUpperRoll;
constexpr int kParchment = ids::bitmap::kParchment;
constexpr int kLowerRoll = ids::bitmap::kLowerRoll;
constexpr int kScrollLeft = 75;
constexpr int kScrollWidth = 160;

// The erase bands of a roll-up span x = 75 to 230 inclusive; the scroll's
// pictures keep their last four columns white, so nothing is left there.
constexpr int kEraseWidth = 156;
constexpr int kEraseRowsAbove = 20;
constexpr int kEraseRowsBelow = 10;

constexpr uintptr_t kAnimationTimer = 1;
constexpr uint32_t kAnimationPeriod = 100; // ms

// The empty entry of the list, and the rows that a choice writes into the
// stylus row: the empty entry's 256 gives level 1 (the instruction text);
// every other entry's row lies in the band of its temperature.
constexpr int kEmptyEntry = 0;
constexpr int32_t kEmptyEntryRow = 256;
constexpr int32_t kEmptyEntryLevel = 19;
constexpr int32_t kListRowBase = 258;
constexpr int32_t kRowsPerDegree = 14;

// The string of the instruction text, shown when the screen opens.
constexpr int kInstructionText = 1;

// Results of WM_CTLCOLORSTATIC: the brushes a static is painted with. The
// platform only asks whether the colours were set, so any non-zero value
// stands for a brush.
constexpr intptr_t kHollowBrush = 1;
constexpr intptr_t kWhiteBrush = 2;

void rollUpStep(Window* window, Message message, uintptr_t id, uint32_t time);

// The open dialog's surface, or null when no dialog is open.
Surface* dialogSurface()
{
    Window* window = temperatureScreen ? temperatureScreen->dialog : nullptr;
    if (!window || !window->is(ControlClass::Dialog))
        return nullptr;
    return static_cast<Dialog*>(window)->surface.get();
}

void startAnimation(TimerProc step)
{
    setTimer(temperatureScreen->dialog, kAnimationTimer, kAnimationPeriod, step);
}

void stopAnimation()
{
    killTimer(temperatureScreen->dialog, kAnimationTimer);
}

// Loads a string into the text buffer, cut to what one scroll text may use.
void loadIntoBuffer(int stringId)
{
    Text text;
    loadString(stringId, text);
    const size_t units = std::min(text.size(), static_cast<size_t>(kScrollTextUnits - 1));
    std::copy_n(text.begin(), units, temperatureScreen->textBuffer);
    temperatureScreen->textBuffer[units] = 0;
}

intptr_t onInitDialog(Window* dialog)
{
    TemperatureScreen& s = *temperatureScreen;
    s.textBuffer = new Char[kTextBufferUnits]();
    initDialog(dialog, kScreenDialogFlags);
    s.step = 0;

    s.titleFont = createScreenFont(20, 700, u"Tahoma");
    setControlFonts(dialog, s.titleFont, {kTitle});
    s.scrollFont = createScreenFont(13, 700, u"BethHand");
    setControlFonts(dialog, s.scrollFont, {kScrollText});
    sendMessage(dialog, WM_SETFONT, reinterpret_cast<WParam>(s.scrollFont), 1);
    s.listFont = createScreenFont(11, 400, u"Tahoma");
    setControlFonts(dialog, s.listFont, {kWineList});

    setInputPanelVisibility(false, true);

    loadIntoBuffer(kInstructionText);
    setWindowText(dialogItem(dialog, kScrollText), Text(s.textBuffer));

    s.targetLevel = 0;
    s.shownLevel = 0;
    startAnimation(unrollStep);

    Window* list = dialogItem(dialog, kWineList);
    for (const char16_t* name : wineNames)
        listAddString(list, name);
    listSetCurrentSelection(list, -1);

    s.ignoreNextMove = 0;
    return 0;
}

// WM_MOUSEMOVE: the position as it arrives (see the frame of the stylus row
// above), unless the guard drops this one report.
intptr_t onStylusMove(LParam position)
{
    TemperatureScreen& s = *temperatureScreen;
    if (s.ignoreNextMove) {
        s.ignoreNextMove = 0;
        return 0;
    }
    s.stylusX = lowWord(static_cast<uintptr_t>(position));
    s.stylusY = highWord(static_cast<uintptr_t>(position));
    return 0;
}

// A choice in the wine list. The row written into stylusY matters: the
// roll-up takes the target from it again when it ends, and the guard keeps
// the first stylus move after the list closes from replacing it.
void onWineChosen(Window* dialog)
{
    TemperatureScreen& s = *temperatureScreen;
    s.ignoreNextMove = 1;
    const int position = listCurrentSelection(dialogItem(dialog, kWineList));
    if (position == kEmptyEntry) {
        startAnimation(rollUpStep);
        s.stylusY = kEmptyEntryRow;
        s.targetLevel = kEmptyEntryLevel;
        return;
    }
    // A selection change always has a selection; without one nothing moves.
    if (position < 0 || position >= kWineCount)
        return;
    s.stylusY = kListRowBase - kRowsPerDegree * wineTemperatures[position];
    s.targetLevel = levelFromY(s.stylusY);
    startAnimation(rollUpStep);
}

intptr_t onCommand(Window* dialog, int id, int code)
{
    if (id == kThermometer && code == STN_CLICKED) {
        temperatureScreen->targetLevel = levelFromY(temperatureScreen->stylusY);
        startAnimation(rollUpStep);
    } else if (id == kWineList && code == CBN_SELCHANGE) {
        onWineChosen(dialog);
    }
    if (id == IDOK)
        endDialog(dialog, 1);
    else
        setInputPanelVisibility(false, true);
    return 0;
}

// The scroll text is written on the parchment without a background of its
// own; every other static stands on white.
intptr_t onStaticColors(StaticColors* colors, const Window* control)
{
    if (!colors || !control)
        return 0;
    if (control->id == kScrollText) {
        colors->text = kBlack;
        colors->transparent = true;
        return kHollowBrush;
    }
    colors->background = kWhite;
    colors->transparent = false;
    return kWhiteBrush;
}

intptr_t onDestroy()
{
    TemperatureScreen& s = *temperatureScreen;
    delete[] s.textBuffer;
    s.textBuffer = nullptr;
    releaseScreenFont(s.titleFont);
    releaseScreenFont(s.scrollFont);
    releaseScreenFont(s.listFont);
    // The platform ends the dialog's timer with it; the callbacks find no
    // dialog from now on.
    s.dialog = nullptr;
    return 0;
}

} // namespace

int textIdForLevel(int32_t level)
{
    if (level < 0 || level > kLastScrollStep)
        return kInstructionText;
    return levelTextIds[level];
}

// Rows 0 to 19 give 18, 20 to 33 give 17, each further 14 rows one less:
// 202 to 215 give 4, 216 to 229 give 3, and every row from 230 on 2 or less.
int32_t levelFromY(int32_t y)
{
    return 18 - (y - 6) / 14;
}

ScrollGeometry scrollGeometry(int32_t step)
{
    const int32_t t = scrollOffsets[std::clamp(step, 0, kLastScrollStep)];
    ScrollGeometry g;
    g.offset = t;
    g.parchmentTop = 115 - t;
    g.parchmentFirstRow = 100 - 2 * t;
    g.parchmentRows = 23 + 2 * t;
    g.upperRollTop = 94 - t;
    g.lowerRollTop = 138 + t;
    g.scrollBottom = 162 + t;
    // The bottom edge grows by a tenth more than the rolls do, computed in
    // single precision in this order and truncated toward zero.
    const float bottom = static_cast<float>(t) * 0.02f * 5.0f + static_cast<float>(t + 128);
    const int top = 120 - t;
    g.textBox = Rect{90, top, 225 - 90, static_cast<int>(bottom) - top};
    return g;
}

namespace {

// Draws the scroll for the current step onto the open dialog's surface: the
// parchment's band, then the upper and the lower roll.
void drawScroll()
{
    Surface* surface = dialogSurface();
    if (!surface)
        return;
    const ScrollGeometry g = scrollGeometry(temperatureScreen->step);
    surface->drawBitmap(kParchment, kScrollLeft, g.parchmentTop, 0, g.parchmentFirstRow, kScrollWidth, g.parchmentRows);
    surface->drawBitmap(kUpperRoll, kScrollLeft, g.upperRollTop);
    surface->drawBitmap(kLowerRoll, kScrollLeft, g.lowerRollTop);
}

// Draws the text of the shown level (useShownLevel set) or of the target
// level onto the scroll for the current step: loaded anew from the string
// table into textBuffer, each line centred in the step's text box, clipped
// to it, black on the parchment. At steps 0 to 3 the box is empty.
void drawScrollText(bool useShownLevel)
{
    Surface* surface = dialogSurface();
    TemperatureScreen& s = *temperatureScreen;
    if (!surface || !s.textBuffer)
        return;
    const ScrollGeometry g = scrollGeometry(s.step);
    loadIntoBuffer(textIdForLevel(useShownLevel ? s.shownLevel : s.targetLevel));
    // A box whose bottom is not below its top (steps 0 to 3) shows nothing.
    if (g.textBox.height <= 0)
        return;
    surface->drawText(Text(s.textBuffer), g.textBox, s.scrollFont, kBlack, Background::Transparent, DT_CENTER);
}

// The roll-up's timer callback (the same timer as the unroll's, so starting
// one replaces the other): it clears what the previous, larger frame left
// above and below the scroll, draws it with the shown level's text and
// closes it a step; after the frame of step 0 it takes the target from the
// stylus row and starts unrolling.
void rollUpStep(Window*, Message, uintptr_t, uint32_t)
{
    Surface* surface = dialogSurface();
    if (!surface)
        return;
    TemperatureScreen& s = *temperatureScreen;
    const ScrollGeometry g = scrollGeometry(s.step);
    // What the previous, larger frame left above and below this one.
    surface->fillRect(Rect{kScrollLeft, g.upperRollTop - kEraseRowsAbove, kEraseWidth, kEraseRowsAbove}, kWhite);
    surface->fillRect(Rect{kScrollLeft, g.scrollBottom, kEraseWidth, kEraseRowsBelow}, kWhite);
    drawScroll();
    drawScrollText(true);
    if (s.step > 0) {
        --s.step;
        return;
    }
    stopAnimation();
    s.targetLevel = levelFromY(s.stylusY);
    startAnimation(unrollStep);
}

} // namespace

void unrollStep(Window*, Message, uintptr_t, uint32_t)
{
    if (!dialogSurface())
        return;
    TemperatureScreen& s = *temperatureScreen;
    drawScroll();
    drawScrollText(false);
    if (s.step < kLastScrollStep) {
        ++s.step;
        return;
    }
    stopAnimation();
    s.shownLevel = s.targetLevel;
    s.ignoreNextMove = 0;
}

intptr_t temperatureDialogProc(Window* dialog, Message message, WParam first, LParam second)
{
    temperatureScreen->dialog = dialog;
    if (reassertOnScreenChange(message))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_MOUSEMOVE:
        return onStylusMove(second);
    case WM_COMMAND:
        return onCommand(dialog, lowWord(first), highWord(first));
    case WM_CTLCOLORSTATIC:
        return onStaticColors(reinterpret_cast<StaticColors*>(first), reinterpret_cast<const Window*>(second));
    case WM_DESTROY:
        return onDestroy();
    default:
        return 0;
    }
}
