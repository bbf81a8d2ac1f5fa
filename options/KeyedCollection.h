#pragma once

#include "platform/Error.h"
#include "platform/Unicode.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::options {

// A collection keyed by text compared without regard to case, kept in the order of adding. Its
// items keep their addresses for as long as they are in it.
template <class Item> class KeyedCollection {
public:
    KeyedCollection() = default;
    KeyedCollection(const KeyedCollection& other) { *this = other; }
    KeyedCollection& operator=(const KeyedCollection& other) {
        if (this == &other)
            return *this;
        m_items.clear();
        for (const auto& [name, item] : other.m_items)
            m_items.emplace_back(name, std::make_unique<Item>(*item));
        return *this;
    }
    KeyedCollection(KeyedCollection&&) noexcept = default;
    KeyedCollection& operator=(KeyedCollection&&) noexcept = default;

    // The item under key; raises error 5 (invalid procedure call) when there is none.
    Item& operator()(std::string_view key) {
        if (Item* item = find(key))
            return *item;
        raiseError(ErrInvalidProcedureCall, "Invalid procedure call or argument");
    }
    const Item& operator()(std::string_view key) const {
        return const_cast<KeyedCollection&>(*this)(key);
    }
    Item* find(std::string_view key) {
        // Callers mostly spell a key as it was added, and keys are unique ignoring case, so the
        // same bytes settle it without folding.
        for (auto& [name, item] : m_items) {
            if (name == key)
                return item.get();
        }
        for (auto& [name, item] : m_items) {
            if (platform::equalsIgnoreCase(name, key))
                return item.get();
        }
        return nullptr;
    }
    const Item* find(std::string_view key) const {
        return const_cast<KeyedCollection&>(*this).find(key);
    }
    // Adds an item under a new key; raises error 457 when the key is already in use.
    Item& Add(std::string key, Item item = Item()) {
        if (find(key))
            raiseError(ErrKeyInUse,
                       "This key is already associated with an element of this collection");
        m_items.emplace_back(std::move(key), std::make_unique<Item>(std::move(item)));
        return *m_items.back().second;
    }
    void Remove(std::string_view key) {
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (platform::equalsIgnoreCase(it->first, key)) {
                m_items.erase(it);
                return;
            }
        }
        raiseError(ErrInvalidProcedureCall, "Invalid procedure call or argument");
    }
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }

    // The keys in the order of adding.
    std::vector<std::string> keys() const {
        std::vector<std::string> list;
        for (const auto& entry : m_items)
            list.push_back(entry.first);
        return list;
    }

    static constexpr int ErrKeyInUse = 457;

private:
    std::vector<std::pair<std::string, std::unique_ptr<Item>>> m_items;
};

} // namespace quillon::options
