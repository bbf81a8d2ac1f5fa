/*
 * Presents the selection tree to Qt views without copying it: each index carries a pointer to its
 * node, and text, mark and key are read from the node on request. The tree reports a structural
 * change in two calls, which become Qt's begin and end signals, so the first must come before the
 * tree changes and the second after. Indexes are built from a node's Row and Parent, which must
 * therefore be right by the second call. The model holds a reference to the tree, which must
 * outlive it.
 */
#include "ui/SelectionTreeModel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

namespace quillon::ui {
namespace {

// Paints the check box of the current style into a square pixmap, so the marks look like the
// desktop's own check boxes.
QIcon checkBoxIcon(QStyle::StateFlag state) {
    QStyle* style = QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth);
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, size, size);
    option.state = QStyle::State_Enabled | state;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return QIcon(pixmap);
}

} // namespace

SelectionTreeModel::SelectionTreeModel(const selection::SelectionTree& tree, QObject* parent)
    : QAbstractItemModel(parent)
    , m_tree(tree) {}

selection::TreeNode* SelectionTreeModel::nodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<selection::TreeNode*>(index.internalPointer()) : nullptr;
}

// Row is the node's place among its siblings. Null gives the invalid index, which is Qt's name for
// the invisible root.
QModelIndex SelectionTreeModel::indexOf(const selection::TreeNode* node) const {
    return node ? createIndex(node->Row, 0, const_cast<selection::TreeNode*>(node)) : QModelIndex();
}

QIcon SelectionTreeModel::markIcon(selection::Mark mark) {
    // The order must follow the values of Mark, which index the array. The icons are made at the
    // first call and kept, so the application object must exist by then.
    static const QIcon icons[] = {checkBoxIcon(QStyle::State_Off),
                                  checkBoxIcon(QStyle::State_NoChange),
                                  checkBoxIcon(QStyle::State_On)};
    return icons[static_cast<int>(mark)];
}

QModelIndex SelectionTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const selection::TreeNode* above = nodeOf(parent);
    const auto& children = above ? above->Children : m_tree.roots();
    // A request outside the children gives an invalid index: with three children, rows 0 to 2 are
    // good.
    if (column != 0 || row < 0 || row >= static_cast<int>(children.size()))
        return {};
    return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex SelectionTreeModel::parent(const QModelIndex& child) const {
    const selection::TreeNode* node = nodeOf(child);
    return node ? indexOf(node->Parent) : QModelIndex();
}

int SelectionTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const selection::TreeNode* node = nodeOf(parent);
    return static_cast<int>(node ? node->Children.size() : m_tree.roots().size());
}

int SelectionTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant SelectionTreeModel::data(const QModelIndex& index, int role) const {
    const selection::TreeNode* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(node->Text);
    case Qt::DecorationRole:
        return markIcon(node->Image);
    case Qt::ToolTipRole:
        return QString::fromStdString(node->Key);
    case Qt::AccessibleDescriptionRole:
        // Names the mark in words for screen readers, which cannot read the picture.
        return QString::fromUtf8(selection::markName(node->Image).data(),
                                 static_cast<qsizetype>(selection::markName(node->Image).size()));
    default:
        return {};
    }
}

void SelectionTreeModel::treeAboutToBeCleared() {
    beginResetModel();
}

void SelectionTreeModel::treeCleared() {
    endResetModel();
}

void SelectionTreeModel::nodeAboutToBeAdded(const selection::TreeNode* parent, int row) {
    // A null parent stands for a new root. One row is announced per node.
    beginInsertRows(indexOf(parent), row, row);
}

void SelectionTreeModel::nodeAdded(const selection::TreeNode&) {
    endInsertRows();
}

void SelectionTreeModel::childrenAboutToBeRemoved(const selection::TreeNode& parent) {
    // The last row comes from the child count, so this must run while the children are still
    // there: three of them give rows 0 to 2.
    beginRemoveRows(indexOf(&parent), 0, static_cast<int>(parent.Children.size()) - 1);
}

void SelectionTreeModel::childrenRemoved(const selection::TreeNode&) {
    endRemoveRows();
}

// An index stores its row, which sorting makes wrong, so the node behind each persistent index is
// noted first. The signal goes out before the list is read, as views may add persistent indexes in
// answer to it.
void SelectionTreeModel::childrenAboutToBeSorted(const selection::TreeNode& parent) {
    emit layoutAboutToBeChanged({QPersistentModelIndex(indexOf(&parent))},
                                QAbstractItemModel::VerticalSortHint);
    m_sortedIndexes = persistentIndexList();
    m_sortedNodes.clear();
    for (const QModelIndex& index : m_sortedIndexes)
        m_sortedNodes.push_back(nodeOf(index));
}

// Points each saved index at its node's new row: one that moved from row 2 to row 0 gets an index
// with row 0. This has to be done before layoutChanged, when views read their indexes again.
// Indexes elsewhere in the tree come out as they were.
void SelectionTreeModel::childrenSorted(const selection::TreeNode& parent) {
    for (qsizetype i = 0; i < m_sortedIndexes.size(); ++i)
        changePersistentIndex(m_sortedIndexes[i],
                              indexOf(m_sortedNodes[static_cast<std::size_t>(i)]));
    m_sortedIndexes.clear();
    m_sortedNodes.clear();
    emit layoutChanged({QPersistentModelIndex(indexOf(&parent))},
                       QAbstractItemModel::VerticalSortHint);
}

void SelectionTreeModel::nodeChanged(const selection::TreeNode& node) {
    const QModelIndex index = indexOf(&node);
    // Only the roles that depend on the mark are named; the text has not changed.
    emit dataChanged(index, index, {Qt::DecorationRole, Qt::AccessibleDescriptionRole});
}

// Expansion belongs to the view, not to the model, so the request is passed on; without a handler
// it is dropped.
void SelectionTreeModel::nodeExpanded(const selection::TreeNode& node) {
    if (OnExpand)
        OnExpand(indexOf(&node));
}

void SelectionTreeModel::nodeSelected(const selection::TreeNode& node) {
    if (OnSelect)
        OnSelect(indexOf(&node));
}

} // namespace quillon::ui
