// platform/qt/control_views.cpp: what each kind of control is shown as in
// the device window. For every kind, the function that creates its widget
// and the one that shows the control's model in it stand side by side;
// viewsFor() is the table that joins a kind to its pair.
//
// Creation connects the widget's signals to the user's input (queued through
// Impl::post, so they are delivered from the event loop); refresh runs with
// the widget's signals blocked, so that showing the model never comes back
// as a user message. A refresh may change the geometry it is handed (a combo
// box is as high as its field, the tabs as high as they need).
#include "platform/qt/control_widgets.h"

#include "platform/qt/shell_parts.h"

#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeWidget>

namespace platform {

namespace {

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

bool sameTexts(const std::vector<Text>& model, const QStringList& shown)
{
    if (static_cast<qsizetype>(model.size()) != shown.size())
        return false;
    for (size_t i = 0; i < model.size(); ++i)
        if (toQString(model[i]) != shown[static_cast<qsizetype>(i)])
            return false;
    return true;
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

// A tap on a push button or a check box.
void tapOnClick(Impl& impl, QAbstractButton* button, const ControlRef& ref)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&impl, ref] { impl.post(ref, [](Window* control) { input::tap(control); }); });
}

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
// Nor is focus that the window moves by itself.
EventHook* editFocusHook(Impl& impl, QWidget* edit, const ControlRef& ref)
{
    return new EventHook(edit, [&impl, ref](QObject*, QEvent* event) {
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            impl.keyboardTyping = false; // the stylus again: the panel may come
            impl.post(ref, [](Window* control) { input::focusEdit(control); });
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
    edit->setStyleSheet(c->hasStyle(WS_BORDER) ? QStringLiteral("QLineEdit { border: 1px solid black; background: white; "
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

// --- combo boxes -----------------------------------------------------------

QWidget* createComboBox(Impl& impl, View&, const ControlRef& ref)
{
    auto* combo = new DropDown(impl.client, &impl, ref);
    combo->setFocusPolicy(Qt::ClickFocus);
    combo->setEditable(false);
    // The list drops down under the field with the rows that the control's
    // rectangle holds, as on the handheld, rather than as a menu over the
    // field.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    styleScrollBar(combo->view()->verticalScrollBar());
    QObject::connect(combo, &QComboBox::activated, combo, [&impl, ref](int index) {
        impl.post(ref, [index](Window* control) { input::select(control, index); });
    });
    return combo;
}

int comboHeight(const QFont& font, int rectHeight)
{
    return std::min(rectHeight, std::max(QFontMetrics(font).height() + 7, 18));
}

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.push_back(combo->itemText(i));
    return texts;
}

void refreshComboBox(Impl&, View& view, QRect& geometry, const QFont& font)
{
    Window* c = view.control;
    auto* combo = static_cast<QComboBox*>(view.widget);
    combo->setFont(font);
    if (!sameTexts(c->items, comboTexts(combo))) {
        combo->clear();
        for (const Text& item : c->items)
            combo->addItem(toQString(item));
    }
    combo->setCurrentIndex(c->selected >= 0 && c->selected < combo->count() ? c->selected : -1);
    const int height = comboHeight(font, geometry.height());
    const int rowHeight = std::max(1, QFontMetrics(font).height() + 2);
    combo->setMaxVisibleItems(std::max(4, (geometry.height() - height) / rowHeight));
    geometry.setHeight(height);
}

// --- list boxes ------------------------------------------------------------

QWidget* createListBox(Impl& impl, View& view, const ControlRef& ref)
{
    auto* list = new QListWidget(impl.client);
    list->setFocusPolicy(Qt::ClickFocus);
    auto* delegate = new RowDelegate(list);
    delegate->selectable = (view.control->style & LBS_NOSEL) == 0;
    list->setItemDelegate(delegate);
    styleScrollBar(list->verticalScrollBar());
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setTextElideMode(Qt::ElideNone);
    // The rows of a list box without selection cannot be picked.
    if ((view.control->style & LBS_NOSEL) == 0)
        QObject::connect(list, &QListWidget::currentRowChanged, list, [&impl, ref](int row) {
            if (row >= 0)
                impl.post(ref, [row](Window* control) { input::select(control, row); });
        });
    return list;
}

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text());
    return texts;
}

void refreshListBox(Impl&, View& view, QRect& geometry, const QFont& font)
{
    Window* c = view.control;
    auto* list = static_cast<QListWidget*>(view.widget);
    list->setFont(font);
    if (!sameTexts(c->items, listTexts(list))) {
        const int scroll = list->verticalScrollBar()->value();
        list->clear();
        for (const Text& item : c->items)
            list->addItem(toQString(item));
        list->verticalScrollBar()->setValue(scroll);
    }
    const bool selectable = (c->style & LBS_NOSEL) == 0;
    list->setSelectionMode(selectable ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    if (selectable && c->selected >= 0 && c->selected < list->count())
        list->setCurrentRow(c->selected);
    else
        list->clearSelection();
    list->setVerticalScrollBarPolicy(verticalPolicy(c));
    setBorder(list, c->hasStyle(WS_BORDER));
    // A list box shows whole rows: it is as much lower than its rectangle as
    // cuts no row, unless its style keeps the rectangle's height.
    if (!c->hasStyle(LBS_NOINTEGRALHEIGHT)) {
        const int frame = 2 * list->frameWidth();
        const int row = std::max(1, QFontMetrics(font).height());
        const int rows = std::max(1, (geometry.height() - frame) / row);
        geometry.setHeight(std::min(geometry.height(), rows * row + frame));
    }
}

// --- trees -----------------------------------------------------------------

// The path of indexes from the top level of a tree widget's item.
std::vector<int> itemPath(const QTreeWidget* tree, const QTreeWidgetItem* item)
{
    std::vector<int> path;
    for (; item; item = item->parent()) {
        const int index = item->parent() ? item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item))
                                         : tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
        path.insert(path.begin(), index);
    }
    return path;
}

QWidget* createTreeView(Impl& impl, View&, const ControlRef& ref)
{
    auto* tree = new LinedTree(impl.client);
    tree->setFocusPolicy(Qt::ClickFocus);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setIndentation(14);
    // Items wider than the tree (a long wine name under its group) are not
    // cut: the tree scrolls sideways, as the handheld's tree does.
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    tree->setTextElideMode(Qt::ElideNone);
    auto* delegate = new RowDelegate(tree);
    delegate->extra = 1;
    tree->setItemDelegate(delegate);
    styleScrollBar(tree->verticalScrollBar());
    styleScrollBar(tree->horizontalScrollBar());
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [&impl, ref, tree](QTreeWidgetItem* item, QTreeWidgetItem*) {
                         if (!item)
                             return;
                         const std::vector<int> path = itemPath(tree, item);
                         impl.post(ref, [path](Window* control) {
                             input::selectTreeItem(control, treeItemAt(control, path));
                         });
                     });
    auto expansion = [&impl, ref, tree](QTreeWidgetItem* item, bool expanded) {
        const std::vector<int> path = itemPath(tree, item);
        impl.post(ref, [path, expanded](Window* control) {
            input::expandTreeItem(control, treeItemAt(control, path), expanded);
        });
    };
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree,
                     [expansion](QTreeWidgetItem* item) { expansion(item, true); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree,
                     [expansion](QTreeWidgetItem* item) { expansion(item, false); });
    return tree;
}

void addTreeItems(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<std::unique_ptr<TreeItem>>& items,
                  const TreeItem* selected, QTreeWidgetItem*& current, std::vector<QTreeWidgetItem*>& expanded)
{
    for (const auto& item : items) {
        auto* widgetItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        widgetItem->setText(0, toQString(item->text));
        if (item.get() == selected)
            current = widgetItem;
        if (item->expanded)
            expanded.push_back(widgetItem);
        addTreeItems(tree, widgetItem, item->children, selected, current, expanded);
    }
}

// Whether the widget's items are the model's, text for text, level for
// level; if so, their expansion is taken over and the current item found.
bool sameTreeItems(QTreeWidgetItem* parent, const std::vector<std::unique_ptr<TreeItem>>& items,
                   const TreeItem* selected, QTreeWidgetItem*& current, std::vector<QTreeWidgetItem*>& expanded,
                   std::vector<QTreeWidgetItem*>& collapsed)
{
    if (parent->childCount() != static_cast<int>(items.size()))
        return false;
    for (size_t i = 0; i < items.size(); ++i) {
        QTreeWidgetItem* shown = parent->child(static_cast<int>(i));
        const TreeItem& item = *items[i];
        if (shown->text(0) != toQString(item.text))
            return false;
        if (&item == selected)
            current = shown;
        (item.expanded ? expanded : collapsed).push_back(shown);
        if (!sameTreeItems(shown, item.children, selected, current, expanded, collapsed))
            return false;
    }
    return true;
}

void refreshTreeView(Impl&, View& view, QRect&, const QFont& font)
{
    Window* c = view.control;
    auto* tree = static_cast<QTreeWidget*>(view.widget);
    tree->setFont(font);
    const int scroll = tree->verticalScrollBar()->value();
    QTreeWidgetItem* current = nullptr;
    std::vector<QTreeWidgetItem*> expanded;
    std::vector<QTreeWidgetItem*> collapsed;
    // The same items are kept, not made anew: a double-click whose first
    // click selected an item (which the dialog answers with a change of the
    // model) must find the item it began on, to expand or collapse it.
    if (!sameTreeItems(tree->invisibleRootItem(), c->roots, c->treeSelected, current, expanded, collapsed)) {
        tree->clear();
        current = nullptr;
        expanded.clear();
        collapsed.clear();
        addTreeItems(tree, nullptr, c->roots, c->treeSelected, current, expanded);
    }
    for (QTreeWidgetItem* item : collapsed)
        item->setExpanded(false);
    for (QTreeWidgetItem* item : expanded)
        item->setExpanded(true);
    tree->setRootIsDecorated(c->hasStyle(TVS_LINESATROOT) || c->hasStyle(TVS_HASBUTTONS));
    static_cast<LinedTree*>(tree)->setLines(c->hasStyle(TVS_HASLINES), c->hasStyle(TVS_HASBUTTONS));
    if (current)
        tree->setCurrentItem(current);
    else
        tree->setCurrentItem(nullptr);
    tree->verticalScrollBar()->setValue(scroll);
    if (current)
        tree->scrollToItem(current);
    setBorder(tree, c->hasStyle(WS_BORDER));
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
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGERIGHT;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGELEFT;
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
    case Kind::Text:       return {createText, refreshText};
    case Kind::Picture:    return {createPicture, refreshPicture};
    case Kind::OwnerDrawn: return {createOwnerDrawn, refreshNothing};
    case Kind::GroupBox:   return {createGroupBox, refreshGroupBox};
    case Kind::PushButton: return {createPushButton, refreshPushButton};
    case Kind::CheckBox:   return {createCheckBox, refreshCheckBox};
    case Kind::LineEdit:   return {createLineEdit, refreshLineEdit};
    case Kind::TextEdit:   return {createTextEdit, refreshTextEdit};
    case Kind::ComboBox:   return {createComboBox, refreshComboBox};
    case Kind::ListBox:    return {createListBox, refreshListBox};
    case Kind::TreeView:   return {createTreeView, refreshTreeView};
    case Kind::TabControl: return {createTabControl, refreshTabControl};
    case Kind::ScrollBar:  return {createScrollBar, refreshScrollBar};
    case Kind::Other:      break;
    }
    return {createOther, refreshNothing};
}

} // namespace

// ---------------------------------------------------------------------------
// The window's side.

QWidget* DeviceWindow::Impl::createWidget(View& view)
{
    view.kind = kindOf(view.control);
    return viewsFor(view.kind).create(*this, view, refFor(view));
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
