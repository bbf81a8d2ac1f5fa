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
        FontSpec Spec;
        FontMetrics Metrics;
        FontId Id = 0;
        const Document* IdDocument = nullptr;
    };

    Entry& lookup(const FontSpec& spec) {
        for (Entry& entry : m_entries)
            if (entry.Spec == spec)
                return entry;
        return add(spec);
    }
    // The same for settings, without making a spec of them unless the font is new.
    Entry& lookup(const FontSettings& font) {
        for (Entry& entry : m_entries)
            if (sameFont(entry.Spec, font))
                return entry;
        return add(font.spec());
    }

    FontId id(Entry& entry, Document& document) {
        if (entry.IdDocument != &document) {
            entry.Id = document.fonts().intern(entry.Spec);
            entry.IdDocument = &document;
        }
        return entry.Id;
    }

    void forgetIds() {
        for (Entry& entry : m_entries)
            entry.IdDocument = nullptr;
    }

    static bool sameFont(const FontSpec& spec, const FontSettings& font) {
        return spec.Size == font.Size && spec.Bold == font.Bold && spec.Italic == font.Italic &&
               spec.Underline == font.Underline && spec.Name == font.Name;
    }

private:
    Entry& add(const FontSpec& spec) {
        if (m_entries.size() >= 64)
            m_entries.erase(m_entries.begin());
        return m_entries.emplace_back(
            Entry{spec, FontEngine::instance().metrics(spec), 0, nullptr});
    }

    std::vector<Entry> m_entries;
};

} // namespace quillon::surface
