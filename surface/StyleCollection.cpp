#include "surface/StyleCollection.h"

#include "platform/Unicode.h"
#include "surface/PrintSurface.h"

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

void StyleCollection::Add(std::string_view name, int what) {
    Style style{std::string(name),      what,
                m_surface.Font(),       m_surface.IndentLeft(),
                m_surface.SpaceAfter(), m_surface.LineSpacing()};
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
    if (style->What & StyleFont)
        m_surface.setFont(style->Font);
    if (style->What & StyleParagraph) {
        m_surface.setIndentLeft(style->IndentLeft);
        m_surface.setSpaceAfter(style->SpaceAfter);
        m_surface.setLineSpacing(style->LineSpacing);
    }
    return true;
}

} // namespace quillon::surface
