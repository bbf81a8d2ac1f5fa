#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon::jobs {

// A node of the procedure index: project, component or member. The tag holds the node's fields
// separated by tabs: kind ("Project", "Component", "Member"), kind code, type or kind name,
// scope code, page and line.
struct IndexNode {
    std::string Key;
    std::string Text;
    std::string Tag;
    // Kept in order of their texts, ignoring case.
    std::vector<std::unique_ptr<IndexNode>> Children;
};

// The hidden, sorted store of what a job printed where, from which the procedure index is made.
// Keys are unique in the whole tree.
class IndexTree {
public:
    const IndexNode* find(std::string_view key) const;
    // Adds a node at the root (no parent key) or under the node of parentKey; null when the key
    // exists already or the parent does not.
    IndexNode* add(std::string_view parentKey, std::string key, std::string text, std::string tag);
    std::size_t count() const { return m_nodes.size(); }
    bool empty() const { return m_nodes.empty(); }
    void clear();
    const std::vector<std::unique_ptr<IndexNode>>& roots() const { return m_roots; }

private:
    IndexNode* findMutable(std::string_view key);

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>()(key);
        }
    };

    std::vector<std::unique_ptr<IndexNode>> m_roots;
    // Every node by its key, for finding one among thousands without walking the tree.
    std::unordered_map<std::string, IndexNode*, KeyHash, std::equal_to<>> m_nodes;
};

// Collapses runs in a list of ascending page numbers separated by ", ": three or more
// consecutive pages become "first-last", so "1, 2, 3, 5, 7, 8" gives "1-3, 5, 7, 8".
std::string CompressPageRange(std::string_view list);

} // namespace quillon::jobs
