/*
 * Owns the selection nodes and keeps three things in step: the nested child vectors, a map from
 * key to node, and each node's row number. Structural changes are reported to the observer both
 * before and after they happen, so a view can follow them. Nodes live on the heap behind unique
 * pointers, so inserting or sorting siblings does not move a node, and the map's raw pointers stay
 * valid until the node is removed.
 */
#include "selection/SelectionTree.h"

#include "platform/Error.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace quillon::selection {
namespace {

// Indexed by the value of Mark, so the order must match that enum.
constexpr std::string_view MarkNames[] = {"NotSelected", "SomeSelected", "Selected"};

bool textBefore(const std::unique_ptr<TreeNode>& a, const std::unique_ptr<TreeNode>& b) {
    return platform::compareIgnoreCase(a->Text, b->Text) < 0;
}

} // namespace

std::string_view markName(Mark mark) {
    return MarkNames[static_cast<int>(mark)];
}

std::optional<Mark> markOfName(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (MarkNames[i] == name)
            return static_cast<Mark>(i);
    return std::nullopt;
}

TreeNode& SelectionTree::add(TreeNode* parent, std::string key, std::string text, Mark mark,
                             NodeKind kind) {
    // Checked before anything changes, so a taken key leaves the tree as it was and the observer
    // untold.
    if (m_index.count(key) > 0)
        raiseError(ErrKeyNotUnique, "Key is not unique in collection");
    auto node = std::make_unique<TreeNode>();
    node->Key = std::move(key);
    node->Text = std::move(text);
    node->Image = mark;
    node->Kind = kind;
    node->Parent = parent;
    auto& siblings = parent ? parent->Children : m_roots;
    auto at = siblings.end();
    // A text equal to existing ones goes after them: adding "b" to "a", "B", "c" gives row 2.
    if (parent && parent->Sorted)
        at = std::upper_bound(siblings.begin(), siblings.end(), node, textBefore);
    const auto row = static_cast<std::size_t>(at - siblings.begin());
    if (m_observer)
        m_observer->nodeAboutToBeAdded(parent, static_cast<int>(row));
    // Taken before the insert below moves the pointer out of node.
    TreeNode& added = *node;
    m_index.emplace(added.Key, &added);
    siblings.insert(at, std::move(node));
    renumber(siblings, row);
    if (m_observer)
        m_observer->nodeAdded(added);
    return added;
}

TreeNode* SelectionTree::find(std::string_view key) const {
    const auto found = m_index.find(key);
    return found == m_index.end() ? nullptr : found->second;
}

void SelectionTree::clear() {
    if (m_observer)
        m_observer->treeAboutToBeCleared();
    m_roots.clear();
    m_index.clear();
    if (m_observer)
        m_observer->treeCleared();
}

void SelectionTree::removeChildren(TreeNode& node) {
    if (node.Children.empty())
        return;
    if (m_observer)
        m_observer->childrenAboutToBeRemoved(node);
    // Keys are read from the nodes, so they leave the map before the nodes are destroyed.
    for (const auto& child : node.Children)
        forget(*child);
    node.Children.clear();
    if (m_observer)
        m_observer->childrenRemoved(node);
}

void SelectionTree::setSorted(TreeNode& node) {
    // Set even when no sort is needed, because add reads it to place later children.
    node.Sorted = true;
    if (node.Children.size() < 2 ||
        std::is_sorted(node.Children.begin(), node.Children.end(), textBefore))
        return;
    if (m_observer)
        m_observer->childrenAboutToBeSorted(node);
    std::stable_sort(node.Children.begin(), node.Children.end(), textBefore);
    renumber(node.Children, 0);
    if (m_observer)
        m_observer->childrenSorted(node);
}

void SelectionTree::setMark(TreeNode& node, Mark mark) {
    if (node.Image == mark)
        return;
    node.Image = mark;
    if (m_observer)
        m_observer->nodeChanged(node);
}

void SelectionTree::expand(TreeNode& node) {
    node.Expanded = true;
    if (m_observer)
        m_observer->nodeExpanded(node);
}

// Stores nothing in the tree; the observer alone learns of the choice.
void SelectionTree::select(TreeNode& node) {
    if (m_observer)
        m_observer->nodeSelected(node);
}

void SelectionTree::forget(const TreeNode& node) {
    m_index.erase(node.Key);
    for (const auto& child : node.Children)
        forget(*child);
}

void SelectionTree::renumber(std::vector<std::unique_ptr<TreeNode>>& nodes, std::size_t from) {
    for (std::size_t i = from; i < nodes.size(); ++i)
        nodes[i]->Row = static_cast<int>(i);
}

} // namespace quillon::selection
