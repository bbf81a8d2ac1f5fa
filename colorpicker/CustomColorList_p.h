#pragma once

#include <huepane/OleColor.h>

#include <QList>

namespace huepane::detail {

// Up to eight colours written round-robin: the list grows to eight, then the next colour
// overwrites slot 1 and so on, so the oldest goes first.
class CustomColorList {
public:
    static constexpr int Slots = 8;
    static constexpr OleColor Empty = 0xFFFFFF; // what an unwritten slot shows

    void add(OleColor color) {
        const int slot = m_lastSlot % Slots; // 0-based slot to write
        if (slot < m_colors.size())
            m_colors[slot] = color;
        else
            m_colors.append(color);
        m_lastSlot = slot + 1;
    }

    // Slot 1 to 8; white while the list is shorter.
    OleColor color(int slot) const { return slot <= m_colors.size() ? m_colors[slot - 1] : Empty; }

    const QList<OleColor>& colors() const { return m_colors; }
    int lastSlot() const { return m_lastSlot; } // 0 before the first colour

private:
    QList<OleColor> m_colors;
    int m_lastSlot = 0;
};

} // namespace huepane::detail
