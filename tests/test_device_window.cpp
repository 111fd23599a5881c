// tests/test_device_window.cpp: the device window of the Qt presenter,
// headless, driven with the stylus as a user drives it: taps on labels,
// check boxes and the input panel, model changes shown without messages,
// pictures drawn from another thread, nested dialogs, closing the window and
// message boxes.
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/render.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "support/received_messages.h"
#include "support/screen_pixels.h"
#include "support/window_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace testing_support;

// What the dialog procedures of the window tests received.
std::vector<Received> received;
// Holds the answer askingProc got from messageBox, so a test can check it apart from the dialog's
// own result. MessageBoxReturnsTheButtonPressed puts it back to 0 before each case.
int answerReceived = 0;
// The flags of the next message box. askingProc reads them while its dialog starts, so a test has
// to set them before it calls dialogBox.
uint32_t boxFlags = MB_OK;

// Records stylus moves as well as commands, notices and scrolls. A test that looks for commands
// therefore has to filter the list, and one that expects silence also notices a stray move.
intptr_t recordingProc(Window* dialog, Message message, WParam first, LParam second)
{
    return recordingDialog(received, kRecordCommands | kRecordNotices | kRecordScrolls | kRecordMoves,
                           SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN, dialog, message, first, second);
}

// Opens template 136 over the dialog when control 1007 sends a command. The nested dialogBox
// returns only when that dialog has ended, so the command from 1007 is recorded after the messages
// of the nested dialog. The nested dialog runs recordingProc, not this procedure, so it cannot
// nest again.
intptr_t nestingProc(Window* dialog, Message message, WParam first, LParam second)
{
    if (message == WM_COMMAND && lowWord(first) == 1007)
        dialogBox(136, dialog, recordingProc, 0);
    return recordingProc(dialog, message, first, second);
}

// Asks its question while the dialog is still handling WM_INITDIALOG and ends the dialog with the
// answer. The message box is therefore already open when a test's step runs, and no step has to
// close the dialog itself.
intptr_t askingProc(Window* dialog, Message message, WParam, LParam)
{
    if (message == WM_INITDIALOG) {
        answerReceived = messageBox(dialog, u"Wirklich?", u"FRAGE", boxFlags);
        endDialog(dialog, answerReceived);
    }
    return 0;
}

// The shown window with its host; each test starts with no messages
// received.
class DeviceWindowTest : public WindowTest {
protected:
    // The list is shared by all tests in this file, so messages left by an earlier test would
    // otherwise be counted in the next one.
    DeviceWindowTest() { received.clear(); }
};

TEST_F(DeviceWindowTest, TapOnANotifyingLabelAndOkReachTheDialog)
{
    // Copied out of the control inside the first step, because the expectations below use its size
    // after the dialog has ended.
    Rect label;
    steps({
        [&] {
            // The steps run while dialogBox below is busy, which is why the dialog can be looked
            // up only in here. A failing ASSERT leaves just this lambda, not the test.
            ASSERT_NE(topDialog(), nullptr);
            label = dialogItem(topDialog(), 1007)->rect;
            tapAt(&window, screenPoint(label));
        },
        [&] { tapAt(&window, okButton()); },
    });
    // The result is 7 when the dialog ends through OK. Closing the window gives 0 instead, as
    // ClosingTheWindowEndsEveryDialog expects.
    EXPECT_EQ(dialogBox(102, nullptr, recordingProc, 0), 7);

    std::vector<Received> commands;
    // The moves reported with the tap are in the list too, so the commands are picked out before
    // they are counted.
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
    EXPECT_EQ(received.front().x, label.width / 2);
    EXPECT_EQ(received.front().y, label.height / 2);
}

// Follows one check box in both directions: two taps must change model and widget together, and
// then setCheck on the model must reach the widget. The box changes three times, but only the taps
// may send a command.
TEST_F(DeviceWindowTest, CheckBoxTapTogglesItsModelOnce)
{
    Window* box = nullptr;
    QCheckBox* widget = nullptr;
    steps({
        [&] {
            box = dialogItem(topDialog(), 1015);
            tapAt(&window, screenPoint(box->rect));
        },
        [&] {
            EXPECT_TRUE(box->checked);
            // The box is found by place: a visible check box that covers the point 3 pixels inside
            // the control's top left corner. The visibility test keeps hidden check boxes of the
            // window out of the match.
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
            EXPECT_TRUE(widget->isChecked());
            tapAt(&window, okButton());
        },
    });
    dialogBox(126, nullptr, recordingProc, 0);
    int clicks = 0;
    for (const Received& r : received)
        if (r.message == WM_COMMAND && r.id == 1015)
            ++clicks;
    // One command for each tap. A third would mean that setCheck had been reported as a click, and
    // a doubled count that showing the model's new state had sent a command of its own.
    EXPECT_EQ(clicks, 2);
}

TEST_F(DeviceWindowTest, InputPanelTypesGermanLettersIntoTheFocusedEdit)
{
    // Keys of the panel: 20 px wide, 16 px high, from the panel's top.
    const int panelTop = kTitleBarHeight + kClientHeight - 80;
    // The centre of a key on the screen. For column 10, row 2 that is x = 10 * 20 + 10 = 210 and y
    // = panelTop + 2 * 16 + 8 = panelTop + 40. The shift and space keys in row 4 are given by
    // their own points instead.
    auto key = [&](int column, int row) { return QPoint(column * 20 + 10, panelTop + row * 16 + 8); };
    Window* edit = nullptr;
    Text typed;
    steps({
        [&] {
            edit = dialogItem(topDialog(), 1012);
            tapAt(&window, screenPoint(edit->rect));
            // The panel's button in the menu bar.
            state().buttonShown = true;
            // The line above writes the shared state directly, so the window has to be told before
            // the next step can tap the button.
            window.inputPanelChanged();
        },
        [&] { tapAt(&window, QPoint(kScreenWidth - 20, kScreenHeight - kMenuBarHeight / 2)); },
        [&] {
            // Only the button was made visible by hand; the panel itself must have been opened by
            // the tap on it.
            EXPECT_TRUE(state().panelShown);
            tapAt(&window, key(10, 2)); // ä
        },
        [&] { tapAt(&window, QPoint(20, panelTop + 4 * 16 + 8)); }, // shift
        [&] { tapAt(&window, key(10, 1)); }, // Ü
        [&] { tapAt(&window, key(10, 0)); }, // ß
        [&] { tapAt(&window, QPoint(120, panelTop + 4 * 16 + 8)); }, // space
        [&] { tapAt(&window, key(11, 0)); }, // backspace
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
    // The one tap into the field counts. The later taps on the panel's keys must not take the
    // focus away and give it back, or more would arrive.
    EXPECT_EQ(focus, 1);
    // ä, Ü, ß, the space and the backspace each change the text, which makes five. Shift changes
    // nothing and sends nothing.
    EXPECT_EQ(changes, 5);
}

// Each half fills the model in one step and reads the widgets in the next, which gives the window
// time to catch up. The list of messages is not cleared between the two dialogs, so the loop at
// the end judges both.
TEST_F(DeviceWindowTest, ModelChangesAreShownWithoutMessages)
{
    // The search form: a combo box, the slider and the term field.
    steps({
        [&] {
            Dialog* form = topDialog();
            Window* combo = dialogItem(form, 1013);
            listAddString(combo, u" ");
            listAddString(combo, u"Österreich");
            listAddString(combo, u"Deutschland");
            // Indices count from 0 and the blank entry is 0, so 1 selects "Österreich".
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
    steps({
        [&] {
            Dialog* browser = topDialog();
            Window* tree = dialogItem(browser, 1001);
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
            // Two, not three: "Barolo" was inserted under "Rot" and is no top-level item.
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
            // The model's text separates lines with \r\n, while QPlainTextEdit gives its text back
            // with \n alone.
            EXPECT_EQ(info->toPlainText(), QStringLiteral("Zeile eins\nZeile zwei"));
            tapAt(&window, okButton());
        },
    });
    dialogBox(109, nullptr, recordingProc, 0);

    // The only messages allowed are the commands of the two taps on OK. Even a recorded stylus
    // move would fail here.
    for (const Received& r : received)
        EXPECT_TRUE(r.message == WM_COMMAND && r.id == IDOK)
            << "message " << r.message << " from " << r.id << " code " << r.code;
}

// Ends the dialog with 1 on OK and leaves the rest to paintedMenuProc. Returning at once keeps
// that procedure from handling the same OK again.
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
    // Becomes the first pixel, row by row, where the two pictures differ; only such a pixel can
    // tell which of them is on the screen. A negative x means none has been found yet and also
    // keeps the outer loop going. Both pictures must cover the 60 by 50 pixels searched.
    QPoint probe(-1, -1);
    for (int y = 0; y < 50 && probe.x() < 0; ++y)
        for (int x = 0; x < 60; ++x)
            if (shown.pixel(x, y) != drawn.pixel(x, y)) {
                probe = QPoint(x, y);
                break;
            }
    ASSERT_GE(probe.x(), 0);
    Rect picture;
    // Grabs the window afresh on each call. Control rectangles start below the title bar, so its
    // height is added: a picture at y 10 with the probe at y 2 is read at kTitleBarHeight + 12.
    // The first step must have set picture before this is called.
    auto onScreen = [&] {
        const QImage screen = window.grab().toImage();
        return screen.pixel(picture.x + probe.x(), kTitleBarHeight + picture.y + probe.y());
    };
    steps({
        [&] {
            picture = dialogItem(topDialog(), 1005)->rect;
            // The owner-drawn row painted over the picture's place does not count.
            EXPECT_EQ(onScreen(), shown.pixel(probe));
            Surface* surface = topDialog()->surface.get();
            std::thread animation([surface, picture] { surface->drawBitmap(105, picture.x, picture.y); });
            // Waiting here means the drawing is complete when the step ends, and the thread cannot
            // outlive the surface whose plain pointer it holds. The result is looked at in the
            // next step, once the window has had its turn.
            animation.join();
        },
        [&] {
            EXPECT_EQ(onScreen(), drawn.pixel(probe));
            // Shown anew, the control paints its own picture again.
            showWindow(dialogItem(topDialog(), 1005), Show::Hide);
            showWindow(dialogItem(topDialog(), 1005), Show::Show);
        },
        [&] {
            EXPECT_EQ(onScreen(), shown.pixel(probe));
            tapAt(&window, okButton());
        },
    });
    EXPECT_EQ(dialogBox(102, nullptr, animatedMenuProc, 0), 1);
}

// The tap on label 1007 makes nestingProc open template 136, and the first OK ends only that one.
// The main menu must then be back on the screen and take the second OK itself, which gives the
// result 7.
TEST_F(DeviceWindowTest, NestedDialogTakesTheScreenUntilItEnds)
{
    steps({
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
            // The same button was visible a step earlier, so finding none now shows that the
            // nested dialog's controls have left the screen, not just that the top dialog changed.
            EXPECT_EQ(visibleButton(&window, QStringLiteral("Hilfe zu Rebsorten")), nullptr);
            tapAt(&window, okButton());
        },
    });
    EXPECT_EQ(dialogBox(102, nullptr, nestingProc, 0), 7);
}

TEST_F(DeviceWindowTest, ClosingTheWindowEndsEveryDialog)
{
    // As in the program: closing the window does not quit the application.
    const bool quits = QGuiApplication::quitOnLastWindowClosed();
    // This setting holds for the whole process, so the former value is kept and put back at the
    // end for the tests that follow.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    steps({
        [&] { tapAt(&window, screenPoint(dialogItem(topDialog(), 1007)->rect)); },
        [&] {
            // The main menu and the nested dialog are both open, so the one close below has to end
            // two dialogBox calls, one running inside the other.
            EXPECT_EQ(state().stack.size(), 2u);
            window.close();
        },
    });
    EXPECT_EQ(dialogBox(102, nullptr, nestingProc, 0), 0);
    EXPECT_TRUE(state().stack.empty());
    // A dialog opened afterwards ends at once.
    EXPECT_EQ(dialogBox(102, nullptr, recordingProc, 0), 0);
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
        boxFlags = c.flags;
        // Cleared so that the answer of the case before cannot pass for this one.
        answerReceived = 0;
        steps({
            [&] {
                EXPECT_TRUE(window.messageBoxOpen());
                QPushButton* button = visibleButton(&window, QString::fromUtf8(c.button));
                ASSERT_NE(button, nullptr);
                // Clicks the button directly rather than tapping at a point, so the test does not
                // depend on where the message box places it.
                button->click();
            },
        });
        // askingProc hands the answer to endDialog, so it comes back here as the dialog's result
        // too: "Nein" must give IDNO both here and in answerReceived.
        EXPECT_EQ(dialogBox(102, nullptr, askingProc, 0), c.answer);
        EXPECT_EQ(answerReceived, c.answer);
        EXPECT_FALSE(window.messageBoxOpen());
    }
}

} // namespace
