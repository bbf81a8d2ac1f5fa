#pragma once

#include "surface/PrintSurface.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <vector>

namespace quillon::ui {

// Where a zoom mode puts the pages of a preview: the scale in pixels per twip across and down,
// the pages across and down, and the size of all of it with the gaps around the pages.
struct PreviewGeometry {
    double ScaleX = 0;
    double ScaleY = 0;
    int Columns = 1;
    int Rows = 1;
    QSizeF Content;
};

// Pixels between and around the pages.
inline constexpr double PreviewGap = 12;
// Rows of pages in the thumbnail mode.
inline constexpr int ThumbnailRows = 3;

// The geometry of a zoom mode for sheets of the given size (twips) in a viewport (pixels) of a
// screen with the given dots per inch; zoom (per cent) counts only in the Percentage mode.
// Percentage shows one page at that zoom; Whole Page one whole page; Page Width one page as
// wide as the viewport; Two Pages two whole pages side by side; Stretch one page filling the
// viewport both ways; Thumbnails ThumbnailRows rows of pages, as many across as fit.
PreviewGeometry previewGeometry(surface::ZoomFit mode, double zoom, QSizeF sheet, QSizeF viewport,
                                double dotsPerInch);

// Shows the pages of a print surface's document as the surface's preview settings say: Zoom
// within ZoomMin and ZoomMax, ZoomMode, PreviewPage (the first page in view), BackColor (the
// paper) and EmptyColor (the space around the pages).
//
// The user pages with PageUp and PageDown (a screenful of thumbnails at a time), Home and End,
// and by turning the wheel past the top or bottom of a page; zooms with + and -, Ctrl+wheel and
// clicks (left in, right out), which switches to the Percentage mode; a click on a thumbnail
// shows that page whole. Every such change goes through the surface, which raises
// BeforeUserPage and AfterUserPage, or BeforeUserZoom and AfterUserZoom (a zoom mode set by
// the user comes with the zoom it shows). Paging stops at the first and the last page.
//
// Only the pages in view are rendered; rendered pages are kept as images for the size they
// were rendered at. While the surface's document is still being made its last page is not
// kept, as it grows.
class SurfacePreview : public QAbstractScrollArea {
public:
    explicit SurfacePreview(surface::PrintSurface& surface, QWidget* parent = nullptr);
    ~SurfacePreview() override;

    // Takes up what changed on the surface: a new or longer document, preview settings set in
    // code (the window's zoom lists and page buttons).
    void refresh();
    // Takes up the pages the surface's document has grown by while it is made: repaints only
    // when one of them, or the page that was being written, is in view, so a long job is not
    // slowed by repainting pages that did not change.
    void takeNewPages();

    // The geometry in use now, and the pages in view.
    PreviewGeometry pageGeometry() const;
    std::vector<int> visiblePages() const;
    // The page under a point of the viewport, 0 for none.
    int pageAt(const QPointF& position) const;
    // How many times a page was rendered (each one not taken from the kept images).
    int pagesRendered() const { return m_pagesRendered; }
    // The zoom (per cent) the current mode shows the pages at.
    double shownZoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct RenderKey {
        int Page;
        int Width;
        int Height;
        bool operator==(const RenderKey&) const = default;
        friend size_t qHash(const RenderKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.Page, key.Width, key.Height);
        }
    };
    struct PagePlace {
        int Page;
        QRectF Rect; // in viewport pixels
    };

    int pageCount() const;
    double dotsPerInch() const;
    QSizeF sheetOf(int page) const;
    int firstShownPage() const;
    std::vector<PagePlace> pagePlaces() const;
    void updateScrollBars();
    void takeDocument();
    void paintPage(QPainter& painter, const PagePlace& place);
    QImage renderPage(int page, QSize pixels, double scaleX, double scaleY);

    void userPage(int page, bool atBottom = false);
    void userZoomStep(int steps);
    void userZoom(double zoom, surface::ZoomFit mode);
    int pageStep() const;

    surface::PrintSurface& m_surface;
    std::shared_ptr<const surface::Document> m_document;
    QRgb m_paper = 0;
    QCache<RenderKey, QImage> m_rendered;
    int m_pagesRendered = 0;
    int m_pagesTaken = 0;  // the document's pages at the last refresh
    int m_wheelTravel = 0; // wheel turned past the end of the page, in eighths of a degree
};

} // namespace quillon::ui
