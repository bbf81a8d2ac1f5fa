#pragma once

#include "surface/Document.h"
#include "surface/FontEngine_p.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon::surface {

// The document's fonts (with their metrics), pictures and table columns as an export writer
// reads them. The writer holds its own copy, taken on the thread that builds the document: a
// writer working on a thread of its own then never reads the tables the job goes on adding to,
// nor the font engine, which belongs to the job's thread.
class ExportTables {
public:
    // How many of the document's entries a copy holds.
    struct Counts {
        std::size_t Fonts = 0;
        std::size_t Images = 0;
        std::size_t Columns = 0;
    };

    // Appends the document's entries beyond those counted in copied, and counts them there.
    void copyNew(const Document& document, Counts& copied) {
        for (; copied.Fonts < document.fonts().size(); ++copied.Fonts) {
            const FontDescription& description =
                document.fonts().description(static_cast<FontId>(copied.Fonts));
            m_descriptions.push_back(description);
            m_metrics.push_back(FontEngine::instance().metrics(description));
        }
        for (; copied.Images < document.imageCount(); ++copied.Images)
            m_images.push_back(document.image(static_cast<std::uint32_t>(copied.Images)));
        for (; copied.Columns < document.tableColumnsCount(); ++copied.Columns)
            m_columns.push_back(document.tableColumns(static_cast<std::uint32_t>(copied.Columns)));
    }

    // Brings this copy, holding the document's first entries, up to date with it.
    void catchUp(const Document& document) {
        Counts held{m_descriptions.size(), m_images.size(), m_columns.size()};
        copyNew(document, held);
    }

    // Adds the entries of a later copy (taken with copyNew from where this one ends) at the end.
    void append(ExportTables&& later) {
        m_descriptions.insert(m_descriptions.end(), later.m_descriptions.begin(),
                              later.m_descriptions.end());
        m_metrics.insert(m_metrics.end(), later.m_metrics.begin(), later.m_metrics.end());
        for (QImage& image : later.m_images)
            m_images.push_back(std::move(image));
        for (std::vector<float>& edges : later.m_columns)
            m_columns.push_back(std::move(edges));
        later = ExportTables();
    }

    bool empty() const { return m_descriptions.empty() && m_images.empty() && m_columns.empty(); }

    const FontDescription& description(FontId id) const { return m_descriptions.at(id); }
    const FontMetrics& metrics(FontId id) const { return m_metrics.at(id); }
    const QImage& image(std::uint32_t number) const { return m_images.at(number); }
    const std::vector<float>& tableColumns(std::uint32_t number) const {
        return m_columns.at(number);
    }

private:
    std::vector<FontDescription> m_descriptions;
    std::vector<FontMetrics> m_metrics;
    // Copies share the document's image data (QImage is implicitly shared, and only read).
    std::vector<QImage> m_images;
    std::vector<std::vector<float>> m_columns;
};

} // namespace quillon::surface
