#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The tree of the custom selection windows: keyed nodes, each with a text, a kind and a
// three-state mark. A node's key names its whole path, so every look-up by key is one hash
// look-up, never a walk.
namespace quillon::selection {

// A node's selection mark: the key of its picture, and the only store of its state.
enum class Mark { NotSelected, SomeSelected, Selected };

// "NotSelected", "SomeSelected", "Selected".
std::string_view markName(Mark mark);
// The mark of exactly one of those three names; nothing for any other text.
std::optional<Mark> markOfName(std::string_view name);

// What a node stands for (its Tag).
enum class NodeKind : int {
    // The root of the VBE tree and each project.
    Project = 2,
    // A component whose members are loaded.
    Component = 3,
    // A component-type folder; the root of the Access tree.
    Folder = 4,
    // A member, the "(Declarations)" node, or the placeholder of a collapsed component.
    Member = 5,
    // A component whose members are not loaded yet; it holds only the placeholder.
    CollapsedComponent = -3,
};

struct TreeNode {
    std::string Key;
    std::string Text;
    Mark Image = Mark::NotSelected;
    NodeKind Kind = NodeKind::Member;
    bool Expanded = false;
    // Children are kept in the order of their texts, case-blind.
    bool Sorted = false;
    TreeNode* Parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> Children;

    // The 0-based position among the parent's children (or among the roots).
    int Row = 0;

    TreeNode* firstChild() const { return Children.empty() ? nullptr : Children.front().get(); }
    bool hasChildren() const { return !Children.empty(); }
};

// What a view of the tree is told, so it can follow every change as it happens.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void treeAboutToBeCleared() {}
    virtual void treeCleared() {}
    // parent null: a root.
    virtual void nodeAboutToBeAdded(const TreeNode* parent, int row) {
        (void)parent;
        (void)row;
    }
    virtual void nodeAdded(const TreeNode& node) { (void)node; }
    virtual void childrenAboutToBeRemoved(const TreeNode& parent) { (void)parent; }
    virtual void childrenRemoved(const TreeNode& parent) { (void)parent; }
    virtual void childrenAboutToBeSorted(const TreeNode& parent) { (void)parent; }
    virtual void childrenSorted(const TreeNode& parent) { (void)parent; }
    // The mark changed.
    virtual void nodeChanged(const TreeNode& node) { (void)node; }
    virtual void nodeExpanded(const TreeNode& node) { (void)node; }
    virtual void nodeSelected(const TreeNode& node) { (void)node; }
};

// Error number and text of adding a key that is taken.
inline constexpr int ErrKeyNotUnique = 35602;

class SelectionTree {
public:
    SelectionTree() = default;
    SelectionTree(const SelectionTree&) = delete;
    SelectionTree& operator=(const SelectionTree&) = delete;

    // Not owned; null for none.
    void setObserver(TreeObserver* observer) { m_observer = observer; }

    // Adds a node under parent (null: a root), in text order when the parent is sorted, else
    // last. Raises ErrKeyNotUnique when the key is taken.
    TreeNode& add(TreeNode* parent, std::string key, std::string text, Mark mark, NodeKind kind);
    // Null when no node has the key.
    TreeNode* find(std::string_view key) const;
    void clear();
    void removeChildren(TreeNode& node);
    // Sorts the children by their texts and keeps the ones added later in that order.
    void setSorted(TreeNode& node);
    void setMark(TreeNode& node, Mark mark);
    void expand(TreeNode& node);
    // The node the tree shows as the current one.
    void select(TreeNode& node);

    // The first root, or null for an empty tree.
    TreeNode* root() const { return m_roots.empty() ? nullptr : m_roots.front().get(); }
    const std::vector<std::unique_ptr<TreeNode>>& roots() const { return m_roots; }
    std::size_t count() const { return m_index.size(); }

    // Every node, depth first in display order: a node, its descendants, then its next sibling.
    template <class Visit> void walk(Visit&& visit) const {
        for (const auto& root : m_roots)
            walkFrom(*root, visit);
    }
    template <class Visit> static void walkFrom(const TreeNode& node, Visit&& visit) {
        visit(node);
        for (const auto& child : node.Children)
            walkFrom(*child, visit);
    }

private:
    // Looks keys up as views, without making a string of each.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    void forget(const TreeNode& node);
    static void renumber(std::vector<std::unique_ptr<TreeNode>>& nodes, std::size_t from);

    std::vector<std::unique_ptr<TreeNode>> m_roots;
    std::unordered_map<std::string, TreeNode*, KeyHash, std::equal_to<>> m_index;
    TreeObserver* m_observer = nullptr;
};

} // namespace quillon::selection
