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
        if (m_entries.size() >= 64)
            m_entries.erase(m_entries.begin());
        return m_entries.emplace_back(
            Entry{spec, FontEngine::instance().metrics(spec), 0, nullptr});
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

private:
    std::vector<Entry> m_entries;
};

} // namespace quillon::surface
