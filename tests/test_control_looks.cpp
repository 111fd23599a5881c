// tests/test_control_looks.cpp: how the device window's controls look, read
// back from their pixels, headless: the open drop-down list as wide as its
// longest entry, the scroll bars' thumb, the rows of a list without
// selection after a tap, the tree's lines, lists of whole rows, a colour
// emoji in an edit, and text drawn on a dialog crisp at zoom 2.
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt/device_window.h"
#include "platform/qt/zoom_frame.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "support/window_steps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace platform;
using namespace testing_support;

// What the dialog of a test does when it opens, and when it paints.
std::function<void(Window*)> onInit;
std::function<void(Window*)> onPaint;

intptr_t looksProc(Window* dialog, Message message, WParam first, LParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
        if (onInit)
            onInit(dialog);
        return 0;
    case WM_PAINT:
        if (onPaint)
            onPaint(dialog);
        return 0;
    case WM_COMMAND:
        if (lowWord(first) == IDOK)
            endDialog(dialog, 1);
        return 0;
    default:
        return 0;
    }
}

class ControlLooks : public WindowTest {
protected:
    ControlLooks() : WindowTest(20)
    {
        onInit = nullptr;
        onPaint = nullptr;
    }
    ~ControlLooks() override
    {
        onInit = nullptr;
        onPaint = nullptr;
    }
    // Runs the dialog of the template; the checks run once it is shown,
    // then OK ends it.
    void show(int templateId, std::vector<std::function<void()>> checks)
    {
        checks.push_back([this] { tapAt(&window, okButton()); });
        steps(std::move(checks));
        dialogBox(templateId, nullptr, looksProc, 0);
    }
};

int gray(QRgb rgb)
{
    return qGray(rgb);
}

// The mean grey of the pixels of area that lie outside hole.
double meanGray(const QImage& image, const QRect& area, const QRect& hole = QRect())
{
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!hole.contains(x, y) && image.rect().contains(x, y)) {
                sum += gray(image.pixel(x, y));
                ++n;
            }
    return n ? sum / n : -1;
}

// --- the drop-down list ----------------------------------------------------------

TEST_F(ControlLooks, OpenDropDownIsAsWideAsItsLongestEntryAndStaysOnTheScreen)
{
    const Text longName = u"Cabernet Sauvignon";
    const Text tooLong = u"Weißer Burgunder vom alten Muschelkalk aus Handlese im Herbst";
    // The grape screen's right-hand drop-down, narrower than its names.
    // (as many names as make the list scroll, which takes room from its rows)
    onInit = [&](Window* dialog) {
        for (const Text& name : {Text(u"Dornfelder"), longName, Text(u"Lemberger"), Text(u"Merlot"), Text(u"Nebbiolo"),
                                 Text(u"Pinot Noir"), Text(u"Sangiovese"), Text(u"Syrah"), Text(u"Tempranillo"),
                                 Text(u"Trollinger"), Text(u"Zinfandel"), tooLong})
            listAddString(dialogItem(dialog, 1014), name);
    };
    show(128, {
                  [&] {
                      auto* combo = widgetAt<QComboBox>(&window, dialogItem(topDialog(), 1014)->rect);
                      ASSERT_NE(combo, nullptr);
                      combo->showPopup();
                  },
                  [&] {
                      auto* combo = widgetAt<QComboBox>(&window, dialogItem(topDialog(), 1014)->rect);
                      QAbstractItemView* list = combo->view();
                      QWidget* popup = list->window();
                      ASSERT_TRUE(popup->isVisible());
                      // The whole name fits its row.
                      const QRect row = list->visualRect(list->model()->index(1, 0));
                      const int needed = list->fontMetrics().horizontalAdvance(QString::fromStdU16String(longName));
                      EXPECT_GE(row.width(), needed);
                      // The list lies on the device screen, however long the longest
                      // name: its right edge moves left rather than off the screen.
                      const QRect onScreen(window.mapFromGlobal(popup->geometry().topLeft()), popup->size());
                      EXPECT_GE(onScreen.left(), 0);
                      EXPECT_LE(onScreen.right(), kScreenWidth - 1);
                      // A name wider than the screen is cut at its end, not in its middle.
                      EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
                      combo->hidePopup();
                  },
              });
}

// --- scroll bars and list rows -------------------------------------------------

// The imprint's list, long enough to scroll.
void fillImprint(Window* dialog)
{
    for (int i = 0; i < 30; ++i)
        listAddString(dialogItem(dialog, 1046), u"Zeile " + Text(1, static_cast<char16_t>(u'A' + i)));
}

TEST_F(ControlLooks, ScrollBarThumbIsDarkerThanItsTrack)
{
    onInit = fillImprint;
    show(132, {
                  [&] {
                      auto* list = widgetAt<QListWidget>(&window, dialogItem(topDialog(), 1046)->rect);
                      ASSERT_NE(list, nullptr);
                      QScrollBar* bar = list->verticalScrollBar();
                      ASSERT_TRUE(bar->isVisible());
                      const QImage image = bar->grab().toImage();
                      QStyleOptionSlider option;
                      option.initFrom(bar);
                      option.orientation = Qt::Vertical;
                      option.minimum = bar->minimum();
                      option.maximum = bar->maximum();
                      option.sliderPosition = bar->sliderPosition();
                      option.sliderValue = bar->value();
                      option.pageStep = bar->pageStep();
                      option.singleStep = bar->singleStep();
                      const QRect thumb =
                          bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
                      const QRect groove =
                          bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
                      ASSERT_FALSE(thumb.isEmpty());
                      ASSERT_LT(thumb.height(), groove.height());
                      const double thumbGray = meanGray(image, thumb.adjusted(2, 2, -2, -2));
                      const double trackGray =
                          meanGray(image, groove.adjusted(2, 0, -2, 0), thumb.adjusted(0, -1, 0, 1));
                      EXPECT_LT(thumbGray + 15, trackGray) << "thumb " << thumbGray << ", track " << trackGray;
                  },
              });
}

TEST_F(ControlLooks, TappedRowOfAListWithoutSelectionIsDrawnAsBefore)
{
    onInit = fillImprint;
    QImage before;
    show(132, {
                  [&] {
                      auto* list = widgetAt<QListWidget>(&window, dialogItem(topDialog(), 1046)->rect);
                      ASSERT_NE(list, nullptr);
                      before = list->viewport()->grab().toImage();
                      tapAt(&window, screenPoint(dialogItem(topDialog(), 1046)->rect));
                  },
                  [&] {
                      auto* list = widgetAt<QListWidget>(&window, dialogItem(topDialog(), 1046)->rect);
                      EXPECT_TRUE(list->hasFocus());
                      EXPECT_EQ(list->viewport()->grab().toImage(), before);
                  },
              });
}

TEST_F(ControlLooks, ListsShowWholeRowsUnlessTheirStyleKeepsTheirHeight)
{
    struct Case {
        int templateId;
        bool whole; // false: LBS_NOINTEGRALHEIGHT (the imprint)
    };
    for (const Case c : {Case{128, true}, Case{137, true}, Case{132, false}}) {
        SCOPED_TRACE(c.templateId);
        onInit = fillImprint;
        show(c.templateId, {
                               [&] {
                                   const Rect rect = dialogItem(topDialog(), 1046)->rect;
                                   auto* list = widgetAt<QListWidget>(&window, rect);
                                   ASSERT_NE(list, nullptr);
                                   const int row = list->visualRect(list->model()->index(0, 0)).height();
                                   ASSERT_GT(row, 0);
                                   const int inside = list->viewport()->height();
                                   if (c.whole) {
                                       EXPECT_EQ(inside % row, 0) << inside << " for rows of " << row;
                                       EXPECT_GT(list->height(), rect.height - row);
                                   } else {
                                       EXPECT_EQ(list->height(), rect.height);
                                   }
                               },
                           });
    }
}

// --- the tree --------------------------------------------------------------------

TEST_F(ControlLooks, TreeDrawsDottedLinesToParentsAndSiblings)
{
    // The result browser's tree: "Rot" open with two wines, "Weiß" closed.
    onInit = [](Window* dialog) {
        Window* tree = dialogItem(dialog, 1001);
        TreeItem* red = treeInsertItem(tree, nullptr, u"Rot", 0);
        treeInsertItem(tree, red, u"Spätburgunder", 0);
        treeInsertItem(tree, red, u"Lemberger", 0);
        TreeItem* white = treeInsertItem(tree, nullptr, u"Weiß", 0);
        treeInsertItem(tree, white, u"Riesling", 0);
        treeExpand(red, Expand::Expand);
    };
    show(109, {
                  [&] {
                      auto* tree = widgetAt<QTreeWidget>(&window, dialogItem(topDialog(), 1001)->rect);
                      ASSERT_NE(tree, nullptr);
                      const QImage image = tree->viewport()->grab().toImage();
                      const int indent = tree->indentation();
                      const QRect wine = tree->visualItemRect(tree->topLevelItem(0)->child(0));
                      const QRect closed = tree->visualItemRect(tree->topLevelItem(1));
                      auto inked = [&](int x, int top, int bottom) {
                          int n = 0;
                          for (int y = top; y <= bottom; ++y)
                              if (gray(image.pixel(x, y)) < 200)
                                  ++n;
                          return n;
                      };
                      // Beside the first wine, the root's line goes on down to "Weiß",
                      // dotted: every other pixel.
                      const int rootLine = indent / 2;
                      const int rows = wine.height();
                      EXPECT_GE(inked(rootLine, wine.top(), wine.bottom()), rows / 2 - 1);
                      EXPECT_LE(inked(rootLine, wine.top(), wine.bottom()), rows / 2 + 1);
                      // The wine's own connector runs across to its text.
                      int across = 0;
                      for (int y = wine.top(); y <= wine.bottom(); ++y) {
                          int dots = 0;
                          for (int x = indent + indent / 2 + 1; x < 2 * indent; ++x)
                              dots += gray(image.pixel(x, y)) < 200;
                          across = std::max(across, dots);
                      }
                      EXPECT_GE(across, indent / 4);
                      // The closed "Weiß" has a box with a plus: ink above and below
                      // its middle in the root's column.
                      EXPECT_GE(inked(rootLine, closed.center().y() - 3, closed.center().y() + 3), 5);
                  },
              });
}

// --- characters beyond the text fonts --------------------------------------------

TEST_F(ControlLooks, EmojiInAnEditIsDrawnInColour)
{
    onInit = [](Window* dialog) {
        Window* edit = dialogItem(dialog, 1064);
        showWindow(edit, Show::Show);
        setWindowText(edit, u"Wein \U0001F377\U0001F347");
    };
    show(109, {
                  [&] {
                      auto* edit = widgetAt<QLineEdit>(&window, dialogItem(topDialog(), 1064)->rect);
                      ASSERT_NE(edit, nullptr);
                      const QImage image = edit->grab().toImage();
                      int coloured = 0;
                      for (int y = 0; y < image.height(); ++y)
                          for (int x = 0; x < image.width(); ++x) {
                              const QColor c(image.pixel(x, y));
                              coloured += c.saturation() > 120 && c.value() > 60;
                          }
                      // Not a box drawn in the text's black: the glass and the grapes
                      // in their colours.
                      EXPECT_GT(coloured, 20);
                  },
              });
}

// --- text on the dialog, zoomed --------------------------------------------------

// How many 2 x 2 squares of the area, aligned to the zoom, hold more than
// one colour: none when device pixels were only enlarged.
int mixedSquares(const QImage& image, const QRect& area)
{
    int mixed = 0;
    for (int y = area.top(); y + 1 <= area.bottom(); y += 2)
        for (int x = area.left(); x + 1 <= area.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                ++mixed;
        }
    return mixed;
}

TEST_F(ControlLooks, HandwrittenTextOnTheDialogIsDrawnAtTheZoomedResolution)
{
    // The serving temperature's scroll: the parchment and a line in the
    // handwriting face drawn on the dialog, as the screen draws them.
    const Font* hand = createFont(13, 700, u"BethHand");
    const Rect box{40, 150, 160, 40};
    onPaint = [&](Window* dialog) {
        Surface* surface = static_cast<Dialog*>(dialog)->surface.get();
        surface->drawBitmap(146, 30, 140);
        surface->drawText(u"Rotwein 16 - 18 °C\r\nWeißwein 8 - 12 °C", box, hand, kBlack, Background::Transparent,
                          DT_CENTER);
    };
    ZoomFrame frame(window, 2);
    frame.show();
    QImage zoomed;
    std::vector<Color> devicePixels;
    show(129, {
                  [&] { updateWindow(topDialog()); },
                  [&] {
                      zoomed = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
                      if (const char* dir = std::getenv("VINALIS_SHOTS_DIR"))
                          zoomed.save(QString::fromUtf8(dir) + QStringLiteral("/handwriting-zoom-2.png"));
                      Surface* surface = static_cast<Dialog*>(topDialog())->surface.get();
                      for (int x = box.x; x < box.x + box.width; ++x)
                          devicePixels.push_back(surface->pixel(x, box.y + 6));
                  },
              });
    deleteFont(hand);
    ASSERT_FALSE(zoomed.isNull());
    const QRect area(2 * (ZoomFrame::kBezel + box.x), 2 * (ZoomFrame::kBezel + kTitleBarHeight + box.y), 2 * box.width,
                     2 * box.height);
    // The text's curves have the screen's own pixels ...
    EXPECT_GT(mixedSquares(zoomed, area), 100);
    // ... while the device's picture of the dialog, the one a shot and a
    // dialog procedure see, still holds the text.
    int ink = 0;
    for (const Color& c : devicePixels)
        ink += c.red < 100;
    EXPECT_GT(ink, 3);
    // The parchment beside the text stays the bitmap's squares.
    const QRect parchment(2 * (ZoomFrame::kBezel + 32), 2 * (ZoomFrame::kBezel + kTitleBarHeight + 142), 12, 12);
    EXPECT_EQ(mixedSquares(zoomed, parchment), 0);
}

} // namespace
