#include "app/book_tree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "app/images.h"
#include "app/qt_text.h"
#include "core/tree_table.h"

namespace kelvora {
namespace {

constexpr int kImageRole = Qt::UserRole + 1;

}  // namespace

BookTree::BookTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("T");
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setTextElideMode(Qt::ElideNone);
    // The column is as wide as the widest label shown, measured here when a
    // node opens or closes or the font changes: the view's own measuring
    // would redo it at every change of a node's image, that is at every
    // change of book while reading.
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Each node hangs under the last node one level up.
    std::vector<QTreeWidgetItem*> lastAtDepth;
    for (const TreeNode& n : treeTable()) {
        QTreeWidgetItem* parentItem = n.depth > 0 ? lastAtDepth[static_cast<size_t>(n.depth - 1)] : nullptr;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, qs(n.label));
        nodes_.push_back(item);
        lastAtDepth.resize(static_cast<size_t>(n.depth) + 1);
        lastAtDepth.back() = item;
        setNodeImage(nodeCount() - 1, n.kind == TreeNodeKind::Map ? 2 : 0);
    }

    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit nodeOpened(); });
    // An expanded node shows the open book; a collapsed one the closed book.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        setNodeImage(absoluteIndex(item), 1);
        fitColumn();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        setNodeImage(absoluteIndex(item), 0);
        fitColumn();
    });
    fitColumn();
}

void BookTree::fitColumn() {
    int width = 0;
    for (int i = 0; i < nodeCount(); ++i) {
        const QTreeWidgetItem* item = node(i);
        int depth = 0;
        bool shown = true;
        for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent(), ++depth) shown = shown && up->isExpanded();
        if (!shown) continue;
        // As the view measures a row: the item with its image, after the
        // indentation of its level and of the root's decoration.
        const int indent = indentation() * (depth + (rootIsDecorated() ? 1 : 0));
        width = std::max(width, sizeHintForIndex(indexFromItem(item)).width() + indent);
    }
    header()->resizeSection(0, std::max(width, header()->minimumSectionSize()));
}

void BookTree::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitColumn();
}

int BookTree::absoluteIndex(const QTreeWidgetItem* item) const {
    for (int i = 0; i < nodeCount(); ++i)
        if (nodes_[static_cast<size_t>(i)] == item) return i;
    return -1;
}

const std::string& BookTree::label(int index) const { return treeTable()[static_cast<size_t>(index)].label; }

int BookTree::findLabel(const std::string& cp1251Label) const {
    for (int i = 0; i < nodeCount(); ++i)
        if (label(i) == cp1251Label) return i;
    return -1;
}

void BookTree::setNodeImage(int index, int image) {
    if (index < 0 || index >= nodeCount()) return;
    QTreeWidgetItem* item = node(index);
    {
        // The number is not shown: telling the view would only make it
        // measure its column again, which the icon's change does anyway.
        const QSignalBlocker quiet(model());
        item->setData(0, kImageRole, image);
    }
    item->setIcon(0, images::treeImage(image));
}

int BookTree::nodeImage(int index) const { return node(index)->data(0, kImageRole).toInt(); }

int BookTree::selectedIndex() const {
    QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : absoluteIndex(sel.first());
}

void BookTree::selectNode(int index) {
    if (index < 0 || index >= nodeCount()) return;
    setCurrentItem(node(index));
    scrollToItem(node(index));
}

void BookTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit nodeOpened();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace kelvora
