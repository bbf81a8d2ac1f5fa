#include "surface/StyleCollection.h"

#include "platform/Unicode.h"
#include "surface/PrintSurface.h"

#include <algorithm>

namespace quillon::surface {

// Jobs apply styles by the names they were added under; the exact match comes first.
StyleCollection::Style* StyleCollection::find(std::string_view name) {
    for (Style& style : m_styles)
        if (style.Name == name)
            return &style;
    for (Style& style : m_styles)
        if (platform::equalsIgnoreCase(style.Name, name))
            return &style;
    return nullptr;
}

const StyleCollection::Style* StyleCollection::find(std::string_view name) const {
    return const_cast<StyleCollection*>(this)->find(name);
}

namespace {

bool sameFontButColour(const FontSettings& a, const FontSettings& b) {
    return a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
           a.Underline == b.Underline && a.Name == b.Name;
}

} // namespace

void StyleCollection::Add(std::string_view name, int what) {
    Style style{std::string(name),      what,
                m_surface.Font(),       m_surface.IndentLeft(),
                m_surface.SpaceAfter(), m_surface.LineSpacing()};
    const auto sameFont = std::find_if(m_styles.begin(), m_styles.end(), [&](const Style& other) {
        return sameFontButColour(other.Font, style.Font);
    });
    style.FontKey = sameFont != m_styles.end() ? sameFont->FontKey : m_nextFontKey++;
    if (Style* existing = find(name)) {
        *existing = std::move(style);
        return;
    }
    m_styles.push_back(std::move(style));
}

bool StyleCollection::Apply(std::string_view name) {
    const Style* style = find(name);
    if (!style)
        return false;
    if (style->What & StyleFont) {
        // Styles are applied at every token, and mostly only the colour changes: a font the
        // surface has kept since this collection set it is not compared again.
        if (m_fontApplied && style->FontKey == m_appliedFontKey &&
            m_surface.fontChanges() == m_appliedFontChanges) {
            if (m_surface.Font().Color != style->Font.Color)
                m_surface.setTextColor(style->Font.Color);
        } else if (m_surface.setFont(style->Font)) {
            m_fontApplied = true;
            m_appliedFontKey = style->FontKey;
            m_appliedFontChanges = m_surface.fontChanges();
        }
    }
    if (style->What & StyleParagraph) {
        m_surface.setIndentLeft(style->IndentLeft);
        m_surface.setSpaceAfter(style->SpaceAfter);
        m_surface.setLineSpacing(style->LineSpacing);
    }
    return true;
}

} // namespace quillon::surface
