/*
 * Shows the pages of a print surface in a scroll area and turns keys, wheel and clicks into paging
 * and zooming. previewGeometry() works out scales, grid and content size for a zoom mode, and
 * pagePlaces() turns these into the rectangles that both painting and hit testing use. The layout
 * is not stored but worked out from the surface's current zoom, mode and page, so after a change
 * updateScrollBars() must run before a scroll position is set. Rendered pages are cached by page
 * number and pixel size until takeDocument() finds another document or paper colour.
 */
#include "ui/SurfacePreview.h"

#include "surface/Colors.h"
#include "surface/Document.h"
#include "surface/PagePainter.h"
#include "surface/Units.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillon::ui {
namespace {

using surface::ZoomFit;

// Below this the pages would vanish; a hidden widget has an empty viewport.
constexpr double MinimumScale = 1e-4;
// Pages larger than this (in pixels) are painted straight into the view instead of being kept.
constexpr qint64 MaximumKeptPixels = 16'000'000;
// The cache counts its cost in kilobytes, so this is 128 MB; paintPage() must give costs in the
// same unit.
constexpr int KeptKilobytes = 128 * 1024;
// The zoom steps of the keys, the wheel and clicks, in per cent, within ZoomMin and ZoomMax.
constexpr std::array<double, 10> ZoomSteps = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400};
// Qt reports wheel turns in eighths of a degree, and a usual notch is 15 degrees.
constexpr int WheelNotch = 120;
constexpr int ScrollStep = 20;
constexpr int ShadowOffset = 3;

// The middle of the view as a fraction of the content, which stays meaningful when the scale
// changes: scrolled to 300 in a view 400 wide over content of 1000, it is (300 + 200) / 1000 =
// 0.5.
QPointF centreFraction(const QAbstractScrollArea& area, QSizeF content) {
    const QSizeF view = area.viewport()->size();
    return {(area.horizontalScrollBar()->value() + view.width() / 2) / content.width(),
            (area.verticalScrollBar()->value() + view.height() / 2) / content.height()};
}

} // namespace

// The sheet is in twips and the viewport in pixels, so the scales are pixels per twip. At 100 per
// cent and 96 dots per inch that is 96 / 1440, and a sheet 12240 twips wide takes 816 pixels.
PreviewGeometry previewGeometry(ZoomFit mode, double zoom, QSizeF sheet, QSizeF viewport,
                                double dotsPerInch) {
    // The floors of 1 keep an empty sheet or a tiny view from causing a division by zero or a
    // negative scale.
    const double width = std::max(1.0, sheet.width());
    const double height = std::max(1.0, sheet.height());
    const double across = std::max(1.0, viewport.width() - 2 * PreviewGap);
    const double down = std::max(1.0, viewport.height() - 2 * PreviewGap);
    PreviewGeometry g;
    switch (mode) {
    case ZoomFit::Percentage:
        g.ScaleX = g.ScaleY = zoom / 100 * dotsPerInch / surface::TwipsPerInch;
        break;
    case ZoomFit::PageWidth:
        g.ScaleX = g.ScaleY = across / width;
        break;
    case ZoomFit::WholePage:
        // The smaller scale is the one at which both width and height fit.
        g.ScaleX = g.ScaleY = std::min(across / width, down / height);
        break;
    case ZoomFit::TwoPages:
        g.Columns = 2;
        // Two sheets side by side need three gaps: left, between and right.
        g.ScaleX = g.ScaleY =
            std::min((viewport.width() - 3 * PreviewGap) / (2 * width), down / height);
        break;
    case ZoomFit::Stretch:
        // The one mode whose two scales may differ, so the page can be distorted.
        g.ScaleX = across / width;
        g.ScaleY = down / height;
        break;
    case ZoomFit::Thumbnails: {
        g.Rows = ThumbnailRows;
        // The number of rows is fixed and sets the scale, with one gap more than there are rows; a
        // sheet too wide for the view is scaled by its width instead.
        const double fitted = (viewport.height() - (g.Rows + 1) * PreviewGap) / (g.Rows * height);
        g.ScaleX = g.ScaleY = std::max(MinimumScale, std::min(fitted, across / width));
        // Each column takes a sheet and a gap, plus one gap at the edge. Were the gap 10, a view
        // of 450 with sheets 100 wide would give (450 - 10) / 110, so 4 columns. A narrow view
        // still gets one.
        g.Columns = std::max(
            1, static_cast<int>((viewport.width() - PreviewGap) / (width * g.ScaleX + PreviewGap)));
        break;
    }
    }
    g.ScaleX = std::max(MinimumScale, g.ScaleX);
    g.ScaleY = std::max(MinimumScale, g.ScaleY);
    g.Content = QSizeF(g.Columns * width * g.ScaleX + (g.Columns + 1) * PreviewGap,
                       g.Rows * height * g.ScaleY + (g.Rows + 1) * PreviewGap);
    return g;
}

SurfacePreview::SurfacePreview(surface::PrintSurface& surface, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_surface(surface)
    , m_rendered(KeptKilobytes) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent() fills the exposed area itself, so Qt need not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(ScrollStep);
    verticalScrollBar()->setSingleStep(ScrollStep);
    takeDocument();
}

SurfacePreview::~SurfacePreview() = default;

void SurfacePreview::refresh() {
    takeDocument();
    // takeNewPages() later compares against this count.
    m_pagesTaken = pageCount();
    updateScrollBars();
    viewport()->update();
}

// The cheap path while a document grows: kept images stay, and the view is repainted only if a
// shown page is affected. Another document, or the first pages after none, needs a full refresh().
void SurfacePreview::takeNewPages() {
    if (m_surface.sharedDocument() != m_document || m_pagesTaken == 0) {
        refresh();
        return;
    }
    const int grown = m_pagesTaken;
    m_pagesTaken = pageCount();
    updateScrollBars();
    const std::vector<int> shown = visiblePages();
    // The last page known before may have grown too, hence >= and not >. With 3 pages taken and 5
    // now, a view showing page 3, 4 or 5 is repainted.
    if (std::any_of(shown.begin(), shown.end(), [&](int page) { return page >= grown; }))
        viewport()->update();
}

// A new document, or another paper colour, makes every kept image stale.
void SurfacePreview::takeDocument() {
    const QRgb paper = surface::toRgb(m_surface.BackColor());
    std::shared_ptr<const surface::Document> document = m_surface.sharedDocument();
    if (document != m_document || paper != m_paper)
        m_rendered.clear();
    // Holding the shared pointer keeps the old document alive, so a new one cannot get the same
    // address and pass for it in the comparison above.
    m_document = std::move(document);
    m_paper = paper;
}

// ---- Geometry -------------------------------------------------------------------------------

int SurfacePreview::pageCount() const {
    return m_surface.document().pageCount();
}

double SurfacePreview::dotsPerInch() const {
    return logicalDpiX();
}

// The sheet a page is printed on (twips); before any page exists, the surface's own.
QSizeF SurfacePreview::sheetOf(int page) const {
    if (page < 1 || page > pageCount()) {
        // ScaleOutput is a percentage: at 50 a width of 12240 becomes 6120. A page's own
        // outputScale() below is used as a plain factor.
        const double scale = m_surface.ScaleOutput() / 100.0;
        return {m_surface.PageWidth() * scale, m_surface.PageHeight() * scale};
    }
    const surface::Page& p = m_surface.document().page(page);
    return {p.width() * p.outputScale(), p.height() * p.outputScale()};
}

PreviewGeometry SurfacePreview::pageGeometry() const {
    // The preview page's sheet sets the scale for all pages shown with it.
    return previewGeometry(m_surface.ZoomMode(), m_surface.Zoom(), sheetOf(m_surface.PreviewPage()),
                           viewport()->size(), dotsPerInch());
}

// The Percentage formula solved for the zoom, so the fitting modes have a per cent value as well.
// It goes by the horizontal scale, which matters only for Stretch.
double SurfacePreview::shownZoom() const {
    return pageGeometry().ScaleX * surface::TwipsPerInch / dotsPerInch() * 100;
}

// Thumbnails keep their rows: the view starts at the row holding the preview page.
int SurfacePreview::firstShownPage() const {
    const int page = std::clamp(m_surface.PreviewPage(), 1, std::max(1, pageCount()));
    if (m_surface.ZoomMode() != ZoomFit::Thumbnails)
        return page;
    const int columns = pageGeometry().Columns;
    // Integer division rounds down to the start of the row: page 8 in 3 columns gives 7 / 3 * 3 +
    // 1 = 7.
    return (page - 1) / columns * columns + 1;
}

// Gives the shown pages' rectangles in viewport coordinates. Content smaller than the view is
// centred; larger content is shifted by the scroll bars.
std::vector<SurfacePreview::PagePlace> SurfacePreview::pagePlaces() const {
    std::vector<PagePlace> places;
    const int count = pageCount();
    if (count == 0)
        return places;
    const PreviewGeometry g = pageGeometry();
    const QSizeF view = viewport()->size();
    const double left = g.Content.width() < view.width() ? (view.width() - g.Content.width()) / 2
                                                         : -horizontalScrollBar()->value();
    const double top = g.Content.height() < view.height() ? (view.height() - g.Content.height()) / 2
                                                          : -verticalScrollBar()->value();
    const int first = firstShownPage();
    // Every cell has the size of the first shown page, and a page of another size is centred in
    // its cell.
    const QSizeF cell(sheetOf(first).width() * g.ScaleX, sheetOf(first).height() * g.ScaleY);
    // Fills the grid row by row and stops at the last page: with 3 columns, the fifth page (i = 4)
    // is in row 1, column 1.
    for (int i = 0; i < g.Columns * g.Rows && first + i <= count; ++i) {
        const int page = first + i;
        const QSizeF size(sheetOf(page).width() * g.ScaleX, sheetOf(page).height() * g.ScaleY);
        const int row = i / g.Columns;
        const int column = i % g.Columns;
        const double x = left + PreviewGap + column * (cell.width() + PreviewGap);
        const double y = top + PreviewGap + row * (cell.height() + PreviewGap);
        places.push_back({page, QRectF(QPointF(x + (cell.width() - size.width()) / 2,
                                               y + (cell.height() - size.height()) / 2),
                                       size)});
    }
    return places;
}

std::vector<int> SurfacePreview::visiblePages() const {
    std::vector<int> pages;
    const QRectF view(QPointF(0, 0), QSizeF(viewport()->size()));
    for (const PagePlace& place : pagePlaces())
        if (place.Rect.intersects(view))
            pages.push_back(place.Page);
    return pages;
}

// Pages count from 1, so 0 means that the position is on none, such as in a gap.
int SurfacePreview::pageAt(const QPointF& position) const {
    for (const PagePlace& place : pagePlaces())
        if (place.Rect.contains(position))
            return place.Page;
    return 0;
}

// Rounds the content up so that its last part of a pixel can be reached: 1000.4 in a view of 600
// gives a range of 0 to 401. Content that fits gives 0 to 0.
void SurfacePreview::updateScrollBars() {
    const QSizeF content = pageGeometry().Content;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(content.width())) - view.width()));
    verticalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(content.height())) - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
}

// ---- Painting -------------------------------------------------------------------------------

void SurfacePreview::paintEvent(QPaintEvent* event) {
    // The surface may have changed since the last refresh, and its stale images must go before any
    // is drawn.
    takeDocument();
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor::fromRgb(surface::toRgb(m_surface.EmptyColor())));
    // The page's area is widened by the shadow, so exposing only the shadow still repaints it.
    for (const PagePlace& place : pagePlaces())
        if (place.Rect.toAlignedRect()
                .adjusted(0, 0, ShadowOffset, ShadowOffset)
                .intersects(event->rect()))
            paintPage(painter, place);
}

void SurfacePreview::paintPage(QPainter& painter, const PagePlace& place) {
    // Whole pixels keep the edges sharp and give the cache a stable key; a tiny page still gets
    // one pixel. The scales below are taken from this rounded size, so that the page fills it
    // exactly.
    const QRect target(qRound(place.Rect.x()), qRound(place.Rect.y()),
                       std::max(1, qRound(place.Rect.width())),
                       std::max(1, qRound(place.Rect.height())));
    const QSizeF sheet = sheetOf(place.Page);
    const double scaleX = target.width() / sheet.width();
    const double scaleY = target.height() / sheet.height();
    painter.fillRect(target.translated(ShadowOffset, ShadowOffset), QColor(0, 0, 0, 70));
    // The page being written still grows.
    const bool growing =
        m_surface.DocumentState() == surface::DocState::Open && place.Page == pageCount();
    // Widened to 64 bits before multiplying, as the product of two large sides could overflow an
    // int.
    if (static_cast<qint64>(target.width()) * target.height() > MaximumKeptPixels) {
        // Too large to keep: only the part in view is painted.
        ++m_pagesRendered;
        // The clip and the scale must not reach the frame drawn at the end or the next page.
        painter.save();
        painter.setClipRect(target.intersected(viewport()->rect()));
        painter.fillRect(target, QColor::fromRgb(m_paper));
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.translate(target.topLeft());
        painter.scale(scaleX, scaleY);
        surface::paintPage(painter, m_surface.document(), m_surface.document().page(place.Page),
                           surface::PaintOptions{false, false});
        painter.restore();
    } else {
        // Another zoom makes another key. Images of old sizes stay until the cache needs the room
        // and drops those used longest ago.
        const RenderKey key{place.Page, target.width(), target.height()};
        // A growing page is neither looked up nor stored, or an unfinished picture of it would be
        // shown later.
        const QImage* kept = growing ? nullptr : m_rendered.object(key);
        if (kept) {
            painter.drawImage(target.topLeft(), *kept);
        } else {
            QImage image = renderPage(place.Page, target.size(), scaleX, scaleY);
            painter.drawImage(target.topLeft(), image);
            // Worked out while the image still has its data, before it is moved into the cache,
            // which owns the copy. An image of 1000 by 1400 at 4 bytes a pixel costs 5468 + 1, so
            // 23 of them fit. The added 1 keeps small images from costing nothing.
            const auto kilobytes = static_cast<int>(image.sizeInBytes() / 1024) + 1;
            if (!growing)
                m_rendered.insert(key, new QImage(std::move(image)), kilobytes);
        }
    }
    painter.setPen(QColor(96, 96, 96));
    // An outline one pixel wide is drawn one past the rectangle's width and height, so it is
    // reduced to stay on the page.
    painter.drawRect(target.adjusted(0, 0, -1, -1));
}

QImage SurfacePreview::renderPage(int page, QSize pixels, double scaleX, double scaleY) {
    ++m_pagesRendered;
    const qreal ratio = devicePixelRatioF();
    // Made in device pixels for sharp text: 800 by 1000 at a ratio of 2 becomes 1600 by 2000. With
    // the ratio set on the image the painter still works in logical pixels, so the scales need no
    // change.
    QImage image(pixels * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A new image has undefined contents, and the paper is not painted elsewhere here.
    image.fill(m_paper);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scaleX, scaleY);
    surface::paintPage(painter, m_surface.document(), m_surface.document().page(page),
                       surface::PaintOptions{false, false});
    return image;
}

// In the fitting modes the scale follows the view's size, so the content changes as well as the
// page step.
void SurfacePreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Positions are read from the scroll bars at painting, so a full repaint is enough and no pixels
// are moved.
void SurfacePreview::scrollContentsBy(int, int) {
    viewport()->update();
}

// ---- The user's paging and zooming ----------------------------------------------------------

int SurfacePreview::pageStep() const {
    // Thumbnails turn by a whole grid, 12 pages for 4 columns and 3 rows; the other modes turn by
    // one page, TwoPages included.
    const PreviewGeometry g = pageGeometry();
    return m_surface.ZoomMode() == ZoomFit::Thumbnails ? g.Columns * g.Rows : 1;
}

// A page out of range goes to the nearest one, so callers may simply add or subtract a step.
// Asking for the current page changes nothing, not even the scroll position.
void SurfacePreview::userPage(int page, bool atBottom) {
    const int count = pageCount();
    if (count == 0)
        return;
    page = std::clamp(page, 1, count);
    if (page == m_surface.PreviewPage())
        return;
    // The surface must know the page first, because the scroll range depends on that page's sheet.
    m_surface.userPaged(page);
    updateScrollBars();
    verticalScrollBar()->setValue(atBottom ? verticalScrollBar()->maximum() : 0);
    viewport()->update();
}

// The next zoom step above or below the zoom shown, within ZoomMin and ZoomMax.
void SurfacePreview::userZoomStep(int steps) {
    const double low = m_surface.ZoomMin();
    const double high = std::max(low, m_surface.ZoomMax());
    const double shown = shownZoom();
    // The limit is the answer when no step lies beyond the zoom shown.
    double next = steps > 0 ? high : low;
    if (steps > 0) {
        // The margin of 0.5 passes over a step that is as good as reached: from 99.8 the next is
        // 125, not 100.
        const auto* above = std::find_if(ZoomSteps.begin(), ZoomSteps.end(),
                                         [&](double step) { return step > shown + 0.5; });
        if (above != ZoomSteps.end())
            next = std::min(*above, high);
    } else {
        // Searched from the largest down, so the first match is the nearest step below.
        const auto below = std::find_if(ZoomSteps.rbegin(), ZoomSteps.rend(),
                                        [&](double step) { return step < shown - 0.5; });
        if (below != ZoomSteps.rend())
            next = std::max(*below, low);
    }
    // At a limit there is nothing to do, but from a fitting mode the call goes on, since the mode
    // itself changes.
    if (m_surface.ZoomMode() == ZoomFit::Percentage && std::fabs(next - m_surface.Zoom()) < 0.01)
        return;
    userZoom(next, ZoomFit::Percentage);
}

// Keeps the point in the middle of the view where it was.
void SurfacePreview::userZoom(double zoom, ZoomFit mode) {
    // Taken before the surface changes, while scroll bars and geometry still belong together.
    const QPointF centre = centreFraction(*this, pageGeometry().Content);
    if (m_surface.ZoomMode() != mode)
        m_surface.setZoomMode(mode);
    m_surface.userZoomed(zoom);
    updateScrollBars();
    const QSizeF content = pageGeometry().Content;
    const QSizeF view = viewport()->size();
    // The reverse of centreFraction(): 0.5 of a content of 2000 in a view of 400 scrolls to 800.
    // The ranges were updated first because a scroll bar cuts a value to its range.
    horizontalScrollBar()->setValue(qRound(centre.x() * content.width() - view.width() / 2));
    verticalScrollBar()->setValue(qRound(centre.y() * content.height() - view.height() / 2));
    viewport()->update();
}

void SurfacePreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        userPage(m_surface.PreviewPage() + pageStep());
        break;
    case Qt::Key_PageUp:
        userPage(m_surface.PreviewPage() - pageStep());
        break;
    case Qt::Key_Home:
        userPage(1);
        break;
    case Qt::Key_End:
        userPage(pageCount());
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        userZoomStep(1);
        break;
    case Qt::Key_Minus:
        userZoomStep(-1);
        break;
    default:
        // Other keys go to the base class, and the return leaves it to decide whether they are
        // accepted.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The wheel scrolls the page; turned a notch further at its end it turns the page.
void SurfacePreview::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // With Ctrl each event zooms one step, however far the wheel turned.
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta != 0)
            userZoomStep(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    const QScrollBar* bar = verticalScrollBar();
    const bool down = delta < 0;
    // A page that fits the view has an empty range, so it is at its end in both directions.
    const bool atEnd = down ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
    if (delta == 0 || !atEnd) {
        // Ordinary scrolling starts the count again, so reaching the end does not turn the page by
        // itself.
        m_wheelTravel = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Turning back starts the count again too.
    if ((m_wheelTravel < 0) != down)
        m_wheelTravel = 0;
    // Fine wheels and touchpads send small amounts, which are added up: eight turns of -15 make
    // the 120 that turns a page.
    m_wheelTravel += delta;
    if (std::abs(m_wheelTravel) >= WheelNotch) {
        m_wheelTravel = 0;
        // Going back shows the previous page at its bottom, so reading continues where it joins.
        userPage(m_surface.PreviewPage() + (down ? pageStep() : -pageStep()), !down);
    }
    event->accept();
}

void SurfacePreview::mousePressEvent(QMouseEvent* event) {
    if (m_surface.ZoomMode() == ZoomFit::Thumbnails && event->button() == Qt::LeftButton) {
        if (const int page = pageAt(event->position())) {
            // The page is chosen first, since userZoom() lays out by the preview page.
            userPage(page);
            const PreviewGeometry whole =
                previewGeometry(ZoomFit::WholePage, m_surface.Zoom(), sheetOf(page),
                                viewport()->size(), dotsPerInch());
            // The whole-page scale as a per cent value, so the zoom given to the surface agrees
            // with what the mode will show.
            userZoom(whole.ScaleX * surface::TwipsPerInch / dotsPerInch() * 100,
                     ZoomFit::WholePage);
        }
    } else if (event->button() == Qt::LeftButton) {
        userZoomStep(1);
    } else if (event->button() == Qt::RightButton) {
        userZoomStep(-1);
    }
    event->accept();
}

} // namespace quillon::ui
