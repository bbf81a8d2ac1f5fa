#include "surface/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

namespace quillon::surface {

std::vector<std::string> installedFontFamilies() {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    return names;
}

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
