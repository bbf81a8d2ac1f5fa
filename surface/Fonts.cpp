#include "surface/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <system_error>

namespace quillon::surface {

std::vector<std::string> installedFontFamilies() {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    return names;
}

FontListAhead::FontListAhead() {
    if (!qGuiApp)
        return;
    try {
        // Qt's font database is safe to ask from any thread; the first question fills it.
        m_loading = std::async(std::launch::async, [] { QFontDatabase::families(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first font asked for loads the list.
    }
}

FontListAhead::~FontListAhead() {
    if (m_loading.valid())
        m_loading.wait();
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
