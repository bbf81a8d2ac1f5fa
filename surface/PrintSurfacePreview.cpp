/*
 * Keeps the zoom and the shown page within their limits; user actions go through the same setters,
 * between a Before and an After event when m_events is set.
 */
#include "surface/PrintSurface.h"

#include <algorithm>

// The preview settings: the preview window reads them and reports the user's paging and zooming.

namespace quillon::surface {

// If the minimum lies above the maximum, the minimum wins: 200 and 100 give 200.
void PrintSurface::setZoom(double percent) {
    m_preview.Zoom =
        std::clamp(percent, m_preview.ZoomMin, std::max(m_preview.ZoomMin, m_preview.ZoomMax));
}

void PrintSurface::setZoomMin(double percent) {
    m_preview.ZoomMin = std::max(1.0, percent);
    setZoom(m_preview.Zoom);
}

void PrintSurface::setZoomMax(double percent) {
    m_preview.ZoomMax = std::max(1.0, percent);
    setZoom(m_preview.Zoom);
}

// Without any pages the result is 1.
void PrintSurface::setPreviewPage(int page) {
    m_preview.ShownPage = std::clamp(page, 1, std::max(1, PageCount()));
}

void PrintSurface::userPaged(int page) {
    if (m_events)
        m_events->BeforeUserPage(page);
    setPreviewPage(page);
    if (m_events)
        m_events->AfterUserPage();
}

void PrintSurface::userZoomed(double zoom) {
    if (m_events)
        m_events->BeforeUserZoom(zoom);
    setZoom(zoom);
    if (m_events)
        m_events->AfterUserZoom();
}

} // namespace quillon::surface
