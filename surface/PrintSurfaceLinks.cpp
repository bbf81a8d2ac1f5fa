#include "surface/PrintSurface.h"

#include <cmath>

// Bookmarks, destinations and links: the navigation outputs such as PDF add to the pages.

namespace quillon::surface {

void PrintSurface::markDestination(const std::string& name) {
    if (!requireOpen())
        return;
    m_navigation.Pending.push_back(m_document->destination(name));
}

void PrintSurface::addBookmark(int level, const std::string& title,
                               const std::string& destination) {
    if (!requireOpen())
        return;
    const std::uint32_t target = m_document->destination(destination);
    m_navigation.Pending.push_back(target);
    m_document->addOutlineEntry(OutlineEntry{std::max(0, level), title, target});
}

void PrintSurface::beginLink(const std::string& destination, int fallbackPage) {
    if (!requireOpen())
        return;
    m_navigation.Linking = true;
    m_navigation.Target =
        destination.empty() ? PageLink::NoDestination : m_document->destination(destination);
    m_navigation.FallbackPage = fallbackPage;
}

void PrintSurface::endLink() {
    m_navigation.Linking = false;
}

void PrintSurface::setTitle(const std::string& title) {
    if (m_document)
        m_document->setTitle(title);
}

void PrintSurface::placeDestinations(double top) {
    for (std::uint32_t target : m_navigation.Pending)
        m_document->placeDestination(target, PageCount(), static_cast<float>(top));
    m_navigation.Pending.clear();
}

// Text of one link written piece by piece on one line makes one area.
void PrintSurface::addLinkArea(Page& page, const PageLink& area) {
    if (!page.links().empty()) {
        PageLink& last = page.links().back();
        if (last.Target == area.Target && last.Page == area.Page && last.Y == area.Y &&
            last.Height == area.Height && std::fabs(last.X + last.Width - area.X) < 1) {
            last.Width = area.X + area.Width - last.X;
            return;
        }
    }
    page.links().push_back(area);
}

// Links lead back to what the contents and the index list, whose places are known by then: a
// finished page's links carry them, so outputs write them with the page.
void PrintSurface::resolveLinks(Page& page) {
    for (PageLink& link : page.links()) {
        if (link.Target == PageLink::NoDestination)
            continue;
        const LinkTarget& target = m_document->destinationAt(link.Target);
        if (target.Page > 0) {
            link.Page = target.Page;
            link.Top = target.Top;
            link.Target = PageLink::NoDestination;
        }
    }
}

void PrintSurface::textPlaced(double x, double top, double width, double height) {
    if (!m_navigation.Pending.empty())
        placeDestinations(top);
    if (m_navigation.Linking)
        addLinkArea(currentPage(), PageLink{static_cast<float>(x), static_cast<float>(top),
                                            static_cast<float>(width), static_cast<float>(height),
                                            m_navigation.Target, m_navigation.FallbackPage});
}

} // namespace quillon::surface
