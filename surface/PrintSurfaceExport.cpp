#include "surface/PrintSurface.h"

#include "surface/ExportWriter.h"

// Export while generating: pages go to the export file as they are finished.

namespace quillon::surface {

void PrintSurface::startExport() {
    m_export.reset();
    if (m_exportFile.empty())
        return;
    ExportSettings settings{m_exportFile, m_navigationTemplates, m_htmlPaging == 1};
    // Pages are written beside the job on a thread of the export's own: closed pages stay as
    // they are, and the writer reads its own copy of the document's tables.
    m_export = pipelined(makeExportWriter(m_exportFormat, settings));
    if (m_export && !m_export->begin())
        exportFailed();
}

void PrintSurface::exportPage(const Page& page) {
    if (m_export && !m_export->writePage(*m_document, page))
        exportFailed();
}

void PrintSurface::finishExport() {
    if (m_export && !m_export->finish(*m_document))
        exportFailed();
    m_export.reset();
}

void PrintSurface::discardExport() {
    if (m_export)
        m_export->cancel();
    m_export.reset();
}

// The export stops and takes back what it wrote; the document goes on without it.
void PrintSurface::exportFailed() {
    const std::string reason = m_export->errorText();
    m_export->cancel();
    m_export.reset();
    fail(SurfaceError::FileNotWritable, reason);
}

} // namespace quillon::surface
