/*
 * Stores index nodes in a sorted tree and shortens page lists for printing. The tree owns its
 * nodes through the child vectors, while a map from key to node answers lookups without a walk.
 * add keeps both in step, so a parent must be added before its children. CompressPageRange works
 * apart from the tree, on text alone.
 */
#include "jobs/IndexTree.h"

#include "platform/ErrorTrace.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <charconv>

namespace quillon::jobs {
namespace {

// Blanks around a number are dropped. An empty piece, as in "1,,2", or one with other characters
// raises a type mismatch; an empty list gives no pages.
std::vector<long> pageNumbers(std::string_view list) {
    std::vector<long> pages;
    std::size_t pos = 0;
    while (pos < list.size()) {
        // Without a further comma find gives npos, and min turns that into the end of the list.
        const std::size_t comma = std::min(list.find(',', pos), list.size());
        std::string_view piece = list.substr(pos, comma - pos);
        while (!piece.empty() && piece.front() == ' ')
            piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ')
            piece.remove_suffix(1);
        long page = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), page);
        if (error != std::errc() || end != piece.data() + piece.size())
            raiseError(ErrTypeMismatch, "Type mismatch: page '" + std::string(piece) + "'");
        pages.push_back(page);
        pos = comma + 1;
    }
    return pages;
}

} // namespace

const IndexNode* IndexTree::find(std::string_view key) const {
    const auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : it->second;
}

IndexNode* IndexTree::findMutable(std::string_view key) {
    const auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : it->second;
}

IndexNode* IndexTree::add(std::string_view parentKey, std::string key, std::string text,
                          std::string tag) {
    if (find(key))
        return nullptr;
    std::vector<std::unique_ptr<IndexNode>>* siblings = &m_roots;
    if (!parentKey.empty()) {
        IndexNode* parent = findMutable(parentKey);
        if (!parent)
            return nullptr;
        siblings = &parent->Children;
    }
    auto node = std::make_unique<IndexNode>();
    node->Key = std::move(key);
    node->Text = std::move(text);
    node->Tag = std::move(tag);
    // After the nodes of an equal text, so nodes that sort alike keep the order they came in.
    const auto at =
        std::upper_bound(siblings->begin(), siblings->end(), node->Text,
                         [](const std::string& text, const std::unique_ptr<IndexNode>& other) {
                             return platform::compareIgnoreCase(text, other->Text) < 0;
                         });
    IndexNode* added = siblings->insert(at, std::move(node))->get();
    // The pointer stays valid when siblings are inserted later, because the vectors move the
    // unique_ptrs and not the nodes.
    m_nodes.emplace(added->Key, added);
    return added;
}

void IndexTree::clear() {
    // The map's pointers dangle from here until it is cleared too.
    m_roots.clear();
    m_nodes.clear();
}

std::string CompressPageRange(std::string_view list) {
    platform::ErrorTrace trace("frmVBEcodePreview", "CompressPageRange");
    return trace.run([&] {
        const std::vector<long> pages = pageNumbers(list);
        std::string out;
        const auto append = [&out](const std::string& piece) {
            if (!out.empty())
                out += ", ";
            out += piece;
        };
        // Each pass takes one run from i to last. For 4, 5, 6, 9 the first run ends at last = 2,
        // and 2 - 0 >= 2 gives "4-6"; the next pass appends "9". A repeated page ends a run, since
        // it is not one higher.
        for (std::size_t i = 0; i < pages.size();) {
            std::size_t last = i;
            while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
                ++last;
            if (last - i >= 2) {
                append(std::to_string(pages[i]) + "-" + std::to_string(pages[last]));
            } else {
                for (std::size_t k = i; k <= last; ++k)
                    append(std::to_string(pages[k]));
            }
            i = last + 1;
        }
        return out;
    });
}

} // namespace quillon::jobs
