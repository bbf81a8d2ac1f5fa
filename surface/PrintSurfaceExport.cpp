#include "surface/PrintSurface.h"

#include "surface/ExportWriter.h"

#include <algorithm>

// Export while generating: pages go to the export file as they are finished.

namespace quillon::surface {

std::string PrintSurface::NavigationTemplate(int index) const {
    return index == 0 || index == 1 ? m_export.NavigationTemplates[index] : std::string();
}

bool PrintSurface::setNavigationTemplate(int index, const std::string& text) {
    if (index != 0 && index != 1)
        return fail(SurfaceError::InvalidArgument, "navigation templates are 0 and 1");
    m_export.NavigationTemplates[index] = text;
    return true;
}

bool PrintSurface::WriteRaw(std::string_view text) {
    if (!requireOpen())
        return false;
    currentPage().addRaw(text);
    return true;
}

void PrintSurface::startExport() {
    m_export.Writer.reset();
    m_export.Pdf = {};
    if (m_export.File.empty())
        return;
    if (m_export.Format == ExportFormat::Pdf)
        m_export.Pdf.File = m_export.File;
    ExportSettings settings{m_export.File, m_export.NavigationTemplates, m_export.HtmlPaging == 1};
    // Pages are written beside the job on a thread of the export's own: closed pages stay as
    // they are, and the writer reads its own copy of the document's tables.
    m_export.Writer = pipelined(makeExportWriter(m_export.Format, settings));
    if (m_export.Writer && !m_export.Writer->begin())
        exportFailed();
}

void PrintSurface::exportPage(const Page& page) {
    if (!m_export.Writer)
        return;
    if (!m_export.Writer->writePage(*m_document, page)) {
        exportFailed();
        return;
    }
    // The page just closed stays: the next one takes its sizes.
    if (!m_export.KeepPages) {
        const auto written = static_cast<int>(m_export.Writer->pagesWritten());
        m_document->releasePages(std::min(written, page.number() - 1));
    }
}

void PrintSurface::finishExport() {
    if (!m_export.Writer)
        return;
    if (m_export.Writer->finish(*m_document))
        m_export.Pdf.Written = m_export.Format == ExportFormat::Pdf;
    else
        exportFailed();
    m_export.Writer.reset();
}

void PrintSurface::cancelExport() {
    if (m_export.Writer)
        m_export.Writer->cancel();
    m_export.Writer.reset();
    m_export.Pdf = {};
}

void PrintSurface::discardExport() {
    cancelExport();
}

// The export stops and takes back what it wrote; the document goes on without it.
void PrintSurface::exportFailed() {
    const std::string reason = m_export.Writer->errorText();
    cancelExport();
    if (m_export.Format == ExportFormat::Pdf) {
        m_export.Pdf = {m_export.File, false, reason};
        return;
    }
    fail(SurfaceError::FileNotWritable, reason);
}

} // namespace quillon::surface
