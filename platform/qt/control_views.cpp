// platform/qt/control_views.cpp: what each kind of control is shown as in
// the device window. For every kind, the function that creates its widget
// and the one that shows the control's model in it stand side by side;
// viewsFor() is the table that joins a kind to its pair. This file holds the
// texts, pictures, buttons, edits, tabs and scroll bars, the helpers that
// several kinds share (platform/qt/control_views.h) and the table; the
// list-like kinds (lists, trees, combo boxes) are in control_list_views.cpp.
//
// Creation connects the widget's signals to the user's input (queued through
// Impl::post, so they are delivered from the event loop); refresh runs with
// the widget's signals blocked, so that showing the model never comes back
// as a user message. A refresh may change the geometry it is handed (a combo
// box is as high as its field, the tabs as high as they need).
#include "platform/qt/control_widgets.h"
#include "platform/qt/control_views.h"

#include "platform/qt/accessibility.h"
#include "platform/qt/shell_parts.h"

#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeWidget>

namespace platform {

namespace views {

bool sameTexts(const std::vector<Text>& model, const QStringList& shown)
{
    if (static_cast<qsizetype>(model.size()) != shown.size())
        return false;
    for (size_t i = 0; i < model.size(); ++i)
        if (toQString(model[i]) != shown[static_cast<qsizetype>(i)])
            return false;
    return true;
}

// The edit, list and tree frames: a 1-px black line for the border style.
void setBorder(QFrame* frame, bool border)
{
    frame->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(1);
}

Qt::ScrollBarPolicy verticalPolicy(const Window* control)
{
    if (!(control->style & WS_VSCROLL))
        return Qt::ScrollBarAlwaysOff;
    // A list box with LBS_DISABLENOSCROLL keeps its bar when it need not scroll.
    if (control->is(ControlClass::ListBox) && (control->style & LBS_DISABLENOSCROLL))
        return Qt::ScrollBarAlwaysOn;
    return Qt::ScrollBarAsNeeded;
}
namespace {

// Scroll bars as the handheld draws them: a grey thumb standing out from a
// lighter track. The application's style draws both from the one button
// colour, the thumb lighter than its groove; here the track is drawn from
// a light colour and the thumb over it from a darker one.
class ScrollBarStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider track(*bar);
        track.subControls &= ~SC_ScrollBarSlider;
        track.palette.setColor(QPalette::Button, QColor(246, 246, 248));
        QProxyStyle::drawComplexControl(control, &track, painter, widget);
        if (bar->subControls & SC_ScrollBarSlider) {
            QStyleOptionSlider thumb(*bar);
            thumb.subControls = SC_ScrollBarSlider;
            thumb.palette.setColor(QPalette::Button, QColor(168, 172, 180));
            QProxyStyle::drawComplexControl(control, &thumb, painter, widget);
        }
    }
};

} // namespace

void styleScrollBar(QScrollBar* bar)
{
    // One style for every bar, alive as long as the application.
    static QPointer<ScrollBarStyle> style;
    if (!style) {
        style = new ScrollBarStyle;
        style->setParent(QCoreApplication::instance());
    }
    bar->setStyle(style);
}

void scrollLikeAPhone(QAbstractScrollArea* area, bool chooseOnDrag)
{
    // The zoom frame, which receives the finger, scrolls what is marked so.
    area->setProperty(kSwipeScrolls, true);
    QWidget* viewport = area->viewport();
    auto* items = qobject_cast<QAbstractItemView*>(area);
    if (chooseOnDrag || !items || !items->selectionModel())
        return;
    viewport->installEventFilter(new EventHook(viewport, [](QObject*, QEvent* event) {
        return event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    }));
    // Whatever else moves the highlight without the current row (a drag's
    // release, a swipe's press), it goes back to the current row, which is
    // the one the dialog was told of.
    QItemSelectionModel* selection = items->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, items, [items, selection] {
        if (items->selectionMode() == QAbstractItemView::NoSelection)
            return;
        const QModelIndex current = selection->currentIndex();
        const QModelIndexList selected = selection->selectedIndexes();
        const bool apart =
            current.isValid() ? !(selected.size() == 1 && selected.front() == current) : !selected.isEmpty();
        if (!apart)
            return;
        const QSignalBlocker blocker(selection);
        if (current.isValid())
            selection->select(current, QItemSelectionModel::ClearAndSelect);
        else
            selection->clearSelection();
        items->viewport()->update();
    });
}
} // namespace views

namespace {

using namespace views;

using Kind = Impl::Kind;
using View = Impl::View;

Text toText(const QString& text)
{
    return text.toStdU16String();
}

QColor toQColor(Color color)
{
    return QColor(color.red, color.green, color.blue);
}

QRect toQRect(const Rect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

// Buttons and check boxes take '&' as a mnemonic marker; the program's texts
// mean the character itself.
QString literalAmpersands(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

// A multi-line edit's text back in the program's form: "\r\n" line breaks.
Text multiLineText(const QString& shown)
{
    QString text = shown;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return toText(text);
}

// The colours a static or a check box asks its dialog for (WM_CTLCOLORSTATIC;
// the search form paints its groups' boxes in the group's colour).
void applyStaticColors(QWidget* widget, Window* control)
{
    StaticColors colors;
    if (!staticColors(control, colors))
        colors = StaticColors{};
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, toQColor(colors.text));
    palette.setColor(QPalette::Window, toQColor(colors.background));
    widget->setPalette(palette);
    widget->setAutoFillBackground(!colors.transparent);
}

// A tap on a push button or a check box.
void tapOnClick(Impl& impl, QAbstractButton* button, const ControlRef& ref)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&impl, ref] { impl.post(ref, [](Window* control) { input::tap(control); }); });
}

// --- static texts ----------------------------------------------------------

QWidget* createText(Impl& impl, View& view, const ControlRef& ref)
{
    return new StaticText(impl.client, &impl, ref, view.control->hasStyle(SS_NOTIFY));
}

void refreshText(Impl&, View& view, QRect&, const QFont& font)
{
    Window* c = view.control;
    auto* label = static_cast<QLabel*>(view.widget);
    label->setFont(font);
    label->setText(displayText(c->text));
    Qt::Alignment alignment = Qt::AlignLeft;
    if ((c->style & 0x3) == SS_CENTER)
        alignment = Qt::AlignHCenter;
    else if ((c->style & 0x3) == SS_RIGHT)
        alignment = Qt::AlignRight;
    alignment |= c->hasStyle(SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(alignment);
    applyStaticColors(label, c);
}

// --- pictures --------------------------------------------------------------

QWidget* createPicture(Impl& impl, View& view, const ControlRef& ref)
{
    return new Picture(impl.client, &impl, ref, view.control->hasStyle(SS_NOTIFY));
}

void refreshPicture(Impl& impl, View& view, QRect& geometry, const QFont&)
{
    Window* c = view.control;
    const bool framed = (c->style & (WS_BORDER | SS_SUNKEN)) != 0;
    if (framed)
        geometry.adjust(-1, -1, 1, 1);
    view.overdrawn = false;
    view.checkedGeneration = impl.surface() ? impl.surface()->generation() : 0;
    auto* picture = static_cast<Picture*>(view.widget);
    picture->set(c->bitmap ? bitmapImage(c->bitmap) : QImage(), framed, false);
    picture->setSurface(c->pictureSurface);
}

// --- owner-drawn buttons ---------------------------------------------------
// Their painting (paintOwnerDrawn) follows every refresh, after the widget
// has its geometry and visibility.

QWidget* createOwnerDrawn(Impl& impl, View&, const ControlRef& ref)
{
    return new OwnerDrawn(impl.client, &impl, ref);
}

void refreshNothing(Impl&, View&, QRect&, const QFont&) {}

// --- group boxes -----------------------------------------------------------

QWidget* createGroupBox(Impl& impl, View&, const ControlRef&)
{
    auto* box = new QGroupBox(impl.client);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

void refreshGroupBox(Impl&, View& view, QRect&, const QFont& font)
{
    auto* box = static_cast<QGroupBox*>(view.widget);
    box->setFont(font);
    box->setTitle(toQString(view.control->text));
}

// --- push buttons ----------------------------------------------------------

QWidget* createPushButton(Impl& impl, View&, const ControlRef& ref)
{
    auto* button = new QPushButton(impl.client);
    button->setFocusPolicy(Qt::ClickFocus);
    button->setAutoDefault(false);
    tapOnClick(impl, button, ref);
    return button;
}

void refreshPushButton(Impl&, View& view, QRect&, const QFont& font)
{
    auto* button = static_cast<QPushButton*>(view.widget);
    button->setFont(font);
    button->setText(literalAmpersands(displayText(view.control->text)));
}

// --- check boxes -----------------------------------------------------------

QWidget* createCheckBox(Impl& impl, View&, const ControlRef& ref)
{
    auto* box = new QCheckBox(impl.client);
    box->setFocusPolicy(Qt::ClickFocus);
    // Its background is the colour its dialog gives it (refresh), as a
    // static's is; a button's own background role would fill it grey.
    box->setBackgroundRole(QPalette::Window);
    // The box toggles its model when the tap is delivered; until then it
    // shows the toggle it made itself, and afterwards the model again.
    tapOnClick(impl, box, ref);
    return box;
}

void refreshCheckBox(Impl&, View& view, QRect&, const QFont& font)
{
    Window* c = view.control;
    auto* box = static_cast<QCheckBox*>(view.widget);
    box->setFont(font);
    box->setText(literalAmpersands(displayText(c->text)));
    box->setChecked(c->checked);
    applyStaticColors(box, c);
}

// --- edits -----------------------------------------------------------------

// A tap into the edit is EN_SETFOCUS, on which a screen may bring up the
// input panel. Focus that comes by the keyboard's Tab is not: who tabs has a
// keyboard, and the panel would only cover the controls that Tab goes on to.
// Nor is focus that the window moves by itself. A tap into the edit that
// already has the focus sends nothing, as on the handheld, but brings back
// the panel that typing on a keyboard put off the screen.
EventHook* editFocusHook(Impl& impl, QWidget* edit, const ControlRef& ref)
{
    return new EventHook(edit, [&impl, ref, edit](QObject*, QEvent* event) {
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            impl.keyboardTyping = false; // the stylus again: the panel may come
            impl.post(ref, [](Window* control) { input::focusEdit(control); });
        } else if (event->type() == QEvent::MouseButtonPress && edit->hasFocus() && impl.keyboardTyping) {
            impl.keyboardTyping = false;
            impl.updateChrome();
        }
        return false;
    });
}

QWidget* createLineEdit(Impl& impl, View&, const ControlRef& ref)
{
    auto* edit = new QLineEdit(impl.client);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->installEventFilter(editFocusHook(impl, edit, ref));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&impl, ref](const QString& shown) {
        const Text text = toText(shown);
        impl.post(ref, [text](Window* control) { input::editChanged(control, text); });
    });
    return edit;
}

void refreshLineEdit(Impl&, View& view, QRect&, const QFont& font)
{
    Window* c = view.control;
    auto* edit = static_cast<QLineEdit*>(view.widget);
    edit->setFont(font);
    const QString text = toQString(c->text);
    if (edit->text() != text) {
        edit->setText(text);
        // A text that the program sets shows from its start, as on the
        // handheld; text the user is typing keeps its caret.
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    }
    // The text stands at the top of a tall one-line edit (the bookmark
    // note), as on the handheld, not in its middle.
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    edit->setReadOnly(c->hasStyle(ES_READONLY));
    edit->setStyleSheet(c->hasStyle(WS_BORDER)
                            ? QStringLiteral("QLineEdit { border: 1px solid black; background: white; "
                                             "padding: 0px 1px; }")
                            : QStringLiteral("QLineEdit { border: none; background: white; }"));
}

QWidget* createTextEdit(Impl& impl, View&, const ControlRef& ref)
{
    auto* edit = new QPlainTextEdit(impl.client);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setTabChangesFocus(true);
    edit->document()->setDocumentMargin(1);
    edit->installEventFilter(editFocusHook(impl, edit, ref));
    // The stylus presses the edit's viewport, not the edit.
    edit->viewport()->installEventFilter(editFocusHook(impl, edit, ref));
    // A finger swipes the text; the stylus still selects in it.
    scrollLikeAPhone(edit, true);
    styleScrollBar(edit->verticalScrollBar());
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [&impl, ref, edit] {
        const Text text = multiLineText(edit->toPlainText());
        impl.post(ref, [text](Window* control) { input::editChanged(control, text); });
    });
    return edit;
}

void refreshTextEdit(Impl&, View& view, QRect&, const QFont& font)
{
    Window* c = view.control;
    auto* edit = static_cast<QPlainTextEdit*>(view.widget);
    edit->setFont(font);
    const QString text = displayText(c->text);
    if (edit->toPlainText() != text)
        edit->setPlainText(text);
    edit->setReadOnly(c->hasStyle(ES_READONLY));
    edit->setVerticalScrollBarPolicy(verticalPolicy(c));
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBorder(edit, c->hasStyle(WS_BORDER));
}

// --- tab controls ----------------------------------------------------------

QWidget* createTabControl(Impl& impl, View& view, const ControlRef& ref)
{
    auto* bar = new QTabBar(impl.client);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setExpanding(false);
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
    bar->setDrawBase(false);
    bar->setShape((view.control->style & TCS_BOTTOM) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    QObject::connect(bar, &QTabBar::currentChanged, bar, [&impl, ref](int index) {
        if (index >= 0)
            impl.post(ref, [index](Window* control) { input::selectTab(control, index); });
    });
    return bar;
}

QStringList tabTexts(const QTabBar* bar)
{
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i)
        texts.push_back(bar->tabText(i));
    return texts;
}

void refreshTabControl(Impl&, View& view, QRect& geometry, const QFont& font)
{
    Window* c = view.control;
    auto* bar = static_cast<QTabBar*>(view.widget);
    bar->setFont(font);
    QStringList labels;
    for (const Text& tab : c->tabs)
        labels.push_back(toQString(tab));
    if (tabTexts(bar) != labels) {
        while (bar->count() > 0)
            bar->removeTab(0);
        for (const QString& label : labels)
            bar->addTab(label);
    }
    if (c->tabSelected >= 0 && c->tabSelected < bar->count())
        bar->setCurrentIndex(c->tabSelected);
    // The tabs stand at the edge of the control's rectangle that the style
    // names; the rest of the rectangle belongs to the pages. A rectangle
    // lower than the tabs (the result browser's holds only the tabs, measured
    // for the handheld's smaller ones) keeps its top, and the tabs take the
    // height they need.
    const int height = bar->sizeHint().height();
    if (bar->shape() == QTabBar::RoundedSouth && height < geometry.height())
        geometry.setTop(geometry.bottom() - height + 1);
    else
        geometry.setHeight(height);
}

// --- scroll bars -----------------------------------------------------------

QWidget* createScrollBar(Impl& impl, View&, const ControlRef& ref)
{
    auto* bar = new QScrollBar(Qt::Horizontal, impl.client);
    bar->setFocusPolicy(Qt::NoFocus);
    styleScrollBar(bar);
    const size_t at = impl.views.size(); // this view's index once it is stored
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [&impl, ref, bar, at](int action) {
        uint16_t code = SB_ENDSCROLL;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINERIGHT;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINELEFT;
            break;
        // A click in the trough steps toward it: the bars' page is one
        // position, and a page step would leave the search form's slider
        // where it is while the bar's own thumb moved.
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_LINERIGHT;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_LINELEFT;
            break;
        case QAbstractSlider::SliderMove:
            if (!bar->isSliderDown())
                return;
            code = SB_THUMBTRACK;
            break;
        default:
            return;
        }
        if (code != SB_THUMBTRACK && at < impl.views.size())
            impl.views[at].stepping = true;
        const int position = code == SB_THUMBTRACK ? bar->sliderPosition() : 0;
        impl.post(ref, [code, position](Window* control) { input::scroll(control, code, position); });
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [&impl, ref, bar] {
        const int position = bar->sliderPosition();
        impl.post(ref, [position](Window* control) {
            input::scroll(control, SB_THUMBPOSITION, position);
            input::scroll(control, SB_ENDSCROLL, 0);
        });
    });
    // A step ends when the stylus lets go of the arrow or the track.
    bar->installEventFilter(new EventHook(bar, [&impl, ref, at](QObject*, QEvent* event) {
        if (event->type() == QEvent::MouseButtonRelease && at < impl.views.size() && impl.views[at].stepping) {
            impl.views[at].stepping = false;
            impl.post(ref, [](Window* control) { input::scroll(control, SB_ENDSCROLL, 0); });
        }
        return false;
    }));
    return bar;
}

void refreshScrollBar(Impl&, View& view, QRect&, const QFont&)
{
    Window* c = view.control;
    auto* bar = static_cast<QScrollBar*>(view.widget);
    bar->setRange(c->scrollMin, c->scrollMax);
    bar->setPageStep(1);
    bar->setSingleStep(1);
    if (!bar->isSliderDown())
        bar->setValue(c->scrollPos);
    else
        bar->setSliderPosition(c->scrollPos);
}

// --- anything else: an area that lets the stylus through ---------------------

QWidget* createOther(Impl& impl, View&, const ControlRef&)
{
    auto* widget = new QWidget(impl.client);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

// ---------------------------------------------------------------------------
// The table.

// What a control is shown as, by its class and style.
Kind kindOf(const Window* c)
{
    switch (c->controlClass) {
    case ControlClass::Static:
        return (c->style & 0x1F) == SS_BITMAP ? Kind::Picture : Kind::Text;
    case ControlClass::Button:
        if ((c->style & 0xF) == BS_OWNERDRAW)
            return Kind::OwnerDrawn;
        return (c->style & 0xF) == BS_GROUPBOX ? Kind::GroupBox : Kind::PushButton;
    case ControlClass::CheckBox:
        return Kind::CheckBox;
    case ControlClass::Edit:
        return c->hasStyle(ES_MULTILINE) ? Kind::TextEdit : Kind::LineEdit;
    case ControlClass::ComboBox:
        return Kind::ComboBox;
    case ControlClass::ListBox:
        return Kind::ListBox;
    case ControlClass::TreeView:
        return Kind::TreeView;
    case ControlClass::TabControl:
        return Kind::TabControl;
    case ControlClass::ScrollBar:
        return Kind::ScrollBar;
    default:
        return Kind::Other;
    }
}

struct KindViews {
    QWidget* (*create)(Impl&, View&, const ControlRef&);
    void (*refresh)(Impl&, View&, QRect& geometry, const QFont& font);
};

KindViews viewsFor(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return {createText, refreshText};
    case Kind::Picture:
        return {createPicture, refreshPicture};
    case Kind::OwnerDrawn:
        return {createOwnerDrawn, refreshNothing};
    case Kind::GroupBox:
        return {createGroupBox, refreshGroupBox};
    case Kind::PushButton:
        return {createPushButton, refreshPushButton};
    case Kind::CheckBox:
        return {createCheckBox, refreshCheckBox};
    case Kind::LineEdit:
        return {createLineEdit, refreshLineEdit};
    case Kind::TextEdit:
        return {createTextEdit, refreshTextEdit};
    case Kind::ComboBox:
        return {createComboBox, refreshComboBox};
    case Kind::ListBox:
        return {createListBox, refreshListBox};
    case Kind::TreeView:
        return {createTreeView, refreshTreeView};
    case Kind::TabControl:
        return {createTabControl, refreshTabControl};
    case Kind::ScrollBar:
        return {createScrollBar, refreshScrollBar};
    case Kind::Other:
        break;
    }
    return {createOther, refreshNothing};
}

} // namespace

// ---------------------------------------------------------------------------
// The window's side.

QWidget* DeviceWindow::Impl::createWidget(View& view)
{
    view.kind = kindOf(view.control);
    QWidget* widget = viewsFor(view.kind).create(*this, view, refFor(view));
    // Given, not inherited: a widget with a style sheet of its own (the
    // edits, the combo boxes) takes no palette from the screen, and the
    // desktop's theme has palettes for each kind of widget.
    widget->setPalette(devicePalette());
    accessibility::describeControl(*this, view, widget);
    return widget;
}

void DeviceWindow::Impl::refresh(View& view)
{
    Window* c = view.control;
    QWidget* w = view.widget;
    const QSignalBlocker blocker(w);
    QRect geometry = toQRect(c->rect);
    viewsFor(view.kind).refresh(*this, view, geometry, fontFor(c));
    w->setGeometry(geometry);
    w->setEnabled(c->enabled);
    w->setVisible(c->visible);
    if (view.kind == Kind::OwnerDrawn) {
        paintOwnerDrawn(view);
        refreshPicturesGeneration();
    }
}

QFont DeviceWindow::Impl::fontFor(const Window* control) const
{
    return control->font ? qtFont(control->font, templateFont.cellHeight)
                         : qtFont(&templateFont, templateFont.cellHeight);
}

void DeviceWindow::Impl::paintOwnerDrawn(View& view)
{
    auto* widget = static_cast<OwnerDrawn*>(view.widget);
    view.ownerPainted = view.control->visible ? drawOwnerItem(view.control) != 0 : true;
    widget->setPainted(view.ownerPainted);
}

// Drawing that the presenter itself asked for (the owner-drawn buttons) does
// not count as drawing over a picture.
void DeviceWindow::Impl::refreshPicturesGeneration()
{
    const uint64_t generation = surface() ? surface()->generation() : 0;
    for (View& view : views)
        if (view.kind == Kind::Picture && !view.overdrawn)
            view.checkedGeneration = generation;
}

} // namespace platform
