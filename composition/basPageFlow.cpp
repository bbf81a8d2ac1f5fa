#include "composition/basPageFlow.h"

#include "composition/CompositionState.h"
#include "composition/ProgressView.h"
#include "composition/basDecorations.h"
#include "composition/basHeaderFooter.h"
#include "composition/clsDrawConnections.h"
#include "host/RunState.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"

#include <string_view>

namespace quillon::composition {
namespace {

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

surface::BorderStyle pageBorder(int page) {
    const options::clsOptions& options = options::sharedOptions();
    if (page == 1 && !blank(options.CoverSheetFileName))
        return surface::BorderStyle::None;
    const int border = options.PageBorder;
    return border >= 0 && border <= static_cast<int>(surface::BorderStyle::All)
               ? static_cast<surface::BorderStyle>(border)
               : surface::BorderStyle::TopAndBottom;
}

// Clears the flag when the scope ends, however it ends.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag)
        : m_flag(flag) {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

void newPageOrColumn(surface::PrintSurface& surface) {
    if (surface.Columns() >= 2)
        surface.NewColumn();
    else
        surface.NewPage();
}

} // namespace

void NewPage() {
    platform::ErrorTrace trace("basPageFlow", "NewPage");
    trace.runVoid([&] {
        host::RunState& run = host::runState();
        // The watermark goes beneath a page's text: on a page that holds nothing yet, or by the
        // page event of the page to come.
        if (run.AtFreshPage) {
            PrintWaterMark();
            return;
        }
        printSurface().NewPage();
        run.AtFreshPage = true;
    });
}

void NewColumn() {
    platform::ErrorTrace trace("basPageFlow", "NewColumn");
    trace.runVoid([&] {
        host::RunState& run = host::runState();
        if (run.AtFreshPage)
            return;
        printSurface().NewColumn();
        run.AtFreshPage = true;
    });
}

void PrepareNewPage() {
    platform::ErrorTrace trace("basPageFlow", "PrepareNewPage");
    trace.runVoid([&] {
        CompositionState& state = compositionState();
        if (state.PageStartBusy)
            return;
        FlagGuard busy(state.PageStartBusy);
        NewPage();
        PrintWaterMark();
        PrintPageHeaderFooter();
        surface::PrintSurface& surface = printSurface();
        surface.RefreshArea();
        surface.setCurrentX(surface.AreaLeft());
        surface.setCurrentY(surface.MarginTop());
    });
}

void keepMemberTogether(int lineCount) {
    platform::ErrorTrace trace("basPageFlow", "keepMemberTogether");
    trace.runVoid([&] {
        if (!options::sharedOptions().KeepProcLinesTogether)
            return;
        surface::PrintSurface& surface = printSurface();
        surface.RefreshArea();
        const double height = surface.TextHeight("Tg") * lineCount;
        if (surface.CurrentY() + height > surface.AreaBottom() && !host::runState().AtFreshPage)
            newPageOrColumn(surface);
    });
}

void onSurfaceNewPage() {
    platform::ErrorTrace trace("basPageFlow", "onSurfaceNewPage");
    trace.runVoid([&] {
        surface::PrintSurface& surface = printSurface();
        if (surface.PageCount() > 0)
            if (clsDrawConnections* drawer = existingConnectionDrawer())
                drawer->AdjustCoordinates(AdjustForPage);
        PrintWaterMark();
        PrintPageHeaderFooter();
        surface.setPageBorder(pageBorder(surface.CurrentPage()));
        surface.RefreshArea();
        surface.setCurrentX(surface.AreaLeft());
        surface.setCurrentY(surface.MarginTop());
        host::runState().AtFreshPage = true;
        UpdateStatusPage();
    });
}

void onSurfaceNewColumn() {
    platform::ErrorTrace trace("basPageFlow", "onSurfaceNewColumn");
    trace.runVoid([&] {
        surface::PrintSurface& surface = printSurface();
        surface.RefreshArea();
        surface.setCurrentX(surface.AreaLeft());
        if (surface.CurrentColumn() >= 2)
            if (clsDrawConnections* drawer = existingConnectionDrawer())
                drawer->AdjustCoordinates(AdjustForColumn);
    });
}

void onSurfaceAfterFooter() {
    platform::ErrorTrace trace("basPageFlow", "onSurfaceAfterFooter");
    trace.runVoid([&] {
        if (clsDrawConnections* drawer = existingConnectionDrawer())
            drawer->finishPage();
        if (options::sharedOptions().ResetLineNumbersOn == 2)
            host::runState().LineCounter = 1;
    });
}

void PageFlowEvents::NewPage() {
    onSurfaceNewPage();
    if (m_next)
        m_next->NewPage();
}

void PageFlowEvents::NewColumn() {
    onSurfaceNewColumn();
    if (m_next)
        m_next->NewColumn();
}

void PageFlowEvents::AfterFooter() {
    onSurfaceAfterFooter();
    if (m_next)
        m_next->AfterFooter();
}

void PageFlowEvents::Error(surface::SurfaceError code) {
    if (m_next)
        m_next->Error(code);
}

void PageFlowEvents::BeforeUserPage(int page) {
    if (m_next)
        m_next->BeforeUserPage(page);
}

void PageFlowEvents::AfterUserPage() {
    if (m_next)
        m_next->AfterUserPage();
}

void PageFlowEvents::BeforeUserZoom(double zoom) {
    if (m_next)
        m_next->BeforeUserZoom(zoom);
}

void PageFlowEvents::AfterUserZoom() {
    if (m_next)
        m_next->AfterUserZoom();
}

void UpdateStatusProject(const std::string& text) {
    if (ProgressView* view = compositionState().Progress)
        view->setProjectLabel(text);
}

void UpdateStatusComponent(const std::string& text) {
    if (ProgressView* view = compositionState().Progress)
        view->setComponentLabel(text);
}

void UpdateStatusMember(const std::string& text) {
    if (ProgressView* view = compositionState().Progress)
        view->setMemberLabel(text);
}

void UpdateStatusPage(std::optional<int> page) {
    platform::ErrorTrace trace("basPageFlow", "UpdateStatusPage");
    trace.runVoid([&] {
        const surface::PrintSurface* surface = compositionState().PrintSurface;
        if (!surface)
            return;
        const int shown = page.value_or(surface->PreviewPage());
        if (shown == 0)
            return;
        const std::string text =
            std::to_string(shown) + " of " + std::to_string(surface->PageCount());
        CompositionState& state = compositionState();
        if (state.Progress && !state.Progress->isMinimised())
            state.Progress->setPageLabel(text);
        const auto kind = static_cast<std::size_t>(host::runState().HostKind);
        if (kind < state.PreviewPages.size() && state.PreviewPages[kind])
            state.PreviewPages[kind]->setPageLabel(text);
    });
}

} // namespace quillon::composition
