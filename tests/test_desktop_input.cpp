// tests/test_desktop_input.cpp: the device window with a desktop's keyboard
// and mouse wheel (Tab order, Enter, Escape, Space, arrow keys, the wheel,
// typing without the input panel), and the zoom frame around it, driven
// with QTest's key and mouse events, headless.
#include "app/modules.h"
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt_support.h"
#include "platform/qt/zoom_frame.h"
#include "platform/resources.h"
#include "reference/temperature_screen.h"
#include "support/catalog_fixture.h"
#include "support/received_messages.h"
#include "support/scenario_support.h"
#include "support/window_steps.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace platform;
using namespace testing_support;

std::vector<Received> received;
uint32_t initFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
int nestedOn = 0; // the command that opens the help menu over the dialog

intptr_t recordingProc(Window* dialog, Message message, WParam first, LParam second)
{
    recordingDialog(received, kRecordCommands | kRecordNotices | kRecordScrolls, initFlags, dialog, message, first,
                    second);
    if (message == WM_COMMAND && lowWord(first) != IDOK && nestedOn != 0 && lowWord(first) == nestedOn &&
        highWord(first) == BN_CLICKED)
        dialogBox(136, dialog, recordingProc, 0);
    return 0;
}

std::vector<Received> commands(int code = -1)
{
    std::vector<Received> out;
    for (const Received& r : received)
        if (r.message == WM_COMMAND && (code < 0 || r.code == code))
            out.push_back(r);
    return out;
}

// The control of the top dialog whose widget has the keyboard focus: the
// one whose rectangle starts where the focused widget starts.
int focusedId(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    Dialog* dialog = topDialog();
    if (!focus || !dialog)
        return 0;
    for (const auto& control : dialog->controls)
        if (control->visible && QPoint(control->rect.x, control->rect.y) == focus->geometry().topLeft())
            return control->id;
    return -1;
}

// The widget that shows the control of the top dialog.
template <typename W> W* widgetOf(QWidget* window, int id)
{
    return widgetAt<W>(window, dialogItem(topDialog(), id)->rect);
}

// The window with its host and steps to drive it (20 ms between steps),
// and keys pressed as the window system sends them. Each test starts with no
// messages received, the shell's OK and no nested screen.
class DesktopInput : public WindowTest {
protected:
    DesktopInput() : WindowTest(20)
    {
        received.clear();
        initFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
        nestedOn = 0;
    }

    // A key pressed where the keyboard's focus is, as the window system sends it.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(target, k, modifiers);
    }

    void end() { QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape); }
};

TEST_F(DesktopInput, TabWalksTheSearchFormInReadingOrderAndWraps)
{
    // The coloured panels, the labels and the hidden animation take no stop;
    // the boxes go row by row, left to right.
    const std::vector<int> order = {1078, 1012, 1013, 1014, 1015, 1016, 1017, 1018,
                                    1037, 1039, 1038, 1040, 1021, 1022, 1011};
    std::vector<int> forward;
    std::vector<int> backward;
    std::vector<std::function<void()>> list;
    list.push_back([&] { forward.push_back(focusedId(&window)); });
    for (size_t i = 0; i < order.size(); ++i)
        list.push_back([&] {
            key(Qt::Key_Tab);
            forward.push_back(focusedId(&window));
        });
    for (size_t i = 0; i < 2; ++i)
        list.push_back([&] {
            key(Qt::Key_Tab, Qt::ShiftModifier);
            backward.push_back(focusedId(&window));
        });
    list.push_back([&] { end(); });
    steps(list);
    EXPECT_EQ(dialogBox(126, nullptr, recordingProc, 0), 7);

    // The screen starts with the focus on its first stop; Tab from the last
    // goes round to the first, Shift+Tab from the first to the last.
    std::vector<int> expected = order;
    expected.push_back(order.front());
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, (std::vector<int>{order.back(), order[order.size() - 2]}));
    // Moving the focus told the dialog nothing: neither the window's own
    // placing nor Tab into the term field is a tap there (EN_SETFOCUS).
    EXPECT_TRUE(commands().size() == 1 && commands()[0].id == IDOK);
}

TEST_F(DesktopInput, MainMenuRowsAndLinksAreStopsThatEnterAndSpacePress)
{
    // The rows' owner-drawn buttons stand for their pictures and labels; the
    // links below follow from left to right.
    std::vector<int> order;
    std::vector<std::function<void()>> list;
    list.push_back([&] { order.push_back(focusedId(&window)); });
    for (int i = 0; i < 6; ++i)
        list.push_back([&] {
            key(Qt::Key_Tab);
            order.push_back(focusedId(&window));
        });
    list.push_back([&] { key(Qt::Key_Tab); }); // back to the first row
    list.push_back([&] { key(Qt::Key_Return); }); // row 1006
    list.push_back([&] { key(Qt::Key_Tab, Qt::ShiftModifier); }); // link 1025
    list.push_back([&] { key(Qt::Key_Space); }); // link 1025
    list.push_back([&] { end(); });
    steps(list);
    dialogBox(102, nullptr, recordingProc, 0);

    EXPECT_EQ(order, (std::vector<int>{1006, 1048, 1049, 1050, 1026, 1023, 1025}));
    std::vector<Received> pressed;
    for (const Received& r : commands())
        if (r.id != IDOK)
            pressed.push_back(r);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].id, 1006);
    EXPECT_EQ(pressed[0].code, BN_CLICKED);
    EXPECT_EQ(pressed[1].id, 1025);
    EXPECT_EQ(pressed[1].code, STN_CLICKED);
}

TEST_F(DesktopInput, EnterPressesTheFocusedOrTheDefaultButton)
{
    struct Case {
        const char* what;
        int templateId;
        std::function<void()> prepare; // run on the shown dialog before Enter
        int pressed; // 0: nothing
    };
    auto focusOn = [this](int id) {
        return [this, id] {
            QWidget* widget = widgetOf<QWidget>(&window, id);
            ASSERT_NE(widget, nullptr);
            widget->setFocus(Qt::OtherFocusReason);
        };
    };
    auto noFocus = [this] { window.setFocus(Qt::OtherFocusReason); };
    const Case cases[] = {
        {"the search form's only push button, from the term field", 126, focusOn(1012), 1011},
        {"the search form's only push button, from a check box", 126, focusOn(1015), 1011},
        {"a focused button of four", 136, focusOn(1036), 1036},
        {"four buttons, none focused, none default", 136, noFocus, 0},
        {"the default button of four", 136,
         [this, noFocus] {
             dialogItem(topDialog(), 1048)->style |= BS_DEFPUSHBUTTON;
             noFocus();
         },
         1048},
        {"the result browser with its save button hidden", 109, focusOn(1001), 0},
        {"the result browser's save button shown", 109,
         [this] {
             showWindow(dialogItem(topDialog(), 1066), Show::Show);
             widgetOf<QWidget>(&window, 1001)->setFocus(Qt::OtherFocusReason);
         },
         1066},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        steps({c.prepare, [&] { key(Qt::Key_Enter); }, [&] { end(); }});
        dialogBox(c.templateId, nullptr, recordingProc, 0);
        std::vector<Received> clicks;
        for (const Received& r : commands(BN_CLICKED))
            if (r.id != IDOK)
                clicks.push_back(r);
        if (c.pressed == 0) {
            EXPECT_TRUE(clicks.empty()) << "pressed " << clicks.front().id;
        } else {
            ASSERT_EQ(clicks.size(), 1u);
            EXPECT_EQ(clicks[0].id, c.pressed);
        }
    }
}

TEST_F(DesktopInput, EscapeActsAsTheTitleBarsOkOnlyWhereThereIsOne)
{
    steps({[&] { key(Qt::Key_Escape); }});
    EXPECT_EQ(dialogBox(126, nullptr, recordingProc, 0), 7);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].id, IDOK);

    // Without the shell's OK, Escape does nothing; the dialog ends when the
    // window is closed.
    received.clear();
    initFlags = SHIDIF_SIZEDLGFULLSCREEN;
    steps({[&] { key(Qt::Key_Escape); }, [&] { host.closeRequested(); }});
    EXPECT_EQ(dialogBox(126, nullptr, recordingProc, 0), 0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(DesktopInput, ArrowKeysAndTheWheelStepTheSliderAsItsArrowsDo)
{
    QScrollBar* bar = nullptr;
    steps({
        [&] {
            Window* slider = dialogItem(topDialog(), 1021);
            scrollSetRange(slider, 0, 4);
            scrollSetPosition(slider, 2);
            bar = widgetOf<QScrollBar>(&window, 1021);
            ASSERT_NE(bar, nullptr);
            bar->setFocus(Qt::OtherFocusReason);
        },
        [&] { key(Qt::Key_Right); },
        [&] { key(Qt::Key_Left); },
        // The bar's page is one position: PageDown steps as the arrow does;
        // End puts the thumb at the last position.
        [&] { QTest::keyClick(bar, Qt::Key_PageDown); },
        [&] { QTest::keyClick(bar, Qt::Key_End); },
        [&] {
            // One notch down and one up, over the bar.
            QWheelEvent down(QPointF(5, 3), bar->mapToGlobal(QPointF(5, 3)), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &down);
            QWheelEvent up(QPointF(5, 3), bar->mapToGlobal(QPointF(5, 3)), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &up);
        },
        [&] {
            // The procedure set no position: the bar shows the model's.
            EXPECT_EQ(bar->value(), 2);
            end();
        },
    });
    dialogBox(126, nullptr, recordingProc, 0);
    std::vector<int> codes;
    for (const Received& r : received)
        if (r.message == WM_HSCROLL)
            codes.push_back(r.id);
    EXPECT_EQ(codes, (std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL, SB_LINELEFT, SB_ENDSCROLL, SB_LINERIGHT,
                                       SB_ENDSCROLL, SB_THUMBPOSITION, SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL,
                                       SB_LINELEFT, SB_ENDSCROLL}));
}

TEST_F(DesktopInput, WheelScrollsListsButLeavesClosedCombosAndTabsAlone)
{
    QListWidget* list = nullptr;
    QComboBox* combo = nullptr;
    auto wheelDown = [](QWidget* target) {
        QWheelEvent event(QPointF(10, 5), target->mapToGlobal(QPointF(10, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    steps({
        [&] {
            Window* rows = dialogItem(topDialog(), 1046);
            for (int i = 0; i < 60; ++i)
                listAddString(rows, u"Zeile " + fromUtf8(std::to_string(i)));
            Window* reds = dialogItem(topDialog(), 1013);
            listAddString(reds, u"Barbera");
            listAddString(reds, u"Merlot");
            listSetCurrentSelection(reds, 0);
        },
        [&] {
            list = widgetOf<QListWidget>(&window, 1046);
            combo = widgetOf<QComboBox>(&window, 1013);
            ASSERT_NE(list, nullptr);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(list->verticalScrollBar()->value(), 0);
            // The list lays its rows out lazily; the wheel needs its range.
            list->doItemsLayout();
            wheelDown(list->viewport());
            wheelDown(combo);
        },
        [&] {
            EXPECT_GT(list->verticalScrollBar()->value(), 0);
            EXPECT_EQ(combo->currentIndex(), 0);
            end();
        },
    });
    dialogBox(128, nullptr, recordingProc, 0);
    EXPECT_TRUE(commands(CBN_SELCHANGE).empty());

    received.clear();
    QTabBar* tabs = nullptr;
    steps({
        [&] {
            Window* control = dialogItem(topDialog(), 1002);
            tabInsertItem(control, 0, u"Info");
            tabInsertItem(control, 1, u"Jahrgänge");
        },
        [&] {
            tabs = window.findChild<QTabBar*>();
            ASSERT_NE(tabs, nullptr);
            wheelDown(tabs);
        },
        [&] {
            EXPECT_EQ(tabs->currentIndex(), 0);
            end();
        },
    });
    dialogBox(109, nullptr, recordingProc, 0);
    for (const Received& r : received)
        EXPECT_NE(r.message, static_cast<Message>(WM_NOTIFY));
}

TEST_F(DesktopInput, TypingReachesTheFocusedEditWithoutTheInputPanel)
{
    Window* edit = nullptr;
    Text typed;
    steps({
        [&] { key(Qt::Key_Tab); }, // from the full-text box to the term field
        [&] {
            edit = dialogItem(topDialog(), 1012);
            ASSERT_EQ(focusedId(&window), 1012);
            // QTest types ASCII only; the umlaut comes as a German keyboard sends it.
            QTest::keyClicks(window.focusWidget(), QStringLiteral("Gr"));
            QTest::sendKeyEvent(QTest::Click, window.focusWidget(), Qt::Key_Udiaeresis, QStringLiteral("ü"),
                                Qt::NoModifier);
            QTest::keyClicks(window.focusWidget(), QStringLiteral("ner"));
            QTest::keyClick(window.focusWidget(), Qt::Key_Backspace);
        },
        [&] {
            typed = edit->text; // the edit goes with its dialog
            end();
        },
    });
    dialogBox(126, nullptr, recordingProc, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(typed, u"Grüne");
    EXPECT_FALSE(state().panelShown);
    EXPECT_EQ(commands(EN_CHANGE).size(), 7u);
}

TEST_F(DesktopInput, TabIntoATreeChoosesNothingUntilAnArrowKey)
{
    Window* tree = nullptr;
    Text chosen;
    steps({
        [&] {
            tree = dialogItem(topDialog(), 1001);
            treeInsertItem(tree, nullptr, u"Rot", 0);
            treeInsertItem(tree, nullptr, u"Weiß", 0);
            // From the tabs (the last stop) Tab goes round to the tree.
            window.findChild<QTabBar*>()->setFocus(Qt::OtherFocusReason);
        },
        [&] { key(Qt::Key_Tab); },
        [&] {
            EXPECT_EQ(focusedId(&window), 1001);
            EXPECT_EQ(treeSelection(tree), nullptr);
            key(Qt::Key_Down);
        },
        [&] {
            ASSERT_NE(treeSelection(tree), nullptr);
            chosen = treeSelection(tree)->text;
            end();
        },
    });
    dialogBox(109, nullptr, recordingProc, 0);
    int notices = 0;
    for (const Received& r : received)
        notices += r.message == WM_NOTIFY;
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(chosen, u"Rot");
}

intptr_t askingProc(Window* dialog, Message message, WParam, LParam)
{
    if (message == WM_INITDIALOG) {
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
        endDialog(dialog, messageBox(dialog, u"Wirklich?", u"FRAGE", MB_YESNO | MB_ICONQUESTION));
    }
    return 0;
}

TEST_F(DesktopInput, MessageBoxKeepsTheKeyboardUntilItIsAnswered)
{
    QWidget* boxFocus = nullptr;
    steps({
        [&] {
            ASSERT_TRUE(window.messageBoxOpen());
            boxFocus = window.focusWidget();
            EXPECT_FALSE(window.focusNextControl(true));
            key(Qt::Key_Tab);
        },
        [&] {
            EXPECT_EQ(window.focusWidget(), boxFocus);
            key(Qt::Key_Return);
        },
    });
    EXPECT_EQ(dialogBox(126, nullptr, askingProc, 0), IDYES);
}

TEST_F(DesktopInput, FocusReturnsToItsControlWhenANestedScreenCloses)
{
    nestedOn = 1049;
    std::vector<int> seen;
    steps({
        [&] { key(Qt::Key_Tab); },
        [&] { key(Qt::Key_Tab); }, // row 1049
        [&] { key(Qt::Key_Return); },
        [&] {
            ASSERT_EQ(topDialog()->templateId, 136);
            end();
        },
        [&] {
            ASSERT_EQ(topDialog()->templateId, 102);
            seen.push_back(focusedId(&window));
            end();
        },
    });
    dialogBox(102, nullptr, recordingProc, 0);
    EXPECT_EQ(seen, (std::vector<int>{1049}));
}

// The real program: from the main menu by keyboard alone into the search
// form, whose term field takes typing while the input panel stays off the
// screen (the form asks for it on every change of the field); a tap into the
// field brings the panel back, as on the handheld.
TEST_F(DesktopInput, RealSearchFormTakesTypingWithoutThePanel)
{
    const std::filesystem::path dir = makeProgramDirectory("desktop-input-search", "tiny");
    installHost(&host, fromUtf8(dir.string() + "/"));
    Text typed;
    bool panelWhileTyping = true;
    bool panelAfterTap = false;
    steps({
        [&] {
            ASSERT_EQ(topDialog()->templateId, 102);
            key(Qt::Key_Return); // the first row, "Weine von A - Z"
        },
        [&] {
            ASSERT_EQ(topDialog()->templateId, 126);
            key(Qt::Key_Tab);
        },
        [&] {
            ASSERT_EQ(focusedId(&window), 1012);
            QTest::keyClicks(window.focusWidget(), QStringLiteral("Riesling"));
        },
        [&] {
            typed = dialogItem(topDialog(), 1012)->text;
            panelWhileTyping = window.inputPanelOnScreen();
            // A tap of the mouse into the field.
            QWidget* edit = window.focusWidget();
            edit->clearFocus();
            edit->setFocus(Qt::MouseFocusReason);
        },
        [&] {
            panelAfterTap = window.inputPanelOnScreen();
            key(Qt::Key_Escape);
        },
        [&] {
            ASSERT_EQ(topDialog()->templateId, 102);
            key(Qt::Key_Escape);
        },
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(state().stack.empty());
    EXPECT_EQ(typed, u"Riesling");
    EXPECT_FALSE(panelWhileTyping);
    EXPECT_TRUE(panelAfterTap);
}

// --- the zoom frame -------------------------------------------------------------

TEST_F(DesktopInput, ArrowKeysTapTheThermometerBandByBandAlsoRightAfterAListChoice)
{
    const std::filesystem::path dir = makeProgramDirectory("desktop-input-thermometer", "tiny");
    installHost(&host, fromUtf8(dir.string() + "/"));
    std::vector<int> levels;
    steps({
        [&] { key(Qt::Key_Tab); },
        [&] { key(Qt::Key_Tab); },
        [&] { key(Qt::Key_Return); }, // the third row, "Die richtige Temperatur"
        [&] {
            ASSERT_EQ(topDialog()->templateId, 129);
            // The thermometer, first in reading order, has the focus.
            EXPECT_EQ(focusedId(&window), 1054);
            key(Qt::Key_Down); // the top band
        },
        [&] {
            levels.push_back(temperatureScreen->targetLevel);
            key(Qt::Key_End); // the band of 4 degrees
        },
        [&] {
            levels.push_back(temperatureScreen->targetLevel);
            key(Qt::Key_Up);
        },
        [&] {
            levels.push_back(temperatureScreen->targetLevel);
            // A wine of the list ("Alltagsrotweine", 13 degrees), then the
            // thermometer's top band at once: the screen drops the first
            // stylus move after a list choice, and the band still counts.
            key(Qt::Key_Tab);
        },
        [&] {
            ASSERT_EQ(focusedId(&window), 1005);
            key(Qt::Key_Down); // the empty entry
        },
        [&] { key(Qt::Key_Down); },
        [&] {
            levels.push_back(temperatureScreen->targetLevel);
            key(Qt::Key_Tab, Qt::ShiftModifier);
        },
        [&] {
            ASSERT_EQ(focusedId(&window), 1054);
            key(Qt::Key_Home);
        },
        [&] {
            levels.push_back(temperatureScreen->targetLevel);
            key(Qt::Key_Escape);
        },
        [&] { key(Qt::Key_Escape); },
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(levels, (std::vector<int>{18, 4, 5, 13, 18}));
}

TEST_F(DesktopInput, ZoomFrameScalesTheScreenAndRoutesInput)
{
    ZoomFrame frame(window, 2);
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    const int bezel = ZoomFrame::kBezel;
    struct Size {
        int zoom;
        int expected;
    };
    for (const Size s : {Size{1, 1}, Size{3, 3}, Size{0, 1}, Size{5, 3}, Size{2, 2}}) {
        frame.setZoom(s.zoom);
        EXPECT_EQ(frame.zoom(), s.expected);
        EXPECT_EQ(frame.size(),
                  QSize(s.expected * (kScreenWidth + 2 * bezel), s.expected * (kScreenHeight + 2 * bezel)));
    }

    // The context menu offers the zoom on the bezel, the title bar and the
    // menu bar, not on the client area.
    frame.setZoom(3);
    auto at = [&](int x, int y) { return QPoint(3 * (x + bezel), 3 * (y + bezel)); };
    EXPECT_TRUE(frame.offersZoomAt(at(-4, 100))); // bezel
    EXPECT_TRUE(frame.offersZoomAt(at(100, kTitleBarHeight / 2))); // title bar
    EXPECT_TRUE(frame.offersZoomAt(at(100, kScreenHeight - 5))); // menu bar
    EXPECT_FALSE(frame.offersZoomAt(at(100, kTitleBarHeight + 50))); // client area
    QMenu* menu = frame.zoomMenu();
    QStringList labels;
    QString checked;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) {
            labels << action->text();
            if (action->isChecked())
                checked = action->text();
        }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Originalgröße (1×)"), QStringLiteral("Doppelt (2×)"),
                                   QStringLiteral("Dreifach (3×)")}));
    EXPECT_EQ(checked, QStringLiteral("Dreifach (3×)"));

    // At zoom 3 a click on the label "Weine von A - Z" reaches it, and Tab
    // through the frame moves the device's focus.
    int focusAfterTab = 0;
    steps({
        [&] {
            const Rect label = dialogItem(topDialog(), 1007)->rect;
            const QPoint point = at(label.x + label.width / 2, kTitleBarHeight + label.y + label.height / 2);
            QTest::mouseClick(frame.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        },
        [&] { QTest::keyClick(&frame, Qt::Key_Tab); },
        [&] {
            focusAfterTab = focusedId(&window);
            QTest::keyClick(&frame, Qt::Key_Escape);
        },
    });
    EXPECT_EQ(dialogBox(102, nullptr, recordingProc, 0), 7);
    std::vector<int> ids;
    for (const Received& r : commands())
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{1007, IDOK}));
    EXPECT_EQ(focusAfterTab, 1048);
}

TEST_F(DesktopInput, ZoomedBitmapPixelsStaySharpSquares)
{
    // Each pixel of the row picture becomes a zoom x zoom square of exactly
    // its colour: no smoothing between neighbours.
    const QImage bitmap = bitmapImage(108).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bitmap.isNull());
    ZoomFrame frame(window, 3);
    frame.show();
    QImage shown;
    Rect picture;
    steps({
        [&] {
            picture = dialogItem(topDialog(), 1005)->rect;
            shown = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (const char* dir = std::getenv("VINALIS_SHOTS_DIR"))
                shown.save(QString::fromUtf8(dir) + QStringLiteral("/zoom-frame.png"));
            end();
        },
    });
    dialogBox(102, nullptr, recordingProc, 0);
    ASSERT_EQ(shown.size(), frame.size());
    const int zoom = 3;
    int differing = 0;
    // The picture's frame covers what lies beyond the control's rectangle.
    for (int by = 0; by < std::min(bitmap.height(), picture.height); by += 3)
        for (int bx = 0; bx < std::min(bitmap.width(), picture.width); bx += 2)
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx) {
                    const int x = zoom * (ZoomFrame::kBezel + picture.x + bx) + dx;
                    const int y = zoom * (ZoomFrame::kBezel + kTitleBarHeight + picture.y + by) + dy;
                    if (shown.pixel(x, y) != bitmap.pixel(bx, by) && differing++ == 0)
                        ADD_FAILURE() << "first at bitmap " << bx << ", " << by << " screen " << x << ", " << y << ": "
                                      << std::hex << shown.pixel(x, y) << " for " << bitmap.pixel(bx, by);
                }
    EXPECT_EQ(differing, 0);
}

} // namespace
