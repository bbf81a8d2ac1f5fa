#pragma once

#include "surface/Document.h"
#include "surface/FontEngine_p.h"

#include <vector>

namespace quillon::surface {

// The fonts a surface switches between: a job alternates a handful of them on every line, so
// the last few are kept with their metrics and their id in the current document.
class FontCache {
public:
    struct Entry {
        FontDescription Description;
        FontMetrics Metrics;
        FontId Id = 0;
        const Document* IdDocument = nullptr;
    };

    Entry& lookup(const FontDescription& description) {
        for (Entry& entry : m_entries)
            if (entry.Description == description)
                return entry;
        return add(description);
    }
    // The same for settings, without making a description of them unless the font is new.
    Entry& lookup(const FontSettings& font) {
        for (Entry& entry : m_entries)
            if (sameFont(entry.Description, font))
                return entry;
        return add(font.description());
    }

    FontId id(Entry& entry, Document& document) {
        if (entry.IdDocument != &document) {
            entry.Id = document.fonts().intern(entry.Description);
            entry.IdDocument = &document;
        }
        return entry.Id;
    }

    void forgetIds() {
        for (Entry& entry : m_entries)
            entry.IdDocument = nullptr;
    }

    static bool sameFont(const FontDescription& description, const FontSettings& font) {
        return description.Size == font.Size && description.Bold == font.Bold &&
               description.Italic == font.Italic && description.Underline == font.Underline &&
               description.Name == font.Name;
    }

private:
    Entry& add(const FontDescription& description) {
        if (m_entries.size() >= 64)
            m_entries.erase(m_entries.begin());
        return m_entries.emplace_back(
            Entry{description, FontEngine::instance().metrics(description), 0, nullptr});
    }

    std::vector<Entry> m_entries;
};

} // namespace quillon::surface
