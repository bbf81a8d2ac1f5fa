#include "surface/Fonts.h"

#include <cstdio>

namespace quillon::surface {
namespace {

std::string keyOf(const FontSpec& spec) {
    char attributes[48];
    std::snprintf(attributes, sizeof attributes, "|%.3f|%d%d%d", spec.Size, spec.Bold ? 1 : 0,
                  spec.Italic ? 1 : 0, spec.Underline ? 1 : 0);
    return spec.Name + attributes;
}

} // namespace

FontId FontTable::intern(const FontSpec& spec) {
    auto [it, added] = m_ids.try_emplace(keyOf(spec), static_cast<FontId>(m_specs.size()));
    if (added)
        m_specs.push_back(spec);
    return it->second;
}

} // namespace quillon::surface
