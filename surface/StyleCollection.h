#pragma once

#include "surface/Fonts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::surface {

class PrintSurface;

// What Add captures of the surface: its font (name, size, bold, italic, underline and text
// colour), its paragraph settings (IndentLeft, SpaceAfter, LineSpacing), or both.
inline constexpr int StyleFont = 1;
inline constexpr int StyleParagraph = 2;

// Named snapshots of a surface's settings, applied again by name. Names ignore case.
class StyleCollection {
public:
    explicit StyleCollection(PrintSurface& surface)
        : m_surface(surface) {}

    void Clear() {
        m_styles.clear();
        m_fontApplied = false;
    }
    // Stores the surface's current settings under the name, replacing a style of that name.
    void Add(std::string_view name, int what);
    // Restores the settings stored under the name; false when there is no such style.
    bool Apply(std::string_view name);
    int Count() const { return static_cast<int>(m_styles.size()); }
    bool contains(std::string_view name) const { return find(name) != nullptr; }

private:
    struct Style {
        std::string Name;
        int What = StyleFont;
        FontSettings Font;
        double IndentLeft = 0;
        double SpaceAfter = 0;
        double LineSpacing = 100;
        // Styles of one font but for its colour share a key.
        std::size_t FontKey = 0;
    };
    Style* find(std::string_view name);
    const Style* find(std::string_view name) const;

    PrintSurface& m_surface;
    std::vector<Style> m_styles;
    std::size_t m_nextFontKey = 0;
    // The font this collection set last, while the surface has kept it.
    bool m_fontApplied = false;
    std::size_t m_appliedFontKey = 0;
    std::uint64_t m_appliedFontChanges = 0;
};

} // namespace quillon::surface
