#include "surface/Fonts.h"

#include <cstdio>

namespace quillon::surface {
namespace {

std::string keyOf(const FontDescription& description) {
    char attributes[48];
    std::snprintf(attributes, sizeof attributes, "|%.3f|%d%d%d", description.Size,
                  description.Bold ? 1 : 0, description.Italic ? 1 : 0,
                  description.Underline ? 1 : 0);
    return description.Name + attributes;
}

} // namespace

FontId FontTable::intern(const FontDescription& description) {
    auto [it, added] =
        m_ids.try_emplace(keyOf(description), static_cast<FontId>(m_descriptions.size()));
    if (added)
        m_descriptions.push_back(description);
    return it->second;
}

} // namespace quillon::surface
