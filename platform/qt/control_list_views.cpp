// platform/qt/control_list_views.cpp: the list-like controls as the device
// window shows them: combo boxes, list boxes and trees. As in
// control_views.cpp, which holds the other kinds and the table that joins
// each kind to its pair, the function that creates a kind's widget and the
// one that shows the control's model in it stand side by side.
//
// Creation connects the widget's signals to the user's input (queued through
// Impl::post); refresh runs with the widget's signals blocked. A combo box
// is as high as its field, a list box as high as its whole rows.
#include "platform/qt/control_views.h"

#include "platform/qt/control_widgets.h"
#include "platform/qt/shell_parts.h"

#include "platform/qt_support.h"
#include "platform/resources.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::views {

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
    // Escape on the open list closes the list and nothing else: it must not
    // go on to the screen, where it would be the title bar's OK.
    QAbstractItemView* list = combo->view();
    list->installEventFilter(new EventHook(list, [combo](QObject*, QEvent* event) {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                combo->hidePopup();
            return true;
        }
        return false;
    }));
    QObject::connect(combo, &QComboBox::activated, combo, [&impl, ref](int index) {
        impl.post(ref, [index](Window* control) { input::select(control, index); });
    });
    return combo;
}

namespace {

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

} // namespace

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
    scrollLikeAPhone(list, false);
    // The rows of a list box without selection cannot be picked.
    if ((view.control->style & LBS_NOSEL) == 0)
        QObject::connect(list, &QListWidget::currentRowChanged, list, [&impl, ref](int row) {
            if (row >= 0)
                impl.post(ref, [row](Window* control) { input::select(control, row); });
        });
    return list;
}

namespace {

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text());
    return texts;
}

} // namespace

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

namespace {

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

} // namespace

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
    scrollLikeAPhone(tree, false);
    QObject::connect(
        tree, &QTreeWidget::currentItemChanged, tree, [&impl, ref, tree](QTreeWidgetItem* item, QTreeWidgetItem*) {
            if (!item)
                return;
            const std::vector<int> path = itemPath(tree, item);
            impl.post(ref, [path](Window* control) { input::selectTreeItem(control, treeItemAt(control, path)); });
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

namespace {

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

} // namespace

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

} // namespace platform::views
